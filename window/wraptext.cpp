#include "window/wraptext.h"

#include <QFontMetricsF>

namespace {

// Full-width forms, kana, kanji, CJK punctuation, circled digits and arrows:
// the characters between which Japanese text may break.
bool IsJapanese(QChar c) { return c.unicode() >= 0x2190; }

void WrapParagraph(QStringView text, qsizetype begin, qsizetype end, const QFontMetricsF& metrics, qreal width,
                   QList<TextLine>& lines)
{
    qsizetype lineStart = begin;
    qsizetype lastBreak = -1; // a position a line may start at
    qreal lineWidth = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text[i];
        if (i > lineStart && IsJapanese(c) && IsJapanese(text[i - 1]))
            lastBreak = i;
        const qreal advance = metrics.horizontalAdvance(c);
        // A word with no break opportunity stays whole and overflows; the
        // label clips it. Cutting it would show a different number.
        if (lineWidth + advance > width && lastBreak > lineStart) {
            lines.append({lineStart, lastBreak - lineStart});
            lineStart = lastBreak;
            lastBreak = -1;
            lineWidth = metrics.horizontalAdvance(text.sliced(lineStart, i - lineStart).toString());
        }
        lineWidth += advance;
        if (IsBlank(c))
            lastBreak = i + 1;
    }
    lines.append({lineStart, end - lineStart});
}

} // namespace

bool IsBlank(QChar c) { return c == u' ' || c == u'\u3000'; }

QList<TextLine> WrapText(QStringView text, const QFontMetricsF& metrics, qreal width)
{
    QList<TextLine> lines;
    qsizetype begin = 0;
    while (true) {
        const qsizetype lf = text.indexOf(u'\n', begin);
        if (lf < 0) {
            if (begin < text.size())
                WrapParagraph(text, begin, text.size(), metrics, width, lines);
            break;
        }
        const qsizetype end = (lf > begin && text[lf - 1] == u'\r') ? lf - 1 : lf;
        WrapParagraph(text, begin, end, metrics, width, lines);
        begin = lf + 1;
    }
    return lines;
}
