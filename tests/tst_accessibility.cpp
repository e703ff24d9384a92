// What a screen reader is told about the window, through QAccessible.
#include "form2fixture.h"
#include "modalhelper.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Drives the window as a user would, by amounts, clicks and selections, and compares what
// QAccessible then answers with the figures and texts expected. QtTest calls init() and cleanup()
// around every test function and every data row, so each starts from a fresh window. Queries by
// control name go through accessible(), which looks the widget up in the current fixture. The
// larger tests are table-driven: a _data function fills the rows and its namesake fetches one row
// per run. Row values and breakdown texts belong together, since nearly all of them follow from an
// amount of 8,000,000 yen.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowIsAFrame();
    void labelsReadTheirText();
    void buttonsReadTheirCaption();
    void figureFields_data();
    void figureFields();
    void figureNamesTheWholeFigure();
    void blankFigureIsNotCalculated();
    void amountFieldTextIsOneRun_data();
    void amountFieldTextIsOneRun();
    void amountFieldEditsAsTyped();
    void resultIsAnnounced_data();
    void resultIsAnnounced();
    void figureDescriptionTellsBreakdown();
    void inputAndButtons_data();
    void inputAndButtons();

private:
    // The interface belongs to QAccessible's own cache: callers do not delete it, and must not
    // keep it past the widget, which goes when the fixture does.
    QAccessibleInterface* accessible(const QString& name) const
    {
        return QAccessible::queryAccessibleInterface(m_form->control(name));
    }
    std::unique_ptr<Form2Fixture> m_form;
    // Borrowed from m_form, so it holds from init() until cleanup() and is set again for each
    // fixture.
    Form2* m_window = nullptr;
};

void TestAccessibility::init()
{
    // When a check here fails, QtTest skips the test function, so no test goes on with a window
    // that never reached the screen.
    m_form = std::make_unique<Form2Fixture>();
    QVERIFY(m_form->exposed());
    m_window = &m_form->window;
}

// Destroys the window before the next one is built. Left to the assignment in init(), the old
// window would still exist while the new one was being made.
void TestAccessibility::cleanup() { m_form.reset(); }

void TestAccessibility::windowIsAFrame()
{
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(m_window);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), m_window->windowTitle());
}

void TestAccessibility::labelsReadTheirText()
{
    // The figure fields are labels too, but their accessible name is heading, figure and unit
    // rather than their bare text, so they are left out here and checked in figureFields().
    QStringList valueFields;
    for (const FigureField& field : FigureFields())
        valueFields.append(field.Name);
    for (const Control& control : WindowControls()) {
        if (control.Kind != ControlKind::Label || valueFields.contains(control.Name))
            continue;
        QAccessibleInterface* label = accessible(control.Name);
        QVERIFY(label);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), control.Text);
    }
}

void TestAccessibility::buttonsReadTheirCaption()
{
    // A caption's line breaks and runs of blanks are read as one space.
    for (const Control& control : WindowControls()) {
        if (control.Kind != ControlKind::Button)
            continue;
        QAccessibleInterface* button = accessible(control.Name);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), control.Text.simplified());
    }
}

void TestAccessibility::figureFields_data()
{
    // Each field is named by its heading and its full figure with the unit,
    // and labelled by the heading; 8,000,000 yen gives these.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("calculated");
    // The standard figure is 8,000,000 × 5% + 90,000 = 490,000 yen, 49 in units of 10,000; the
    // lowest and highest below are 70% and 130% of it, 34.3 and 63.7. The second group starts from
    // 8,000,000 × 10% + 180,000 = 980,000 yen, 98, and gives 68.6 and 127.4 in the same way.
    QTest::newRow("Label5") << u"Label5"_s << u"Label3"_s << u"標準着手金額 49万円"_s;
    QTest::newRow("Label11") << u"Label11"_s << u"Label9"_s << u"最低着手金額 34.3万円"_s;
    QTest::newRow("Label15") << u"Label15"_s << u"Label13"_s << u"最高着手金額 63.7万円"_s;
    QTest::newRow("Label6") << u"Label6"_s << u"Label4"_s << u"標準報酬金額 98万円"_s;
    QTest::newRow("Label12") << u"Label12"_s << u"Label10"_s << u"最低報酬金額 68.6万円"_s;
    QTest::newRow("Label16") << u"Label16"_s << u"Label14"_s << u"最高報酬金額 127.4万円"_s;
}

