#pragma once

#include "calc/figuretable.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class Form2;

// What a button's click runs: a member of the window, named as the button is.
using ClickHandler = void (Form2::*)();

enum class ControlKind { Button, Input, Label };

struct ControlFont {
    double Points;
    bool Bold;
    bool Italic;
};

// One control of the main window, as designed: place and size in twips
// (15 twips to the pixel at 96 DPI), font in points, colours where they are
// not the platform's standard ones.
struct Control {
    QString Name;
    ControlKind Kind;
    int Left, Top, Width, Height;
    ControlFont Font;
    QColor TextColour = {}; // invalid: the standard colour
    QColor Background = {}; // invalid: the standard colour
    bool SunkenBorder = false;
    Qt::Alignment Alignment = Qt::AlignLeft;
    QString Text = {};
    ClickHandler Click = nullptr; // buttons only
    std::optional<FigureKey> Shows = {}; // a figure field: the figure it shows
    std::optional<FigureKey> Heads = {}; // a figure's heading: the figure it heads
    std::optional<FigureKey> UnitOf = {}; // a figure's unit label: the figure it follows
};

// Each figure's field and the label that heads it, in the order of
// FigureTable, as the rows of WindowControls() mark them.
struct FigureField {
    QString Name;
    QString Heading;
    double FeeFigures::* Member;
};
const std::array<FigureField, FigureCount>& FigureFields();

// The unit every figure is in, as the window writes it.
extern const QString FigureUnitText;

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

// Text1's screen-reader name: its heading.
extern const QString AmountFieldName;
