#pragma once

class QWidget;

// Whether each control of the window can draw its text in its font, by the
// font's face or by the faces Qt falls back to. With no Japanese face
// installed Qt draws every kanji as an empty box and says nothing.
bool DrawsWindowTexts(const QWidget& window);

// Says so in one line on standard error when the window's texts cannot be
// drawn, naming the Debian packages that bring a face for them.
void ReportMissingJapaneseFace(const QWidget& window);

// The same, once, as the window is first painted and before anything of it
// is drawn: the faces looked up are those the paint needs anyway, so start-up
// takes no longer.
void ReportMissingJapaneseFaceOnFirstPaint(QWidget& window);
