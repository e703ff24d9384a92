// The guidance buttons of the window: each opens its boxes, in order, and
// leaves the window as it was; a key held down opens them once.
#include "form2fixture.h"
#include "guidance/guidance.h"
#include "modalhelper.h"
#include "window/errorreport.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<const GuidanceMessage*>)

namespace {

// The key event on which a focused button clicks: in the table, Return and Enter click on the
// press and Space on the release. It decides in heldKey at which point the repeats are sent.
enum class Opens { OnPress, OnRelease };

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// A key event as the keyboard sends it: through the window system to the
// window that has the focus, repeated while the key is held down.
void SendKey(const Key& key, QEvent::Type type, bool autoRepeat)
{
    // The event goes to whichever window has the focus now, so a box that has just taken the focus
    // receives the keys that follow. With no window focused there is no receiver, and the test
    // fails.
    QWindow* focus = QGuiApplication::focusWindow();
    QVERIFY(focus);
    QTest::simulateEvent(focus, type == QEvent::KeyPress, key.key, key.modifiers, key.text, autoRepeat);
}

// The check in SendKey returns only from SendKey, so the loop looks at the state of the test to
// stop after a failure.
void Repeat(const Key& key, int times)
{
    for (int i = 0; i < times && !QTest::currentTestFailed(); ++i)
        SendKey(key, QEvent::KeyPress, true);
}

constexpr int Repeats = 3;

} // namespace

Q_DECLARE_METATYPE(Key)

class TestGuidanceButtons : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensItsBoxes_data();
    void opensItsBoxes();
    void inquiryAnswers_data();
    void inquiryAnswers();
    void heldKey_data();
    void heldKey();

private:
    QStringList windowState() const;
    // Checks that the box shows the message, then closes it with OK.
    static ModalAnswer Expect(const GuidanceMessage& message, QMessageBox::StandardButton answer = QMessageBox::Ok);

    // Made new in init and destroyed in cleanup, which Qt Test calls around each row, so no row
    // sees what an earlier one did to the window.
    std::unique_ptr<Form2Fixture> m_form;
};

void TestGuidanceButtons::init()
{
    m_form = std::make_unique<Form2Fixture>();
    QVERIFY(m_form->exposed());
    // Gives the window an amount and figures that a guidance button could disturb. With nothing
    // calculated, a reset to zero might go unnoticed.
    m_form->calculate(u"8000000"_s, u"Command15"_s);
}

void TestGuidanceButtons::cleanup() { m_form.reset(); }

// The text of the amount comes first, followed by the figures. The check after Command2 relies on
// this making seven entries.
QStringList TestGuidanceButtons::windowState() const
{
    return QStringList{m_form->text1()->text()} + m_form->figures();
}

ModalAnswer TestGuidanceButtons::Expect(const GuidanceMessage& message, QMessageBox::StandardButton answer)
{
    // The handler runs later and keeps only a reference to the message, so the message has to
    // outlive it; a temporary would dangle. The answer is copied.
    return [&message, answer](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), message.Title);
        QCOMPARE(box->text(), GuidanceBody(message));
        // The click comes last because it closes the box. A failed check above returns first and
        // leaves the button unclicked.
        box->button(answer)->click();
    };
}

void TestGuidanceButtons::opensItsBoxes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<const GuidanceMessage*>>("boxes");
    using Boxes = QList<const GuidanceMessage*>;
    QTest::newRow("Command5") << u"Command5"_s << Boxes{&DetailsGuidance};
    QTest::newRow("Command7") << u"Command7"_s << Boxes{&UnassessableBenefitGuidance};
    QTest::newRow("Command8") << u"Command8"_s << Boxes{&DailyAllowanceGuidance};
    QTest::newRow("Command10") << u"Command10"_s << Boxes{&OverpaymentRefundGuidance};
    QTest::newRow("Command11") << u"Command11"_s << Boxes{&JuvenileCaseGuidance};
    QTest::newRow("Command12") << u"Command12"_s << Boxes{&BankruptcyGuidance};
    QTest::newRow("Command13") << u"Command13"_s << Boxes{&LegalConsultationGuidance};
    QTest::newRow("Command14") << u"Command14"_s << Boxes{&WillGuidance};
    QTest::newRow("Command9") << u"Command9"_s
                              << Boxes{&CriminalCaseGuidance[0], &CriminalCaseGuidance[1], &CriminalCaseGuidance[2],
                                       &CriminalCaseGuidance[3]};
}

void TestGuidanceButtons::opensItsBoxes()
{
    QFETCH(QString, button);
    QFETCH(QList<const GuidanceMessage*>, boxes);
    const QStringList before = windowState();
    std::vector<ModalAnswer> answers;
    for (const GuidanceMessage* message : boxes)
        answers.push_back(Expect(*message));
    // Twice: a second click shows the same boxes from the start.
    for (int click = 0; click < 2; ++click) {
        const ModalRun run = RunAnsweringModals([&] { m_form->click(button); }, answers);
        // An equal count catches a box too many or too few. The handlers check the order, since
        // each expects the message at its own place in the list.
        QCOMPARE(run.opened, int(boxes.size()));
        QVERIFY(!run.forced);
        QCOMPARE(windowState(), before);
    }
}

