#include "window/fixedlabel.h"

#include "window/devicetext.h"
#include "window/installedface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <qdrawutil.h>

using namespace Qt::StringLiterals;

const QString NotCalculatedText = u"未計算"_s;

namespace {
constexpr int BorderWidth = 2; // a single sunken edge, as a Windows client edge
}

FixedLabel::FixedLabel(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void FixedLabel::setText(const QString& text, const QString& fullText)
{
    const bool changed = text != m_text;
    m_text = text;
    m_fullText = fullText.isEmpty() ? text : fullText;
    setToolTip(fullText);
    updateAccessibleText();
    if (changed)
        update();
}

void FixedLabel::setSunkenBorder(bool sunken)
{
    m_sunken = sunken;
    update();
}

void FixedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void FixedLabel::setValueHeading(FixedLabel* heading, FixedLabel* unit)
{
    m_heading = heading;
    m_unit = unit;
    heading->m_labelFor = this;
    unit->m_unitOf = this;
    updateAccessibleText();
}

void FixedLabel::updateAccessibleText()
{
    if (!m_heading)
        setAccessibleName(m_text);
    else if (m_fullText.isEmpty())
        setAccessibleName(m_heading->text() + u' ' + NotCalculatedText);
    else
        setAccessibleName(m_heading->text() + u' ' + m_fullText + m_unit->text());
}

QRect FixedLabel::textRect() const
{
    return m_sunken ? rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth) : rect();
}

bool FixedLabel::fitsOnOneLine(const QString& text) const
{
    // Glyphs drawn at another size are a hair wider or narrower: a text that
    // fits the screen must fit the printed page too (300 dpi onto A4 or
    // Letter paper scales the window by about 3.1 to 3.5).
    constexpr qreal PageScales[] = {3.125, 3.25, 3.375, 3.5};
    auto* device = const_cast<FixedLabel*>(this);
    const int width = textRect().width();
    const QFont shaping = ShapingFont(font(), text);
    if (DrawnWidth(shaping, devicePixelRatioF(), text, device) > width)
        return false;
    for (const qreal scale : PageScales)
        if (DrawnWidth(shaping, scale, text, device) > width)
            return false;
    return true;
}

void FixedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Edges on whole device pixels: neighbouring labels of one colour meet
    // without a seam at any scale.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    if (m_sunken)
        qDrawWinPanel(&painter, rect(), palette(), true);

    const QRect area = textRect();
    painter.setClipRect(area);
    painter.setPen(palette().color(foregroundRole()));
    const ShapedText::Lines shaped = m_shaped.lines(m_text, font(), area.width(), DeviceScale(painter), this);
    const QFontMetricsF metrics(shaped.Font, this);
    qreal baseline = area.top() + metrics.ascent();
    for (const ShapedLine& line : shaped.Lines) {
        qreal x = area.left();
        if (m_alignment & Qt::AlignRight)
            x = area.right() + 1 - line.width();
        line.draw(painter, QPointF(x, baseline));
        baseline += metrics.lineSpacing();
        if (baseline - metrics.ascent() > area.bottom())
            break;
    }
}
