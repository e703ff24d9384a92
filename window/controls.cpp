/*
 * Builds the main window's layout as constant data: a table of controls with their place, font,
 * colours, text and click handler, and lists that refer to its rows by name. Small builders fill
 * in one row each, and those for the figures also mark the row with the figure it belongs to.
 * FigureFields() scans the finished table for such marks, so asking for it builds the table first.
 * The stacking and focus lists are written by hand, so a control added, renamed or removed in the
 * table has to be changed there too.
 */
#include "window/controls.h"

#include "window/form2.h"
#include "words/words.h"

using namespace Qt::StringLiterals;

// The family name is spelt with full-width letters. Fonts are looked up by name, so the half-width
// spelling would be a different string.
const QString DesignFontFamily = u"ＭＳ Ｐゴシック"_s;
// The proportional faces come first. IPAGothic, whose half-width characters all have one width, is
// last because it spaces Latin text and digits differently from the design face.
const QStringList DesignFontSubstitutes = {
    u"IPAPGothic"_s, u"IPAexGothic"_s, u"VL PGothic"_s, u"TakaoPGothic"_s, u"Noto Sans CJK JP"_s, u"IPAGothic"_s,
};

const QString WindowTitle = u"旧弁護士報酬基準　第16条　着手金・報酬金の計算"_s;
// Label27 spells out its own text in the table, so changing the wording of one leaves the other as
// it was.
const QString AmountFieldName = QString::fromUtf8(AmountHeading);
// Unit() copies this string into the table's rows. It is set up when the program starts, so
// WindowControls() must not be called from the initialiser of a global in another source file,
// where this could still be empty.
const QString FigureUnitText = QString::fromUtf8(FigureUnitWord);

