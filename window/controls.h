#pragma once

#include "calc/fees.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>

class Form2;

// What a button's click runs: a member of the window, named as the button is.
using ClickHandler = void (Form2::*)();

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
    QColor textColour = {}; // invalid: the standard colour
    QColor background = {}; // invalid: the standard colour
    bool sunkenBorder = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString text = {};
    ClickHandler click = nullptr; // buttons only
};

// Each figure of a calculation with the field that shows it and the label
// that heads it, in the order CalculateFees computes the figures and the
// window shows them.
struct FigureField {
    const char16_t* name;
    double FeeFigures::* figure;
    const char16_t* heading;
};
inline constexpr std::array<FigureField, 6> FigureFields{{
    {u"Label5", &FeeFigures::StandardRetainer, u"Label3"},
    {u"Label11", &FeeFigures::MinimumRetainer, u"Label9"},
    {u"Label15", &FeeFigures::MaximumRetainer, u"Label13"},
    {u"Label6", &FeeFigures::StandardSuccessFee, u"Label4"},
    {u"Label12", &FeeFigures::MinimumSuccessFee, u"Label10"},
    {u"Label16", &FeeFigures::MaximumSuccessFee, u"Label14"},
}};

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
