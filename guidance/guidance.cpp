#include "guidance/guidance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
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

// Qt's box answers No on Escape or on the title bar's close when it has no
// Cancel button, even with the escape button cleared. A question has to be
// answered with one of its buttons, so both are swallowed here.
class QuestionBox : public QMessageBox
{
public:
    explicit QuestionBox(QWidget* parent)
        : QMessageBox(parent)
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
    const QString body = GuidanceBody(message);
    box.setWindowTitle(message.title);
    // Shown as typed, never read as markup. A plain-text label breaks once at
    // CR LF and draws nothing for the CR, so the body goes in unchanged.
    box.setTextFormat(Qt::PlainText);
    box.setText(body);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    IgnoreRepeatedKeys(box);
    box.setWindowModality(Qt::ApplicationModal);
    // Qt names the box by its title and gives the text as its value; the
    // description carries the text too, for screen readers that read only
    // name and description.
    box.setAccessibleDescription(body);
}

} // namespace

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
    QMessageBox box(parent);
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
