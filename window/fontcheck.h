#pragma once

class Form2;

// Whether each control of the window can draw its text in its font, by the
// font's face or by the faces Qt falls back to. With no Japanese face
// installed Qt draws every kanji as an empty box and says nothing.
bool DrawsWindowTexts(const Form2& window);

// Says so in one line on standard error when the window's texts cannot be
// drawn, naming the Debian packages that bring a face for them.
void ReportMissingJapaneseFace(const Form2& window);

// The same, once, after the window's first frame: the faces it looks up are
// not all ones the frame is drawn with, so they wait until it is drawn.
void ReportMissingJapaneseFaceAfterFirstFrame(Form2& window);
