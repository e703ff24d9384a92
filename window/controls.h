#pragma once

#include <QColor>
#include <QList>
#include <QString>

enum class ControlKind { Button, Input, Label };

struct ControlFont {
    double points;
    bool bold;
    bool italic;
};

// One control of the main window, as designed: place and size in twips
// (15 twips to the pixel at 96 DPI), font in points, colours where they are
// not the platform's standard ones.
struct Control {
    QString name;
    ControlKind kind;
    int left, top, width, height;
    ControlFont font;
    QColor textColour = {};  // invalid: the standard colour
    QColor background = {};  // invalid: the standard colour
    bool sunkenBorder = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString text = {};
};

// The window's own font, which the labels without a font of their own take.
inline constexpr ControlFont WindowFont = {14.25, true, true};

inline constexpr int TwipsPerPixel = 15;
inline constexpr int ClientWidthTwips = 10680;
inline constexpr int ClientHeightTwips = 9585;

// The face the window is designed in, and the faces that stand in for it.
extern const QString DesignFontFamily;
extern const QStringList DesignFontSubstitutes;

extern const QString WindowTitle;

const QList<Control>& WindowControls();

// Labels from the top of the stack to the bottom; the input field and the
// buttons lie above all of them.
const QStringList& LabelStackTopToBottom();

// Focus order; Tab wraps from the last back to the first.
const QStringList& TabOrder();

// Screen-reader names of the six figure fields: heading and unit.
struct FigureFieldName {
    QString field;
    QString name;
};
const QList<FigureFieldName>& FigureFieldNames();

// Text1's screen-reader name: its heading.
extern const QString AmountFieldName;