void TestGuidanceButtons::inquiryAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<const GuidanceMessage*>("reply");
    QTest::newRow("yes") << int(QMessageBox::Yes) << &InquiryYesReply;
    QTest::newRow("no") << int(QMessageBox::No) << &InquiryNoReply;
}

void TestGuidanceButtons::inquiryAnswers()
{
    QFETCH(int, answer);
    QFETCH(const GuidanceMessage*, reply);
    const QStringList before = windowState();
    const ModalRun run
        = RunAnsweringModals([&] { m_form->click(u"Command6"_s); },
                             {Expect(InquiryQuestion, QMessageBox::StandardButton(answer)), Expect(*reply)});
    QCOMPARE(run.opened, 2);
    QVERIFY(!run.forced);
    QCOMPARE(windowState(), before);
    // The window still works afterwards.
    m_form->click(u"Command2"_s);
    // Seven zeros: the amount, then six figures.
    QCOMPARE(windowState(), QStringList(7, u"0"_s));
}

void TestGuidanceButtons::heldKey_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Key>("key");
    QTest::addColumn<Opens>("opens");
    QTest::addColumn<QStringList>("boxes"); // their texts, in order

    const Key returnKey{Qt::Key_Return, Qt::NoModifier, u"\r"_s};
    const Key enter{Qt::Key_Enter, Qt::KeypadModifier, u"\r"_s};
    const Key space{Qt::Key_Space, Qt::NoModifier, u" "_s};
    const QString amount = u"8000000"_s;
    const QStringList details{GuidanceBody(DetailsGuidance)};
    QStringList criminalCase;
    for (const GuidanceMessage& message : CriminalCaseGuidance)
        criminalCase.append(GuidanceBody(message));

    QTest::newRow("Return on Command5") << amount << u"Command5"_s << returnKey << Opens::OnPress << details;
    QTest::newRow("keypad Enter on Command5") << amount << u"Command5"_s << enter << Opens::OnPress << details;
    QTest::newRow("Space on Command5") << amount << u"Command5"_s << space << Opens::OnRelease << details;
    QTest::newRow("Return on Command9: the first of four boxes")
        << amount << u"Command9"_s << returnKey << Opens::OnPress << criminalCase;
    QTest::newRow("Return on Command6: the question")
        << amount << u"Command6"_s << returnKey << Opens::OnPress
        << QStringList{GuidanceBody(InquiryQuestion), GuidanceBody(InquiryYesReply)};
    // 1e400 is beyond the largest double, about 1.8e308, so Command1 answers with the error box
    // instead of a result.
    QTest::newRow("Return on Command1: the error box")
        << u"1e400"_s << u"Command1"_s << returnKey << Opens::OnPress << QStringList{AmountOutOfRangeText};
}

// A button clicks once for a key held down, and the box it opens stays
// open through the repeats: only a fresh press of Return answers it (Yes,
// for the question).
void TestGuidanceButtons::heldKey()
{
    QFETCH(QString, amount);
    QFETCH(QString, button);
    QFETCH(Key, key);
    QFETCH(Opens, opens);
    QFETCH(QStringList, boxes);
    m_form->text1()->setText(amount);
    m_form->window.activateWindow();
    // SendKey delivers to the focused window, which passes the key on to its focused widget, so
    // both the window and the button must have the focus before the first press.
    QVERIFY(QTest::qWaitForWindowActive(&m_form->window));
    m_form->button(button)->setFocus();
    QTRY_VERIFY(m_form->button(button)->hasFocus());

    std::vector<ModalAnswer> answers;
    for (const QString& text : boxes) {
        // first is worked out while the list is being built and is true only for the handler of
        // the first box. The text is copied, while key refers to a local that lives until the run
        // has ended.
        answers.push_back([text, &key, opens, first = answers.empty()](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->text(), text);
            // Here the box has opened on the press while the key is still down, so the repeats and
            // the release are sent now and reach the box. For Space they were sent before the box
            // opened, and the later boxes meet no held key.
            if (first && opens == Opens::OnPress) {
                QCOMPARE(QGuiApplication::focusWindow(), box->windowHandle());
                Repeat(key, Repeats);
                SendKey(key, QEvent::KeyRelease, false);
                QVERIFY(box->isVisible());
                QCOMPARE(QApplication::activeModalWidget(), box);
            }
            PressKey(box, Qt::Key_Return);
        });
    }
    const ModalRun run = RunAnsweringModals(
        [&] {
            SendKey(key, QEvent::KeyPress, false);
            // With Space the button clicks on the release, so the repeats come before there is a
            // box. They must not click by themselves, or the count of boxes below would be off.
            if (opens == Opens::OnRelease) {
                Repeat(key, Repeats);
                SendKey(key, QEvent::KeyRelease, false);
            }
        },
        answers);
    QCOMPARE(run.opened, int(boxes.size()));
    QVERIFY(!run.forced);
}

QTEST_MAIN(TestGuidanceButtons)
#include "tst_guidance_buttons.moc"
