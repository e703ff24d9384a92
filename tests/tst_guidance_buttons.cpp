// The guidance buttons of the window: each opens its boxes, in order, and
// leaves the window as it was.
#include "form2fixture.h"
#include "guidance/guidance.h"
#include "modalhelper.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<const GuidanceMessage*>)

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

private:
    QStringList windowState() const;
    // Checks that the box shows the message, then closes it with OK.
    static ModalAnswer Expect(const GuidanceMessage& message, QMessageBox::StandardButton answer = QMessageBox::Ok);

    std::unique_ptr<Form2Fixture> m_form;
};

void TestGuidanceButtons::init()
{
    m_form = std::make_unique<Form2Fixture>();
    QVERIFY(m_form->exposed());
    m_form->calculate(u"8000000"_s, u"Command15"_s);
}

void TestGuidanceButtons::cleanup() { m_form.reset(); }

QStringList TestGuidanceButtons::windowState() const
{
    return QStringList{m_form->text1()->text()} + m_form->figures();
}

ModalAnswer TestGuidanceButtons::Expect(const GuidanceMessage& message, QMessageBox::StandardButton answer)
{
    return [&message, answer](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), message.title);
        QCOMPARE(box->text(), GuidanceBody(message));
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
    QCOMPARE(windowState(), QStringList(7, u"0"_s));
}

QTEST_MAIN(TestGuidanceButtons)
#include "tst_guidance_buttons.moc"
