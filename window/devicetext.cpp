#include "window/devicetext.h"

#include "window/installedface.h"
#include "window/wraptext.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
// From this pixel size on Qt draws glyphs as outlines rather than from its
// glyph cache, and the outlines lose the synthesised bold altogether.
constexpr int LargestCachedGlyph = 63;
// FreeType widens a synthesised bold glyph by a 24th of its size.
constexpr qreal SynthesisedBoldWidening = 1.0 / 24;

bool HasSynthesisedBold(const QFont& font)
{
    if (!font.bold())
        return false;
    const QFontInfo info(font);
    return !QFontDatabase::bold(info.family(), info.styleName());
}

// A page image fitted to the paper scales its two axes by a hair apart; the
// glyphs then follow the vertical scale and their places the exact mapping.
constexpr qreal AxisTolerance = 0.02;

// The lines as the widget breaks them, without the blanks at their ends where asked.
QStringList BrokenLines(const QString& text, const QFontMetricsF& metrics, qreal width, ShapedText::Blanks blanks)
{
    QStringList lines;
    for (const TextLine& line : WrapText(text, metrics, width)) {
        qsizetype begin = line.start, end = line.start + line.length;
        if (blanks == ShapedText::Blanks::Trimmed) {
            while (begin < end && IsBlank(text[begin]))
                ++begin;
            while (end > begin && IsBlank(text[end - 1]))
                --end;
        }
        lines.append(text.sliced(begin, end - begin));
    }
    return lines;
}
} // namespace

qreal DeviceScale(const QPainter& painter)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m22() <= 0 || device.m11() <= 0)
        return 1;
    if (qAbs(device.m11() / device.m22() - 1) > AxisTolerance)
        return 1;
    return device.m22();
}

QFont FontAtScale(const QFont& font, qreal scale)
{
    if (scale == 1)
        return font;
    QFont scaled = font;
    if (font.pixelSize() > 0)
        scaled.setPixelSize(qMax(1, qRound(font.pixelSize() * scale)));
    else
        scaled.setPointSizeF(font.pointSizeF() * scale);
    return scaled;
}

qreal DrawnWidth(const QFont& font, qreal scale, const QString& text, QPaintDevice* device)
{
    return QFontMetricsF(FontAtScale(font, scale), device).horizontalAdvance(text) / scale;
}

ShapedLine::ShapedLine(const QString& text, const QFont& font, qreal scale, QPaintDevice* device)
    : m_text(text)
    , m_font(FontAtScale(font, scale))
    , m_scale(scale)
{
    QTextLayout layout(text, m_font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    m_width = line.horizontalAdvance() / scale;
    const QPointF toBaseline(0, -line.ascent());
    m_runs = layout.glyphRuns();
    for (QGlyphRun& run : m_runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position += toBaseline;
        run.setPositions(positions);
    }
}

void ShapedLine::draw(QPainter& painter, QPointF baseline) const
{
    if (m_scale == 1) {
        for (const QGlyphRun& run : m_runs)
            painter.drawGlyphRun(baseline, run);
        return;
    }
    const QTransform device = painter.deviceTransform();
    const QPointF atDevice = device.map(baseline);
    painter.save();
    // The world transform that makes the whole transform the identity: from
    // here on coordinates are device pixels. The clip stays where it was.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    if (m_font.pixelSize() > LargestCachedGlyph && HasSynthesisedBold(m_font)) {
        // The bold made by hand, as FreeType makes it: the outline widened
        // by a stroke of the same width.
        QPainterPath outline;
        outline.addText(atDevice, m_font, m_text);
        const QBrush ink = painter.pen().brush();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(outline, ink);
        painter.strokePath(outline, QPen(ink, m_font.pixelSize() * SynthesisedBoldWidening, Qt::SolidLine, Qt::RoundCap,
                                         Qt::RoundJoin));
    } else {
        for (const QGlyphRun& run : m_runs)
            painter.drawGlyphRun(atDevice, run);
    }
    painter.restore();
}

const QList<ShapedLine>& ShapedText::lines(const QString& text, const QFont& font, qreal width, qreal scale,
                                           QPaintDevice* device, Blanks blanks)
{
    if (text == m_text && font == m_font && width == m_width && scale == m_scale && blanks == m_blanks)
        return m_lines;
    m_text = text;
    m_font = font;
    m_width = width;
    m_scale = scale;
    m_blanks = blanks;
    m_shapingFont = ShapingFont(font, text);
    m_lines.clear();
    for (const QString& line : BrokenLines(text, QFontMetricsF(m_shapingFont, device), width, blanks))
        m_lines.append(ShapedLine(line, m_shapingFont, scale, device));
    return m_lines;
}