namespace {

// The quarter points used in the table come to whole pixels at 96 DPI: 14.25 points is 14.25 * 96
// / 72 = 19 pixels, and 11.25 points is 15.
constexpr ControlFont Regular(double points) { return {points, false, false}; }
constexpr ControlFont Bold(double points) { return {points, true, false}; }
constexpr ControlFont RegularItalic(double points) { return {points, false, true}; }
constexpr ControlFont BoldItalic(double points) { return {points, true, true}; }

const QColor Navy(0, 0, 128);
// Brighter than Qt::darkRed, whose red is 128, so the two can't be swapped.
const QColor DarkRed(192, 0, 0);
const QColor VeryDarkBlue(0, 0, 64);
const QColor Red(255, 0, 0);
const QColor LightGrey(192, 192, 192);
const QColor White(255, 255, 255);

QString Blanks(int count) { return QString(count, u' '); }
// U+3000, the full-width space, takes the width of a whole Japanese character, unlike the ASCII
// space of Blanks(). The two are not interchangeable in the captions, where the runs of spaces set
// how far apart the phrases stand.
QString IdeographicSpaces(int count) { return QString(count, u'\u3000'); }

// The handler is a pointer to a member of Form2, so it needs a window object to be run on. The
// name and the handler are passed separately and nothing checks that they belong together.
Control Button(const QString& name, int left, int top, int width, int height, ControlFont font, const QString& caption,
               ClickHandler click)
{
    Control button{name, ControlKind::Button, left, top, width, height, font};
    button.Alignment = Qt::AlignCenter;
    button.Text = caption;
    button.Click = click;
    return button;
}

// The braces fill Control's members by position up to Background, so reordering those members in
// the struct would silently mix up the four integers or the two colours. A colour left out stays
// invalid, which stands for the standard one.
Control Label(const QString& name, int left, int top, int width, int height, ControlFont font, const QString& text,
              QColor textColour = {}, QColor background = {})
{
    Control label{name, ControlKind::Label, left, top, width, height, font, textColour, background};
    label.Text = text;
    return label;
}

// A figure is a label made to look like a field: sunken and right-aligned, but of a kind that
// takes no typing. It starts with a full-width zero, and the key in Shows is what lets
// FigureFields() find it.
Control Figure(FigureKey key, const QString& name, int left, int top, int width, int height)
{
    Control figure{name, ControlKind::Label, left, top, width, height, Bold(12)};
    figure.SunkenBorder = true;
    figure.Alignment = Qt::AlignRight;
    figure.Text = u"０"_s;
    figure.Shows = key;
    return figure;
}

// The text comes from the key, so a heading can't name one figure while being marked for another.
// The colour is optional; the table gives it to the two standard figures and leaves the other four
// at the default.
Control Heading(FigureKey key, const QString& name, int left, int top, int width, int height, ControlFont font,
                QColor textColour = {})
{
    Control heading = Label(name, left, top, width, height, font, QString::fromUtf8(FigureHeading(key)), textColour);
    heading.Heads = key;
    return heading;
}

// Text is the content the field starts with. The table's one input starts with a half-width "0",
// unlike the full-width zero of the figures.
Control Input(const QString& name, int left, int top, int width, int height, ControlFont font, const QString& text)
{
    Control input{name, ControlKind::Input, left, top, width, height, font};
    input.SunkenBorder = true;
    input.Alignment = Qt::AlignRight;
    input.Text = text;
    return input;
}

// UnitOf ties the label to its figure. FigureFields() does not read this mark, so a unit's name is
// not in its result.
Control Unit(FigureKey key, const QString& name, int left, int top, int width, int height)
{
    Control unit = Label(name, left, top, width, height, Bold(12), FigureUnitText);
    unit.UnitOf = key;
    return unit;
}

// Places are in twips: Command1 at 7440, 1200 and 1695 by 495 in size is at 496, 80 and 113 by 33
// in pixels. The order of the rows sets neither stacking nor focus, which have lists of their own.
QList<Control> MakeControls()
{
    // One row a control, laid out as the design lists them.
    // clang-format off
    return {
        // Buttons
        Button(u"Command1"_s, 7440, 1200, 1695, 495, Bold(14.25), u"計算する"_s, &Form2::command1Click),
        Button(u"Command15"_s, 7080, 4680, 2055, 735, Bold(12), u"消費税10％"_s + IdeographicSpaces(4) + u"加算計算する"_s, &Form2::command15Click),
        Button(u"Command2"_s, 7440, 2040, 1695, 495, Bold(14.25), u"抹消する"_s, &Form2::command2Click),
        Button(u"Command4"_s, 6600, 120, 1215, 495, Bold(11.25), u"印刷する"_s, &Form2::command4Click),
        Button(u"Command3"_s, 7680, 7080, 2895, 495, BoldItalic(12), u"このプログラムを閉じる"_s, &Form2::command3Click),
        Button(u"Command5"_s, 9360, 720, 1095, 375, BoldItalic(12), u"詳細"_s, &Form2::command5Click),
        Button(u"Command7"_s, 9360, 1200, 1095, 855, Bold(9.75), u" 経済的利  益算定不  能な場合"_s, &Form2::command7Click),
        Button(u"Command8"_s, 9240, 3360, 1215, 495, Bold(11.25), u"日当金額"_s, &Form2::command8Click),
        Button(u"Command10"_s, 9240, 3960, 1215, 495, Bold(11.25), u"過払請求"_s, &Form2::command10Click),
        Button(u"Command11"_s, 8040, 2880, 1095, 375, Regular(11.25), u"少年事件"_s, &Form2::command11Click),
        Button(u"Command12"_s, 9240, 4560, 1215, 615, Bold(9.75), u"破産再生等手数料"_s, &Form2::command12Click),
        Button(u"Command13"_s, 9240, 5280, 1215, 615, Bold(9.75), u"法律相談　鑑定等"_s, &Form2::command13Click),
        Button(u"Command14"_s, 7200, 3480, 1935, 405, Regular(11.25), u"遺言書作成など"_s, &Form2::command14Click),
        Button(u"Command9"_s, 9240, 2760, 1215, 495, Bold(11.25), u"刑事事件"_s, &Form2::command9Click),
        Button(u"Command6"_s, 9360, 2160, 1095, 495, Bold(11.25), u"お尋ね"_s, &Form2::command6Click),

        // The amount, its heading and unit
        Input(u"Text1"_s, 2640, 840, 3495, 630, Regular(24), u"0"_s),
        Label(u"Label27"_s, 120, 960, 2415, 375, BoldItalic(12), u"経済的利益の金額→"_s),
        Label(u"Label2"_s, 6360, 1320, 855, 375, Bold(14.25), QString::fromUtf8(YenWord)),

        // The six figures, their headings and units
        Figure(FigureKey::StandardRetainer, u"Label5"_s, 840, 2640, 2295, 495),
        Heading(FigureKey::StandardRetainer, u"Label3"_s, 840, 2040, 1935, 375, Bold(14.25), Navy),
        Unit(FigureKey::StandardRetainer, u"円"_s, 3480, 2880, 855, 255),
        Figure(FigureKey::StandardSuccessFee, u"Label6"_s, 5040, 2640, 1935, 495),
        Heading(FigureKey::StandardSuccessFee, u"Label4"_s, 5040, 2040, 1935, 375, Bold(14.25), Navy),
        Unit(FigureKey::StandardSuccessFee, u"Label7"_s, 7440, 3000, 735, 255),
        Figure(FigureKey::MinimumRetainer, u"Label11"_s, 840, 4200, 2295, 375),
        Heading(FigureKey::MinimumRetainer, u"Label9"_s, 840, 3600, 2055, 375, Bold(12)),
        Unit(FigureKey::MinimumRetainer, u"Label17"_s, 3360, 4320, 735, 255),
        Figure(FigureKey::MinimumSuccessFee, u"Label12"_s, 5040, 4200, 1935, 375),
        Heading(FigureKey::MinimumSuccessFee, u"Label10"_s, 5040, 3600, 1935, 375, Bold(12)),
        Unit(FigureKey::MinimumSuccessFee, u"Label18"_s, 7440, 4320, 615, 375),
        Figure(FigureKey::MaximumRetainer, u"Label15"_s, 840, 5640, 2295, 375),
        Heading(FigureKey::MaximumRetainer, u"Label13"_s, 840, 4920, 1935, 375, Bold(12)),
        Unit(FigureKey::MaximumRetainer, u"Label19"_s, 3480, 5640, 975, 375),
        Figure(FigureKey::MaximumSuccessFee, u"Label16"_s, 5040, 5640, 1935, 495),
        Heading(FigureKey::MaximumSuccessFee, u"Label14"_s, 5040, 4920, 1815, 255, Bold(12)),
        Unit(FigureKey::MaximumSuccessFee, u"Label21"_s, 7320, 5760, 735, 375),

        // Headline, hints, notes and blocks
        Label(u"Label1"_s, 0, 120, 11055, 10935, Bold(12),
              u"　民事依頼事件については、経済的利益の金額を基準として"_s + Blanks(58) + u"弁護士の"_s
                  + Blanks(2) + u"着手金や報酬金額"_s + Blanks(12) + u"を算定します。"_s,
              DarkRed),
        Label(u"Label33"_s, 7920, 240, 2775, 375, BoldItalic(12), u"旧基準16条計算です。"_s, VeryDarkBlue),
        Label(u"Label30"_s, 7080, 840, 2295, 255, RegularItalic(12), u"クリックして下さい↓"_s),
        Label(u"Label29"_s, 360, 1320, 1935, 375, BoldItalic(12), u"入力して下さい→"_s),
        Label(u"Label32"_s, 2760, 1560, 3375, 255, Bold(12), u"（半角、英小で入力して下さい）"_s, Red),
        Label(u"Label28"_s, 960, 3240, 3615, 255, Regular(12), u"（但し、最低額は１０万円）"_s, Navy),
        Label(u"Label24"_s, 8280, 6000, 2295, 975, Regular(11.25),
              u"制作　計算表制作室　担当　開発チーム"_s, Navy),
        Label(u"Label22"_s, 240, 6240, 7575, 1575, Bold(12),
              u"　現在、日本弁護士連合会ないし単位弁護士会統一の報酬基準は存在しません。"_s
                  + IdeographicSpaces(10) + Blanks(2) + IdeographicSpaces(66)
                  + u"従って、弁護士に事件を依頼する場合には、着手金、報酬金額その他の費用について、委任契約を締結しておく必要があります。"_s
                  + IdeographicSpaces(15)),
        Label(u"Label36"_s, 0, 7680, 10695, 375, Regular(11.25),
              Blanks(5) + u"着手金と報酬金は別のもの。着手金は労働に対する対価で、報酬は結果に対する対価の、ようなものです。"_s,
              Red),
        Label(u"Label23"_s, 0, 8040, 10695, 975, Bold(14.25),
              IdeographicSpaces(7) + u"この計算書は、昔、存在した弁護士の報酬基準金額を計算します。"_s
                  + IdeographicSpaces(12) + u"現在でも、参考にしている弁護士が相当数いると思われます。"_s + Blanks(1),
              VeryDarkBlue),
        Label(u"Label8"_s, 960, 8640, 9015, 375, Regular(12), Blanks(42) + u"Protected by copyright law"_s, Red),
        Label(u"Label35"_s, 7800, 8760, 1575, 255, Bold(12), u"進化、発展中"_s, DarkRed),
        Label(u"Label31"_s, 9480, 8760, 1335, 495, BoldItalic(9.75), u"Version 20250131"_s, Red, LightGrey),
        Label(u"Label41"_s, 120, 9000, 7455, 375, WindowFont,
              IdeographicSpaces(4) + u"計算結果については責任を負いません"_s, Red, White),
        Label(u"Label26"_s, 120, 9480, 10455, 255, WindowFont, QString(35, u'－')),
        Label(u"Label37"_s, 120, 9720, 10455, 1215, Bold(14.25),
              IdeographicSpaces(4) + u"〒000-0000　所在地（記載なし）"_s + IdeographicSpaces(20)
                  + IdeographicSpaces(4) + u"電話　000-000-0000　　ＦＡＸ　000-000-0000"_s + IdeographicSpaces(14)
                  + IdeographicSpaces(4) + u"事　務　所　名　　　　担　当　者　名"_s),
        Label(u"Label39"_s, 0, 9720, 1215, 375, Bold(11.25), u"Contact"_s, Red),
        Label(u"Label38"_s, 120, 10920, 10335, 2295, Bold(15.75),
              QString(31, u'－') + u"企画・販売元\r\n"_s
                  + IdeographicSpaces(4) + u"販売窓口（記載なし）\r\n"_s
                  + IdeographicSpaces(4) + u"〒000-0000　所在地（記載なし）\r\n"_s
                  + IdeographicSpaces(4) + u"電話　000-000-0000　　ＦＡＸ　000-000-0000\r\n"_s),
        Label(u"Label40"_s, 0, 11160, 1215, 375, Bold(11.25), u"Sales"_s, Red),
    };
    // clang-format on
}

} // namespace

