#include "window/wrappingbutton.h"

#include "window/wraptext.h"

#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
qreal WidthWithoutTrailingBlanks(const QString& line, const QFontMetricsF& metrics)
{
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\u3000'))
        --end;
    return metrics.horizontalAdvance(line.left(end));
}
} // namespace

// The caption keeps clear of the button's edge by a fixed margin, as the
// captions were laid out for, whatever margins the style would give.
QRect WrappingButton::captionRect() const
{
    constexpr int Margin = 4;
    return rect().adjusted(Margin, 0, -Margin, 0);
}

QStringList WrappingButton::captionLines() const
{
    QStringList lines;
    const QString caption = text();
    for (const TextLine& line : WrapText(caption, QFontMetricsF(font(), this), captionRect().width()))
        lines.append(caption.mid(line.start, line.length));
    return lines;
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect area = captionRect();
    const QFontMetricsF metrics(font(), this);
    const QStringList lines = captionLines();
    qreal top = area.top() + (area.height() - lines.size() * metrics.lineSpacing()) / 2;
    // Pressed buttons shift their caption like the style's own text does.
    const QPointF shift = isDown() || isChecked()
        ? QPointF(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                  style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this))
        : QPointF();
    painter.setPen(palette().color(QPalette::ButtonText));
    for (const QString& line : lines) {
        const qreal x = area.left() + (area.width() - WidthWithoutTrailingBlanks(line, metrics)) / 2;
        painter.drawText(QPointF(x, top + metrics.ascent()) + shift, line);
        top += metrics.lineSpacing();
    }
}