void TestAccessibility::figureFields()
{
    QFETCH(QString, field);
    QFETCH(QString, heading);
    QFETCH(QString, calculated);
    QAccessibleInterface* figure = accessible(field);
    QAccessibleInterface* headingLabel = accessible(heading);
    const QString headingText = headingLabel->text(QAccessible::Name);
    QCOMPARE(figure->role(), QAccessible::StaticText);
    // The window starts with a full-width zero, while clearing it leaves a half-width one (the
    // last comparison below). The two literals differ on purpose of the test and are not
    // interchangeable.
    QCOMPARE(figure->text(QAccessible::Name), headingText + u" ０万円"_s);

    const auto labelledBy = figure->relations(QAccessible::Label);
    // The size is checked first because first() on an empty list is undefined; QCOMPARE returns
    // from the test on failure. Interfaces can be compared as pointers since the cache hands out
    // one per object.
    QCOMPARE(labelledBy.size(), 1);
    QCOMPARE(labelledBy.first().first, headingLabel);
    const auto labelFor = headingLabel->relations(QAccessible::Labelled);
    QCOMPARE(labelFor.size(), 1);
    QCOMPARE(labelFor.first().first, figure);

    m_form->calculate(u"8000000"_s);
    QCOMPARE(figure->text(QAccessible::Name), calculated);
    m_form->click(u"Command2"_s);
    QCOMPARE(figure->text(QAccessible::Name), headingText + u" 0万円"_s);
}

void TestAccessibility::figureNamesTheWholeFigure()
{
    // Too long to show whole, the figure is drawn rounded but named in full.
    m_form->calculate(u"99999999999999"_s);
    auto* field = m_form->control<FixedLabel>(u"Label16"_s);
    // Makes sure the drawn text really was shortened; otherwise the name check below would pass
    // without telling the two texts apart.
    QVERIFY(field->text() != field->fullText());
    QCOMPARE(accessible(u"Label16"_s)->text(QAccessible::Name), u"最高報酬金額 "_s + field->fullText() + u"万円"_s);
}

void TestAccessibility::blankFigureIsNotCalculated()
{
    // Works on labels of its own, outside the window. The figure is given the addresses of the
    // other two and is declared last, so it is destroyed before them.
    FixedLabel heading;
    heading.setText(u"標準着手金額"_s);
    FixedLabel unit;
    unit.setText(u"万円"_s);
    FixedLabel figure;
    figure.setValueHeading(&heading, &unit);
    figure.setText(u"49"_s);
    QCOMPARE(figure.accessibleName(), u"標準着手金額 49万円"_s);
    figure.setText(QString());
    // With no figure the unit is dropped as well: the name is the heading and the words for "not
    // calculated".
    QCOMPARE(figure.accessibleName(), u"標準着手金額 未計算"_s);
}

void TestAccessibility::amountFieldTextIsOneRun_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("start value") << u"0"_s;
    QTest::newRow("amount") << u"8000000"_s;
    // Here the loop over offsets still runs once, at offset 0, and expects the run from 0 to 0.
    QTest::newRow("empty") << QString();
}

void TestAccessibility::amountFieldTextIsOneRun()
{
    // Every offset, the end included, lies in one run over the whole text:
    // a screen reader joining the runs reads the text whole.
    QFETCH(QString, text);
    m_form->text1()->setText(text);
    QAccessibleTextInterface* field = accessible(u"Text1"_s)->textInterface();
    QVERIFY(field);
    QCOMPARE(field->characterCount(), int(text.size()));
    QCOMPARE(field->text(0, field->characterCount()), text);
    for (int offset = 0; offset <= text.size(); ++offset) {
        // Starting at -1, offsets that attributes() leaves untouched fail the comparisons.
        int start = -1, end = -1;
        field->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, int(text.size()));
    }
}

void TestAccessibility::amountFieldEditsAsTyped()
{
    QAccessibleInterface* field = accessible(u"Text1"_s);
    QVERIFY(field->editableTextInterface());
    // Replaces the single "0" the field starts with. With a longer start value its remaining
    // characters would stay behind the new amount.
    field->editableTextInterface()->replaceText(0, 1, u"8000000"_s);
    QCOMPARE(m_form->text1()->text(), u"8000000"_s);
    QCOMPARE(field->text(QAccessible::Value), u"8000000"_s);
    QVERIFY(field->state().editable);
    // Selection and cursor as the field has them.
    m_form->text1()->setSelection(1, 3);
    int start = -1, end = -1;
    field->textInterface()->selection(0, &start, &end);
    // setSelection() takes a start and a length, the accessible interface tells a start and an
    // end: 1 and 3 become 1 and 4.
    QCOMPARE(QPair(start, end), QPair(1, 4));
}

