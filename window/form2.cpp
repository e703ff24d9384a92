#include "window/form2.h"

#include "calc/amountreading.h"
#include "calc/calculation.h"
#include "calc/fees.h"
#include "calc/figuretable.h"
#include "calc/figuretext.h"
#include "guidance/guidance.h"
#include "guidance/messages.h"
#include "window/accessibility.h"
#include "window/amountfield.h"
#include "window/controls.h"
#include "window/errorreport.h"
#include "window/estimatedialog.h"
#include "window/fixedlabel.h"
#include "window/installedface.h"
#include "window/printwindow.h"
#include "window/resultmenu.h"
#include "window/wrappingbutton.h"
#include "words/estimatewords.h"
#include "words/words.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// Sizes are set in pixels as at 96 DPI, so text keeps its proportion to the
// layout in twips whatever DPI the screen reports.
QFont DesignFont(ControlFont font)
{
    QFont result(InstalledFace(DesignFontFamily));
    result.setPixelSize(qRound(font.Points * 96 / 72));
    result.setWeight(font.Bold ? QFont::Bold : QFont::Normal);
    result.setItalic(font.Italic);
    return result;
}

QRect PixelRect(const Control& control)
{
    return {control.Left / TwipsPerPixel, control.Top / TwipsPerPixel, control.Width / TwipsPerPixel,
            control.Height / TwipsPerPixel};
}

QWidget* CreateControl(const Control& control, QWidget* parent)
{
    const QFont font = DesignFont(control.Font);
    QWidget* widget = nullptr;
    switch (control.Kind) {
    case ControlKind::Button: {
        auto* button = new WrappingButton(control.Text, parent);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(control.Text.simplified());
        widget = button;
        break;
    }
    case ControlKind::Input: {
        auto* input = new AmountField(control.Text, font, parent);
        input->setAlignment(control.Alignment | Qt::AlignVCenter);
        input->setAccessibleName(AmountFieldName);
        widget = input;
        break;
    }
    case ControlKind::Label: {
        auto* label = new FixedLabel(parent);
        label->setBackgroundRole(QPalette::Button);
        label->setForegroundRole(QPalette::ButtonText);
        QPalette palette = label->palette();
        if (control.TextColour.isValid())
            palette.setColor(QPalette::ButtonText, control.TextColour);
        if (control.Background.isValid())
            palette.setColor(QPalette::Button, control.Background);
        label->setPalette(palette);
        label->setSunkenBorder(control.SunkenBorder);
        label->setAlignment(control.Alignment);
        label->setText(control.Text);
        widget = label;
        break;
    }
    }
    widget->setObjectName(control.Name);
    widget->setFont(font); // the amount field has it already
    widget->setGeometry(PixelRect(control));
    return widget;
}

// Writes the figure's text, the command line's too, into its field. A text
// too wide for the field would be clipped into a different number; the field
// shows it rounded to what fits, and the tooltip and screen readers get the
// whole text.
void ShowFigure(FixedLabel* field, double figure, const FigureText& text)
{
    const QString separator = QLocale().decimalPoint();
    QString whole = QString::fromLatin1(text.view().data(), qsizetype(text.view().size()));
    whole.replace(u'.', separator);
    if (field->fitsOnOneLine(whole)) {
        field->setText(whole, whole);
        return;
    }
    const std::string shown = FitFigureText(figure, separator.toStdString(), [field](std::string_view text) {
        return field->fitsOnOneLine(QString::fromUtf8(text.data(), qsizetype(text.size())));
    });
    field->setText(QString::fromStdString(shown), whole);
}

std::u16string_view Utf16(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

} // namespace

Form2::Form2(QWidget* parent)
    : QWidget(parent)
{
    // Once for the application: Debian knows the design face by none of its
    // names, so without substitutes Qt would draw kanji in a monospaced face.
    static const bool prepared = [] {
        QFont::insertSubstitutions(DesignFontFamily, DesignFontSubstitutes);
        InstallWindowAccessibility();
        return true;
    }();
    Q_UNUSED(prepared);
    setObjectName(u"form2"_s);
    setWindowTitle(WindowTitle);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(DesignFont(WindowFont));
    createControls();
    resize(ClientWidthTwips / TwipsPerPixel, ClientHeightTwips / TwipsPerPixel);
}

