#include "window/devicetext.h"

#include "window/installedface.h"
#include "window/wraptext.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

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

// The outline widened as FreeType widens a synthesised bold glyph: each
// point moved outwards by half the strength, along the bisector of the two
// edges that meet there, less where an edge is too short for it. Filling it
// is far quicker than stroking the outline with a pen of that width.
QPainterPath Emboldened(QPainterPath outline, qreal strength)
{
    const qreal half = strength / 2;
    const int count = outline.elementCount();
    // Which side is outside: the outer contours wind the way of the whole.
    qreal area = 0;
    for (int first = 0; first < count;) {
        int end = first + 1;
        while (end < count && !outline.elementAt(end).isMoveTo())
            ++end;
        for (int i = first; i < end; ++i) {
            const QPointF a = outline.elementAt(i), b = outline.elementAt(i + 1 < end ? i + 1 : first);
            area += a.x() * b.y() - b.x() * a.y();
        }
        first = end;
    }
    const qreal outside = area > 0 ? 1 : -1;

    for (int first = 0; first < count;) {
        int end = first + 1;
        while (end < count && !outline.elementAt(end).isMoveTo())
            ++end;
        const int n = end - first;
        QList<QPointF> points(n);
        for (int i = 0; i < n; ++i)
            points[i] = outline.elementAt(first + i);
        const auto next = [n](int i) { return i < n - 1 ? i + 1 : 0; };
        // i: the corner being moved; j: the end of the edge leaving it;
        // k: the first corner moved, where the walk round the contour ends.
        QPointF in, anchor;
        qreal inLength = 0, anchorLength = 0;
        for (int i = n - 1, j = 0, k = -1; j != i && i != k; j = next(j)) {
            QPointF out;
            qreal outLength;
            if (j != k) {
                out = points[j] - points[i];
                outLength = std::hypot(out.x(), out.y());
                if (outLength == 0)
                    continue;
                out /= outLength;
            } else {
                out = anchor;
                outLength = anchorLength;
            }
            if (inLength != 0) {
                if (k < 0) {
                    k = i;
                    anchor = in;
                    anchorLength = inLength;
                }
                qreal d = QPointF::dotProduct(in, out);
                QPointF shift;
                if (d > -0.9375) { // not a turn of more than some 160 degrees
                    d += 1;
                    shift = outside * QPointF(in.y() + out.y(), -(in.x() + out.x()));
                    const qreal q = outside * (in.x() * out.y() - in.y() * out.x());
                    const qreal shortest = qMin(inLength, outLength);
                    shift *= half * q <= shortest * d ? half / d : shortest / q;
                }
                for (; i != j; i = next(i))
                    outline.setElementPositionAt(first + i, points[i].x() + shift.x(), points[i].y() + shift.y());
            } else {
                i = j;
            }
            in = out;
            inLength = outLength;
        }
        first = end;
    }
    return outline;
}

// The lines as the widget breaks them, without the blanks at their ends where asked.
QStringList BrokenLines(const QString& text, const QFontMetricsF& metrics, qreal width, ShapedText::Blanks blanks)
{
    QStringList lines;
    for (const TextLine& line : WrapText(text, metrics, width)) {
        qsizetype begin = line.Start, end = line.Start + line.Length;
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
    : m_font(FontAtScale(font, scale))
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
        // The bold made by hand, as FreeType makes it, from the outlines.
        QPainterPath outlines;
        const qreal strength = m_font.pixelSize() * SynthesisedBoldWidening;
        for (const QGlyphRun& run : m_runs) {
            const QRawFont face = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                outlines.addPath(
                    Emboldened(face.pathForGlyph(glyphs[i]), strength).translated(atDevice + positions[i]));
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(outlines, painter.pen().brush());
    } else {
        for (const QGlyphRun& run : m_runs)
            painter.drawGlyphRun(atDevice, run);
    }
    painter.restore();
}

ShapedText::Lines ShapedText::lines(const QString& text, const QFont& font, qreal width, qreal scale,
                                    QPaintDevice* device, Blanks blanks)
{
    if (text == m_text && font == m_font && width == m_width && scale == m_scale && blanks == m_blanks)
        return m_lines;
    Lines shaped{ShapingFont(font, text), {}};
    for (const QString& line : BrokenLines(text, QFontMetricsF(shaped.Font, device), width, blanks))
        shaped.Lines.append(ShapedLine(line, shaped.Font, scale, device));
    if (scale == device->devicePixelRatioF()) {
        m_text = text;
        m_font = font;
        m_width = width;
        m_scale = scale;
        m_blanks = blanks;
        m_lines = shaped;
    }
    return shaped;
}