void TestAccessibility::resultIsAnnounced_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("announced");
    QTest::newRow("計算する") << u"Command1"_s << u"標準着手金額 49万円　標準報酬金額 98万円"_s;
    // The 10% is added to both figures: 49 × 1.1 = 53.9 and 98 × 1.1 = 107.8. The caption has a
    // full-width percent sign, the announcement a half-width one.
    QTest::newRow("消費税10％加算計算する")
        << u"Command15"_s << u"消費税10%加算 標準着手金額 53.9万円　標準報酬金額 107.8万円"_s;
    QTest::newRow("抹消する") << u"Command2"_s << u"標準着手金額 0万円　標準報酬金額 0万円"_s;
}

void TestAccessibility::resultIsAnnounced()
{
    // A notification shown anew each time, which a screen reader speaks at
    // once (the Orca test hears it); the focus stays on the button pressed.
    QFETCH(QString, button);
    QFETCH(QString, announced);
    m_form->text1()->setText(u"8000000"_s);
    QPushButton* pressed = m_form->button(button);
    // click() from code does not move the focus, so the button is given it first for the focus
    // check below to mean anything.
    pressed->setFocus();
    pressed->click();

    QWidget* announcer = m_form->control(u"announcer"_s);
    QVERIFY(announcer);
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QCOMPARE(notification->text(QAccessible::Name), announced);
    QVERIFY(announcer->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pressed));
    // Drawing nothing, it leaves the window as it was.
    QVERIFY(announcer->size().isEmpty());
}

void TestAccessibility::figureDescriptionTellsBreakdown()
{
    m_form->calculate(u"8000000"_s);
    // How the figure was made, ending in the figure.
    QCOMPARE(accessible(u"Label5"_s)->text(QAccessible::Description),
             u"8,000,000円 × 5% + 90,000円 = 490,000円 = 49万円 (300万円以上3,000万円未満)"_s);
    // 800,000 + 180,000 = 980,000 yen, and 130% of that is 1,274,000.
    QCOMPARE(accessible(u"Label16"_s)->text(QAccessible::Description),
             u"(8,000,000円 × 10% + 180,000円) × 130% = 1,274,000円 = 127.4万円 (300万円以上3,000万円未満)"_s);
    // Cleared, or refused, no breakdown of figures gone is left behind.
    m_form->click(u"Command2"_s);
    QCOMPARE(accessible(u"Label5"_s)->text(QAccessible::Description), QString());
    // Clearing has just emptied the description, so a new breakdown is needed for the refused
    // amount to remove.
    m_form->calculate(u"8000000"_s);
    // 1e400 is beyond the range of a double, whose largest value is about 1.8e308. The box that
    // opens is answered with Return from the handler, as calculate() is still running meanwhile.
    const ModalRun run = RunAnsweringModals([&] { m_form->calculate(u"1e400"_s); },
                                            {[](QWidget* box) { PressKey(box, Qt::Key_Return); }});
    // Proves that the amount was refused with one box, so the empty description below comes from
    // the refusal.
    QCOMPARE(run.opened, 1);
    QCOMPARE(accessible(u"Label5"_s)->text(QAccessible::Description), QString());
}

void TestAccessibility::inputAndButtons_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // The field's name tells what to enter; the amount itself is read as its value, as
    // amountFieldEditsAsTyped() checks.
    QTest::newRow("Text1") << u"Text1"_s << int(QAccessible::EditableText) << u"経済的利益の金額"_s;
    QTest::newRow("Command1") << u"Command1"_s << int(QAccessible::Button) << u"計算する"_s;
    QTest::newRow("Command15") << u"Command15"_s << int(QAccessible::Button) << u"消費税10％ 加算計算する"_s;
    // The blanks inside words stand where the caption breaks its lines, each break being read as a
    // space.
    QTest::newRow("Command7") << u"Command7"_s << int(QAccessible::Button) << u"経済的利 益算定不 能な場合"_s;
    QTest::newRow("Command13") << u"Command13"_s << int(QAccessible::Button) << u"法律相談 鑑定等"_s;
}

void TestAccessibility::inputAndButtons()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QAccessibleInterface* widget = accessible(control);
    QCOMPARE(int(widget->role()), role);
    QCOMPARE(widget->text(QAccessible::Name), name);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