void Form2::createControls()
{
    // Names are looked up here only, while the window is made.
    QHash<QString, QWidget*> byName;
    std::array<FixedLabel*, FigureCount> headings{};
    std::array<FixedLabel*, FigureCount> units{};
    for (const Control& control : WindowControls()) {
        QWidget* widget = CreateControl(control, this);
        m_controls.append(widget);
        byName.insert(control.Name, widget);
        if (control.Click) {
            connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this,
                    [this, click = control.Click] { RunReportingErrors(this, [&] { (this->*click)(); }); });
        }
        if (control.Shows)
            m_figureFields.at(FigureIndex(*control.Shows)) = static_cast<FixedLabel*>(widget);
        if (control.Heads)
            headings.at(FigureIndex(*control.Heads)) = static_cast<FixedLabel*>(widget);
        if (control.UnitOf)
            units.at(FigureIndex(*control.UnitOf)) = static_cast<FixedLabel*>(widget);
    }
    const auto built = [&byName](const QString& name) {
        QWidget* widget = byName.value(name);
        if (!widget)
            qFatal("no control %s in the window's table", qPrintable(name));
        return widget;
    };

    const QStringList& stack = LabelStackTopToBottom();
    for (auto name = stack.crbegin(); name != stack.crend(); ++name)
        built(*name)->raise();
    const QStringList& order = TabOrder();
    for (const QString& name : order)
        built(name)->raise();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(built(order[i - 1]), built(order[i]));

    m_text1 = static_cast<AmountField*>(built(u"Text1"_s));
    m_command4 = static_cast<QPushButton*>(built(u"Command4"_s));
    for (std::size_t i = 0; i < FigureCount; ++i) {
        if (!m_figureFields[i] || !headings[i] || !units[i])
            qFatal("no field, heading or unit for figure %zu in the window's table", i);
        m_figureFields[i]->setValueHeading(headings[i], units[i]);
    }
    m_announcer = CreateAnnouncer(this);
    m_text1->setFocus();
    m_result = new ResultMenu(this, m_text1, m_figureFields);
    auto* estimate = new QAction(QString::fromUtf8(EstimateMenuWord.data(), EstimateMenuWord.size()), this);
    estimate->setShortcut(Qt::CTRL | Qt::Key_E);
    estimate->setShortcutContext(Qt::WindowShortcut);
    connect(estimate, &QAction::triggered, this, [this] { RunReportingErrors(this, [this] { openEstimate(); }); });
    addAction(estimate);
    m_result->addAfterResult(estimate);
}

void Form2::calculate(bool withTax)
{
    const QString typed = m_text1->text();
    // Read once: the figures and the breakdown both come from this reading.
    const AmountReading reading = ReadAmount(Utf16(typed));
    Calculation calculation;
    try {
        calculation = CalculateAmount(reading, withTax);
    } catch (...) {
        // An amount with no figures shows none: the previous amount's
        // figures beside the new input would be read, or printed, as its own.
        for (FixedLabel* field : m_figureFields)
            field->setText(QString());
        m_result->forget();
        throw;
    }
    for (std::size_t i = 0; i < FigureCount; ++i)
        ShowFigure(m_figureFields[i], calculation.Figures.*FigureTable[i].Member, calculation.Texts[i]);
    m_result->show(typed, reading, withTax);
    m_lastTyped = typed;
    m_lastWithTax = withTax;
    announceStandardFigures(withTax);
}

// The focus stays on the button, so a screen reader would say nothing of
// the result; it is told the two standard figures, and whether they include
// tax, which their names do not say.
void Form2::announceStandardFigures(bool withTax)
{
    QStringList standard;
    for (std::size_t i = 0; i < FigureCount; ++i) {
        if (!FigureTable[i].RangeFactor)
            standard.append(m_figureFields[i]->accessibleName());
    }
    const QString figures = standard.join(u'　');
    Announce(m_announcer,
             withTax ? QString::fromUtf8(WithTaxWords.data(), WithTaxWords.size()) + u' ' + figures : figures);
}

void Form2::openEstimate()
{
    // Before any calculation, the amount as it stands in the field.
    EstimateDialog dialog(NewEstimate(m_lastTyped.isNull() ? m_text1->text() : m_lastTyped, m_lastWithTax), this);
    dialog.exec();
}

void Form2::command1Click() { calculate(false); }

void Form2::command15Click() { calculate(true); }

void Form2::command2Click()
{
    const QString zero = QString::fromUtf8(ZeroText.data(), ZeroText.size());
    m_text1->setText(zero);
    for (FixedLabel* field : m_figureFields)
        field->setText(zero);
    m_result->forget();
    announceStandardFigures(false);
}

void Form2::command4Click()
{
    m_command4->hide();
    // Shown again however the print ends, with the focus it had: hidden, it
    // passed the focus on to the next button.
    const auto showAgain = qScopeGuard([this] {
        m_command4->show();
        m_command4->setFocus();
    });
    if (PrintWindow(*this) == AfterPrint::Close)
        close();
}

void Form2::command3Click() { QApplication::exit(0); }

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
