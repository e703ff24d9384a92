#pragma once

class QString;
class QWidget;

// The whole calculation in a box to read and copy from: a read-only text
// with a caret, so that the arrow keys move by line, word and character and a
// screen reader speaks what the caret passes.
void ShowBreakdownBox(QWidget* window, const QString& title, const QString& report);
