#include "window/wrappingbutton.h"

#include "window/devicetext.h"
#include "window/installedface.h"
#include "window/wraptext.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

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
    for (const TextLine& line :
         WrapText(caption, QFontMetricsF(ShapingFont(font(), caption), this), captionRect().width()))
        lines.append(caption.mid(line.Start, line.Length));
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
    // Each line without the blanks at its ends: those are where it broke,
    // and centring them would push the words off centre.
    const ShapedText::Lines shaped
        = m_shaped.lines(text(), font(), area.width(), DeviceScale(painter), this, ShapedText::Blanks::Trimmed);
    const QFontMetricsF metrics(shaped.Font, this);
    qreal top = area.top() + (area.height() - shaped.Lines.size() * metrics.lineSpacing()) / 2;
    // Pressed buttons shift their caption like the style's own text does.
    const QPointF shift = isDown() || isChecked()
                              ? QPointF(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                                        style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this))
                              : QPointF();
    painter.setPen(palette().color(QPalette::ButtonText));
    for (const ShapedLine& line : shaped.Lines) {
        const qreal x = area.left() + (area.width() - line.width()) / 2;
        line.draw(painter, QPointF(x, top + metrics.ascent()) + shift);
        top += metrics.lineSpacing();
    }
}

// Return and keypad Enter click the focused button, as on Windows and GTK
// desktops; QPushButton does so only for default buttons, and the window has none.
void WrappingButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
