#include "window/devicetext.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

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

void DrawDeviceText(QPainter& painter, QPointF baseline, const QString& text)
{
    const qreal scale = DeviceScale(painter);
    if (scale == 1) {
        painter.drawText(baseline, text);
        return;
    }
    const QTransform device = painter.deviceTransform();
    const QPointF atDevice = device.map(baseline);
    painter.save();
    // The world transform that makes the whole transform the identity: from
    // here on coordinates are device pixels. The clip stays where it was.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    const QFont font = FontAtScale(painter.font(), scale);
    if (font.pixelSize() > LargestCachedGlyph && HasSynthesisedBold(font)) {
        // The bold made by hand, as FreeType makes it: the outline widened
        // by a stroke of the same width.
        QPainterPath outline;
        outline.addText(atDevice, font, text);
        const QBrush ink = painter.pen().brush();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(outline, ink);
        painter.strokePath(
            outline, QPen(ink, font.pixelSize() * SynthesisedBoldWidening, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
        painter.setFont(font);
        painter.drawText(atDevice, text);
    }
    painter.restore();
}
