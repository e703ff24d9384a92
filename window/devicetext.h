#pragma once

#include <QFont>
#include <QPointF>

class QPainter;
class QPaintDevice;
class QString;

// Text drawn at the device's own pixel size. Qt draws its synthesised bold
// much lighter through a scaling transform (a printed page, a high-DPI
// screen) than at the same size drawn unscaled; the window's Japanese faces
// have no bold style of their own, so every bold text would fade.

// The scale from the painter's logical coordinates to device pixels when the
// painter only scales and translates; 1 otherwise.
qreal DeviceScale(const QPainter& painter);

// The font at scale times its size.
QFont FontAtScale(const QFont& font, qreal scale);

// The width, in logical units, of the text as DrawDeviceText draws it at the scale.
qreal DrawnWidth(const QFont& font, qreal scale, const QString& text, QPaintDevice* device);

// Draws the text in the painter's font and pen from the baseline point, given
// in logical coordinates.
void DrawDeviceText(QPainter& painter, QPointF baseline, const QString& text);
