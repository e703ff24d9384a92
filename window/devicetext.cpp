#include "window/devicetext.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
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
    painter.setFont(FontAtScale(painter.font(), scale));
    painter.drawText(atDevice, text);
    painter.restore();
}
