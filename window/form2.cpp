#include "window/form2.h"

#include "calc/fees.h"
#include "calc/figuretext.h"
#include "guidance/guidance.h"
#include "guidance/messages.h"
#include "window/amountfield.h"
#include "window/controls.h"
#include "window/errorreport.h"
#include "window/fixedlabel.h"
#include "window/printwindow.h"
#include "window/wrappingbutton.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// Sizes are set in pixels as at 96 DPI, so text keeps its proportion to the
// layout in twips whatever DPI the screen reports.
QFont DesignFont(ControlFont font)
{
    QFont result(DesignFontFamily);
    result.setPixelSize(qRound(font.points * 96 / 72));
    result.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    result.setItalic(font.italic);
    return result;
}

QRect PixelRect(const Control& control)
{
    return {control.left / TwipsPerPixel, control.top / TwipsPerPixel,
            control.width / TwipsPerPixel, control.height / TwipsPerPixel};
}

QWidget* CreateControl(const Control& control, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Button: {
        auto* button = new WrappingButton(control.text, parent);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(control.text.simplified());
        widget = button;
        break;
    }
    case ControlKind::Input: {
        auto* input = new AmountField(control.text, parent);
        input->setAlignment(control.alignment | Qt::AlignVCenter);
        input->setAccessibleName(AmountFieldName);
        widget = input;
        break;
    }
    case ControlKind::Label: {
        auto* label = new FixedLabel(parent);
        label->setBackgroundRole(QPalette::Button);
        label->setForegroundRole(QPalette::ButtonText);
        QPalette palette = label->palette();
        if (control.textColour.isValid())
            palette.setColor(QPalette::ButtonText, control.textColour);
        if (control.background.isValid())
            palette.setColor(QPalette::Button, control.background);
        label->setPalette(palette);
        label->setSunkenBorder(control.sunkenBorder);
        label->setAlignment(control.alignment);
        label->setText(control.text);
        widget = label;
        break;
    }
    }
    widget->setObjectName(control.name);
    widget->setFont(DesignFont(control.font));
    widget->setGeometry(PixelRect(control));
    return widget;
}

// The figure fields in the order CalculateFees gives the figures.
constexpr std::pair<double FeeFigures::*, const char16_t*> FigureFields[] = {
    {&FeeFigures::StandardRetainer, u"Label5"},   {&FeeFigures::MinimumRetainer, u"Label11"},
    {&FeeFigures::MaximumRetainer, u"Label15"},   {&FeeFigures::StandardSuccessFee, u"Label6"},
    {&FeeFigures::MinimumSuccessFee, u"Label12"}, {&FeeFigures::MaximumSuccessFee, u"Label16"},
};

// Writes the figure into its field. A text too wide for the field would be
// clipped into a different number; the field shows it rounded to what fits,
// and the tooltip and screen readers get the whole text.
void ShowFigure(FixedLabel* field, double figure)
{
    const std::string separator = QLocale().decimalPoint().toStdString();
    const std::string shown = FitFigureText(figure, separator, [field](std::string_view text) {
        return field->fitsOnOneLine(QString::fromUtf8(text.data(), qsizetype(text.size())));
    });
    field->setText(QString::fromStdString(shown), QString::fromStdString(FormatFigure(figure, separator)));
}

