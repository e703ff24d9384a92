// What a screen reader is told about the window, through QAccessible.
#include "form2fixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowIsAFrame();
    void labelsReadTheirText();
    void figureFields_data();
    void figureFields();
    void figureValueFollowsCalculation();
    void inputAndButtons_data();
    void inputAndButtons();

private:
    QAccessibleInterface* accessible(const QString& name) const
    {
        return QAccessible::queryAccessibleInterface(m_form->control(name));
    }
    std::unique_ptr<Form2Fixture> m_form;
    Form2* m_window = nullptr;
};

void TestAccessibility::init()
{
    m_form = std::make_unique<Form2Fixture>();
    QVERIFY(m_form->exposed());
    m_window = &m_form->window;
}

void TestAccessibility::cleanup() { m_form.reset(); }

void TestAccessibility::windowIsAFrame()
{
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(m_window);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), m_window->windowTitle());
}

void TestAccessibility::labelsReadTheirText()
{
    QStringList valueFields;
    for (const FigureField& field : FigureFields)
        valueFields.append(QString::fromUtf16(field.name));
    for (const Control& control : WindowControls()) {
        if (control.kind != ControlKind::Label || valueFields.contains(control.name))
            continue;
        QAccessibleInterface* label = accessible(control.name);
        QVERIFY(label);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), control.text);
    }
}

void TestAccessibility::figureFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("Label5") << u"Label5"_s << u"標準着手金額（万円）"_s;
    QTest::newRow("Label11") << u"Label11"_s << u"最低着手金額（万円）"_s;
    QTest::newRow("Label15") << u"Label15"_s << u"最高着手金額（万円）"_s;
    QTest::newRow("Label6") << u"Label6"_s << u"標準報酬金額（万円）"_s;
    QTest::newRow("Label12") << u"Label12"_s << u"最低報酬金額（万円）"_s;
    QTest::newRow("Label16") << u"Label16"_s << u"最高報酬金額（万円）"_s;
}

void TestAccessibility::figureFields()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QAccessibleInterface* figure = accessible(field);
    QCOMPARE(figure->role(), QAccessible::StaticText);
    QCOMPARE(figure->text(QAccessible::Name), name);
    QCOMPARE(figure->text(QAccessible::Description), u"０"_s);
}

void TestAccessibility::figureValueFollowsCalculation()
{
    m_form->calculate(u"8000000"_s);
    // How the figure was made, ending in the figure.
    QCOMPARE(accessible(u"Label5"_s)->text(QAccessible::Description),
             u"8,000,000円 × 5% + 90,000円 = 490,000円 = 49万円 (300万円以上3,000万円未満)"_s);
    QCOMPARE(accessible(u"Label16"_s)->text(QAccessible::Description),
             u"(8,000,000円 × 10% + 180,000円) × 130% = 1,274,000円 = 127.4万円 (300万円以上3,000万円未満)"_s);
    QCOMPARE(accessible(u"Label5"_s)->text(QAccessible::Name), u"標準着手金額（万円）"_s);
    m_form->click(u"Command2"_s);
    QCOMPARE(accessible(u"Label5"_s)->text(QAccessible::Description), u"0"_s);
}

void TestAccessibility::inputAndButtons_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("Text1") << u"Text1"_s << int(QAccessible::EditableText) << u"経済的利益の金額"_s;
    QTest::newRow("Command1") << u"Command1"_s << int(QAccessible::Button) << u"計算する"_s;
    QTest::newRow("Command15") << u"Command15"_s << int(QAccessible::Button) << u"消費税10％ 加算計算する"_s;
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