// The table is built at the first call and kept until the program ends, so references to it and
// its rows stay valid and every caller sees the same one.
const QList<Control>& WindowControls()
{
    static const QList<Control> controls = MakeControls();
    return controls;
}

// Members are filled in by position in FigureTable and names by FigureIndex(), so the two must
// number the figures alike, or a field would be paired with another figure's amount.
const std::array<FigureField, FigureCount>& FigureFields()
{
    static const std::array<FigureField, FigureCount> fields = [] {
        std::array<FigureField, FigureCount> found{};
        for (std::size_t i = 0; i < FigureCount; ++i)
            found[i].Member = FigureTable[i].Member;
        // The row of Label5 shows StandardRetainer and sets that entry's Name; the row of Label3
        // heads it and sets Heading in the same entry. If two rows carried the same mark the later
        // would win, and a figure without a row would keep an empty name.
        for (const Control& control : WindowControls()) {
            if (control.Shows)
                found.at(FigureIndex(*control.Shows)).Name = control.Name;
            if (control.Heads)
                found.at(FigureIndex(*control.Heads)).Heading = control.Name;
        }
        return found;
    }();
    return fields;
}

// The order matters where labels overlap. Label1 covers nearly the whole window and so must stay
// last, or it would lie over the others. Label8 lies within the area of Label23, and Label40
// within that of Label38, so each has to come before the larger one.
const QStringList& LabelStackTopToBottom()
{
    static const QStringList stack = {
        u"Label41"_s, u"Label40"_s, u"Label39"_s, u"Label38"_s, u"Label37"_s, u"Label26"_s, u"Label36"_s, u"Label35"_s,
        u"Label33"_s, u"Label32"_s, u"Label31"_s, u"Label30"_s, u"Label29"_s, u"Label28"_s, u"Label27"_s, u"Label8"_s,
        u"Label24"_s, u"Label23"_s, u"Label22"_s, u"Label21"_s, u"Label19"_s, u"Label18"_s, u"Label17"_s, u"Label16"_s,
        u"Label15"_s, u"Label14"_s, u"Label13"_s, u"Label12"_s, u"Label11"_s, u"Label10"_s, u"Label9"_s,  u"Label7"_s,
        u"円"_s,      u"Label6"_s,  u"Label5"_s,  u"Label3"_s,  u"Label4"_s,  u"Label2"_s,  u"Label1"_s,
    };
    return stack;
}

// Holds the input and all fifteen buttons, each once. The order is not that of the numbers or of
// the table: Command6 comes before Command5, and Command9 before Command8.
const QStringList& TabOrder()
{
    static const QStringList order = {
        u"Text1"_s,     u"Command1"_s,  u"Command2"_s,  u"Command3"_s,  u"Command4"_s,  u"Command6"_s,
        u"Command5"_s,  u"Command7"_s,  u"Command9"_s,  u"Command8"_s,  u"Command10"_s, u"Command12"_s,
        u"Command13"_s, u"Command11"_s, u"Command15"_s, u"Command14"_s,
    };
    return order;
}