std::u16string_view Utf16(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

// Screen readers see the window as a frame and our labels as static text;
// plain widgets would both be "client" areas.
QAccessibleInterface* WindowAccessible(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("Form2"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == QLatin1String("FixedLabel"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    return nullptr;
}

} // namespace

Form2::Form2(QWidget* parent)
    : QWidget(parent)
{
    // Once for the application: Debian knows the design face by none of its
    // names, so without substitutes Qt would draw kanji in a monospaced face.
    static const bool prepared = [] {
        QFont::insertSubstitutions(DesignFontFamily, DesignFontSubstitutes);
        QAccessible::installFactory(WindowAccessible);
        return true;
    }();
    Q_UNUSED(prepared);
    setObjectName(u"form2"_s);
    setWindowTitle(WindowTitle);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(DesignFont(WindowFont));
    createControls();
    connectHandlers();
    resize(ClientWidthTwips / TwipsPerPixel, ClientHeightTwips / TwipsPerPixel);
}

void Form2::createControls()
{
    for (const Control& control : WindowControls())
        CreateControl(control, this);

    const QStringList& stack = LabelStackTopToBottom();
    for (auto name = stack.crbegin(); name != stack.crend(); ++name)
        findChild<QWidget*>(*name)->raise();
    for (const QString& name : TabOrder())
        findChild<QWidget*>(name)->raise();

    const QStringList& order = TabOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(findChild<QWidget*>(order[i - 1]), findChild<QWidget*>(order[i]));

    for (const FigureFieldName& field : FigureFieldNames())
        label(field.field)->setValueName(field.name);

    text1()->setFocus();
}

void Form2::connectHandlers()
{
    const std::pair<QString, void (Form2::*)()> clicks[] = {
        {u"Command1"_s, &Form2::command1Click},   {u"Command15"_s, &Form2::command15Click},
        {u"Command2"_s, &Form2::command2Click},   {u"Command4"_s, &Form2::command4Click},
        {u"Command3"_s, &Form2::command3Click},   {u"Command5"_s, &Form2::command5Click},
        {u"Command7"_s, &Form2::command7Click},   {u"Command8"_s, &Form2::command8Click},
        {u"Command10"_s, &Form2::command10Click}, {u"Command11"_s, &Form2::command11Click},
        {u"Command12"_s, &Form2::command12Click}, {u"Command13"_s, &Form2::command13Click},
        {u"Command14"_s, &Form2::command14Click}, {u"Command9"_s, &Form2::command9Click},
        {u"Command6"_s, &Form2::command6Click},
    };
    for (const auto& [name, handler] : clicks) {
        connect(findChild<QPushButton*>(name), &QPushButton::clicked, this,
                [this, handler = handler] { RunReportingErrors(this, [&] { (this->*handler)(); }); });
    }
}

QLineEdit* Form2::text1() const
{
    return findChild<QLineEdit*>(u"Text1"_s);
}

FixedLabel* Form2::label(const QString& name) const
{
    return findChild<FixedLabel*>(name);
}

void Form2::calculate(bool withTax)
{
    FeeFigures figures;
    try {
        figures = CalculateFees(ParseAmount(Utf16(text1()->text())), withTax);
    } catch (...) {
        // An amount with no figures shows none: the previous amount's
        // figures beside the new input would be read, or printed, as its own.
        for (const auto& field : FigureFields)
            label(QString::fromUtf16(field.second))->setText(QString());
        throw;
    }
    for (const auto& [figure, field] : FigureFields)
        ShowFigure(label(QString::fromUtf16(field)), figures.*figure);
}

void Form2::command1Click()
{
    calculate(false);
}

void Form2::command15Click()
{
    calculate(true);
}

void Form2::command2Click()
{
    const QString zero = QString::fromUtf8(ZeroText.data(), ZeroText.size());
    text1()->setText(zero);
    for (const QString& field : {u"Label5"_s, u"Label6"_s, u"Label11"_s, u"Label12"_s, u"Label15"_s, u"Label16"_s})
        label(field)->setText(zero);
}

void Form2::command4Click()
{
    QWidget* printButton = findChild<QWidget*>(u"Command4"_s);
    printButton->hide();
    // Shown again however the print ends.
    const std::unique_ptr<QWidget, void (*)(QWidget*)> showAgain(printButton, [](QWidget* w) { w->show(); });
    PrintWindow(*this);
}

void Form2::command3Click()
{
    QApplication::exit(0);
}

void Form2::command5Click() { ShowGuidance(DetailsGuidance, this); }
void Form2::command7Click() { ShowGuidance(UnassessableBenefitGuidance, this); }
void Form2::command8Click() { ShowGuidance(DailyAllowanceGuidance, this); }
void Form2::command10Click() { ShowGuidance(OverpaymentRefundGuidance, this); }
void Form2::command11Click() { ShowGuidance(JuvenileCaseGuidance, this); }
void Form2::command12Click() { ShowGuidance(BankruptcyGuidance, this); }
void Form2::command13Click() { ShowGuidance(LegalConsultationGuidance, this); }
void Form2::command14Click() { ShowGuidance(WillGuidance, this); }
void Form2::command9Click() { ShowCriminalCaseGuidance(this); }
void Form2::command6Click() { AskInquiry(this); }
