#include "guidance/guidance.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>

namespace {

// The question reads Yes, No from left to right. Some desktops (GNOME among
// them) put the affirmative button last; keep the order the text was written for.
class YesFirstStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

int BlankSeparatedWords(const QString& text) { return int(text.simplified().split(u' ', Qt::SkipEmptyParts).size()); }

// Orca (43 and 48 alike) reads a dialog's loose labels only when they have
// three blank-separated words, and Orca 48 speaks a dialog's description
// twice, so the body is heard as its label alone. A short sentence has no
// blanks; one after each of its own 、 and 。 (heard as the pause they are
// already) makes its phrases words.
QString HeardBody(const QString& body)
{
    if (BlankSeparatedWords(body) >= 3)
        return body;
    static const QString phraseEnds = QStringLiteral("、。，．！？");
    QString heard;
    for (qsizetype i = 0; i < body.size(); ++i) {
        heard += body[i];
        if (phraseEnds.contains(body[i]) && i + 1 < body.size() && !body[i + 1].isSpace())
            heard += u' ';
    }
    return heard;
}

// The label a box shows its body in, read by a screen reader as one of the
// dialog's loose labels: it labels nothing.
class BodyAccessible : public QAccessibleWidget
{
public:
    explicit BodyAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return HeardBody(static_cast<QLabel*>(widget())->text());
        return QAccessibleWidget::text(t);
    }
};

// Qt presents every message box as an alert, which Orca announces as a
// warning («警告»); a box of guidance is a dialog, and so is the question.
QAccessibleInterface* BoxAccessible(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("GuidanceBox") || className == QLatin1String("QuestionBox"))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    // Qt's own name for the label of a message box's text.
    if (className == QLatin1String("QLabel") && widget->objectName() == QLatin1String("qt_msgbox_label")
        && widget->window()->inherits("GuidanceBox"))
        return new BodyAccessible(static_cast<QLabel*>(widget));
    return nullptr;
}

// Before the first box is made: Qt keeps the interface it first gives.
QWidget* WithBoxAccessibility(QWidget* parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(BoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    return parent;
}

class GuidanceBox : public QMessageBox
{
    Q_OBJECT
public:
    explicit GuidanceBox(QWidget* parent)
        : QMessageBox(WithBoxAccessibility(parent))
    { }
};

// Qt's box answers No on Escape or on the title bar's close when it has no
// Cancel button, even with the escape button cleared. A question has to be
// answered with one of its buttons, so both are swallowed here.
class QuestionBox : public GuidanceBox
{
    Q_OBJECT
public:
    explicit QuestionBox(QWidget* parent)
        : GuidanceBox(parent)
    {
        auto* style = new YesFirstStyle(QApplication::style()->name());
        style->setParent(this);
        if (auto* buttons = findChild<QDialogButtonBox*>())
            buttons->setStyle(style);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    // Yes and No close the box through done(), whose own close event Qt keeps
    // from reaching this handler.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

class RepeatedKeysIgnored : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->isAutoRepeat();
    }
};

void SetUpBox(QMessageBox& box, const GuidanceMessage& message, QMessageBox::StandardButtons buttons,
              QMessageBox::StandardButton defaultButton)
{
    // A plain-text label breaks once at CR LF and draws nothing for the CR,
    // so the body goes in unchanged.
    const QString body = GuidanceBody(message);
    SetUpPlainBox(box, message.Title, body, QMessageBox::NoIcon, buttons);
    box.setDefaultButton(defaultButton);
}

} // namespace

void SetUpPlainBox(QMessageBox& box, const QString& title, const QString& text, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons)
{
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(icon);
    box.setStandardButtons(buttons);
    IgnoreRepeatedKeys(box);
    box.setWindowModality(Qt::ApplicationModal);
}

// A key held down repeats into whatever has the focus: into the box that the
// key's first press opened, or into the next box of a sequence. Each widget
// of the box swallows the repeats, as the focused button would take them.
void IgnoreRepeatedKeys(QWidget& box)
{
    auto* repeatedKeys = new RepeatedKeysIgnored(&box);
    box.installEventFilter(repeatedKeys);
    for (QWidget* child : box.findChildren<QWidget*>())
        child->installEventFilter(repeatedKeys);
}

void ShowGuidance(const GuidanceMessage& message, QWidget* parent)
{
    GuidanceBox box(parent);
    SetUpBox(box, message, QMessageBox::Ok, QMessageBox::Ok);
    box.exec();
}

bool AskYesNo(const GuidanceMessage& message, QWidget* parent)
{
    QuestionBox box(parent);
    SetUpBox(box, message, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void ShowCriminalCaseGuidance(QWidget* parent)
{
    for (const GuidanceMessage& message : CriminalCaseGuidance)
        ShowGuidance(message, parent);
}

void AskInquiry(QWidget* parent)
{
    ShowGuidance(AskYesNo(InquiryQuestion, parent) ? InquiryYesReply : InquiryNoReply, parent);
}

#include "guidance.moc"
