#pragma once

#include <QList>
#include <QStringView>

class QFontMetricsF;

// One laid-out line: where it starts in the text and how many characters it holds
// (a CR LF that ends it is not counted).
struct TextLine {
    qsizetype Start;
    qsizetype Length;
};

// The blanks a line breaks after: U+0020 and U+3000.
bool IsBlank(QChar c);

// Breaks text into lines no wider than width, the way the window's labels and
// buttons wrap: after a blank (U+0020 or U+3000), between two Japanese
// characters, and at every CR LF. Blanks are kept and take up room like any
// other character, so a long run of blanks fills the rest of a line and wraps
// onto the next. A word with no break opportunity is kept whole on one line,
// however wide: the caller clips it.
QList<TextLine> WrapText(QStringView text, const QFontMetricsF& metrics, qreal width);
