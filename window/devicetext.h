#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>

class QPainter;
class QPaintDevice;

// Text drawn at the device's own pixel size. Qt draws its synthesised bold
// much lighter through a scaling transform (a printed page, a high-DPI
// screen) than at the same size drawn unscaled; the window's Japanese faces
// have no bold style of their own, so every bold text would fade.

// The scale from the painter's logical coordinates to device pixels when the
// painter only scales and translates; 1 otherwise.
qreal DeviceScale(const QPainter& painter);

// The font at scale times its size.
QFont FontAtScale(const QFont& font, qreal scale);

// The width, in logical units, of the text as a ShapedLine draws it at the scale.
qreal DrawnWidth(const QFont& font, qreal scale, const QString& text, QPaintDevice* device);

// One line of text shaped once in a font at a device scale: the advances it
// was measured by are the ones its glyphs are drawn at.
class ShapedLine
{
public:
    ShapedLine(const QString& text, const QFont& font, qreal scale, QPaintDevice* device);

    // The advance of the whole line, blanks at its ends included, in logical units.
    qreal width() const { return m_width; }

    // Draws the line in the painter's pen from the baseline point, given in
    // logical coordinates; the painter's device scale must be the line's.
    void draw(QPainter& painter, QPointF baseline) const;

private:
    QFont m_font; // at the scale
    qreal m_scale;
    qreal m_width = 0;
    QList<QGlyphRun> m_runs; // positioned from the baseline's left end, in device pixels
};

// Text broken into lines by WrapText and each line shaped; for the device's
// own pixel ratio, kept and made again only when the text, font or width
// change. Lines at another scale (a printed page) are drawn once and not
// kept: they would hold the page's large glyphs in memory.
class ShapedText
{
public:
    enum class Blanks { Kept, Trimmed }; // at each line's ends

    struct Lines {
        QFont Font; // the font they were broken and shaped in (ShapingFont)
        QList<ShapedLine> Lines;
    };

    Lines lines(const QString& text, const QFont& font, qreal width, qreal scale, QPaintDevice* device,
                Blanks blanks = Blanks::Kept);

private:
    QString m_text;
    QFont m_font;
    qreal m_width = -1;
    qreal m_scale = 0;
    Blanks m_blanks = Blanks::Kept;
    Lines m_lines;
};
