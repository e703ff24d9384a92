// The result as it leaves the window: the window's context menu and what it
// offers when, the copied figure, the fields' tooltips and the breakdown box.
#include "form2fixture.h"
#include "modalhelper.h"
#include "window/resultmenu.h"
#include "words/breakdown.h"
#include "words/estimatewords.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Histories a window can have before its menu is opened. bringTo() replays them on a new window,
// so that an empty window, a cleared one and one that refused an amount are told apart although
// none of them shows a figure.
enum class State { Fresh, Calculated, Cleared, Refused };
}

class TestResultMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void offered_data();
    void offered();
    void copyFigure_data();
    void copyFigure();
    void copyIsOfTheShownResult();
    void tooltips_data();
    void tooltips();
    void breakdownBox();
    void keyboardMenu_data();
    void keyboardMenu();
    void copyEachFigureByKeyboard();
    void breakdownReadByLine();

private:
    void bringTo(State state);
    void openByKey(QWidget* focused, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    QMenu* menuByKeyOn(const QString& button);

    // Held only from init() to cleanup(), so no row sees the figures or text left by another.
    std::unique_ptr<Form2Fixture> m_form;
};

void TestResultMenu::init()
{
    m_form = std::make_unique<Form2Fixture>();
    m_form->window.activateWindow();
    // Ctrl+C reaches the menu's action as a shortcut only while its window is active, so the tests
    // that press it depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&m_form->window));
    // A known text that no copy here produces: offered() takes any other clipboard text as proof
    // that Ctrl+C copied something.
    QApplication::clipboard()->setText(u"before"_s);
}

void TestResultMenu::cleanup()
{
    m_form.reset();
    QApplication::clipboard()->clear();
}

void TestResultMenu::bringTo(State state)
{
    switch (state) {
    case State::Fresh:
        break;
    case State::Calculated:
        m_form->calculate(u"8000000"_s);
        break;
    case State::Cleared:
        // Calculated first, so that the click on Command2 has figures to remove and the row
        // differs from Fresh.
        m_form->calculate(u"8000000"_s);
        m_form->click(u"Command2"_s);
        break;
    case State::Refused: {
        // Starts from a good result: the six empty figures checked below then come from the
        // refusal and not from a window that never calculated.
        m_form->calculate(u"8000000"_s);
        // 1e400 is beyond the range of a double, which ends near 1.8e308. The refusal opens a
        // modal box, which has to be answered from within the run by Return.
        const ModalRun run = RunAnsweringModals([&] { m_form->calculate(u"1e400"_s); },
                                                {[](QWidget* box) { PressKey(box, Qt::Key_Return); }});
        QCOMPARE(run.opened, 1);
        QCOMPARE(m_form->figures(), QStringList(6, QString()));
        break;
    }
    }
}

// The Menu key reaches a widget as the X platform turns it into a request at
// the focus; Shift+F10 as a key through the window.
void TestResultMenu::openByKey(QWidget* focused, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Menu) {
        const QPoint at = focused->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at), modifiers);
        QApplication::sendEvent(focused, &request);
    } else {
        QTest::keyClick(m_form->window.windowHandle(), key, modifiers);
    }
}

// The menu the Menu key opens on the button; null when none shows.
QMenu* TestResultMenu::menuByKeyOn(const QString& button)
{
    QWidget* focused = m_form->control(button);
    focused->setFocus();
    if (!QTest::qWaitFor([&] { return focused->hasFocus(); }))
        return nullptr;
    openByKey(focused, Qt::Key_Menu);
    QMenu* menu = nullptr;
    return QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }) ? menu
                                                                                                             : nullptr;
}

void TestResultMenu::offered_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("place");
    // この金額をコピー, 結果をコピー, 計算の内訳
    QTest::addColumn<QList<bool>>("enabled");

    // On a figure, この金額をコピー copies that figure; elsewhere it is the
    // submenu of all six.
    const QList<bool> nothing{false, false, false};
    const QList<bool> everything{true, true, true};
    QTest::newRow("fresh, on a figure") << State::Fresh << u"Label11"_s << nothing;
    QTest::newRow("fresh, on a text") << State::Fresh << u"Label22"_s << nothing;
    QTest::newRow("calculated, on a figure") << State::Calculated << u"Label11"_s << everything;
    QTest::newRow("calculated, on its heading") << State::Calculated << u"Label9"_s << everything;
    QTest::newRow("calculated, on a button") << State::Calculated << u"Command14"_s << everything;
    QTest::newRow("calculated, on the headline") << State::Calculated << u"Label1"_s << everything;
    QTest::newRow("cleared, on a figure") << State::Cleared << u"Label16"_s << nothing;
    QTest::newRow("refused, on a figure") << State::Refused << u"Label5"_s << nothing;
    QTest::newRow("refused, on a text") << State::Refused << u"Label22"_s << nothing;
}

void TestResultMenu::offered()
{
    QFETCH(State, state);
    QFETCH(QString, place);
    QFETCH(QList<bool>, enabled);
    bringTo(state);

    QWidget* at = m_form->control(place);
    QVERIFY(at);
    // The headline shows only where nothing stands above it.
    const QPoint inside = place == u"Label1"_s ? at->mapFrom(&m_form->window, QPoint(300, 20)) : QPoint();
    QCOMPARE(m_form->window.childAt(at->mapTo(&m_form->window, inside.isNull() ? at->rect().center() : inside)), at);
    QMenu* menu = m_form->openWindowMenu(at, inside);

    QVERIFY(menu);
    // The result's three items, then, apart, the estimate, offered always.
    QCOMPARE(menu->actions().size(), 5);
    QVERIFY(menu->actions()[3]->isSeparator());
    QVERIFY(menu->actions()[4]->text().startsWith(QString::fromUtf8(EstimateMenuWord.data(), EstimateMenuWord.size())));
    QVERIFY(menu->actions()[4]->isEnabled());
    QCOMPARE((QList<bool>{Form2Fixture::menuItem(menu, CopyFigureText)->isEnabled(),
                          Form2Fixture::menuItem(menu, CopyResultText)->isEnabled(),
                          Form2Fixture::menuItem(menu, BreakdownTitle)->isEnabled()}),
             enabled);
    // Ctrl+C, the copy item's keys, is offered when the item is, and named
    // with it, where screen readers look.
    QAction* copyResult = Form2Fixture::menuItem(menu, CopyResultText);
    QCOMPARE(QAccessible::queryAccessibleInterface(menu)
                 ->child(int(menu->actions().indexOf(copyResult)))
                 ->text(QAccessible::Name),
             CopyResultText + u'\t' + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    menu->close();
    QTest::keyClick(m_form->text1(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text() != u"before"_s, enabled[1]);
}

void TestResultMenu::copyFigure_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("copied");

    QTest::newRow("standard retainer") << u"8000000"_s << u"Command1"_s << u"Label5"_s << u"49"_s;
    // The amount is typed in units of 10,000, so 800万 is 8,000,000. Command15 adds the 10% tax:
    // 68.6 × 1.1 = 75.46. The copy is the bare number, without the 万円 of the tooltips.
    QTest::newRow("minimum success fee with tax") << u"800万"_s << u"Command15"_s << u"Label12"_s << u"75.46"_s;
    // The whole figure, not the shorter text a narrow field shows.
    QTest::newRow("longer than its field")
        << u"1234567.891234"_s << u"Command15"_s << u"Label11"_s << u"7.60493821000144"_s;
}

void TestResultMenu::copyFigure()
{
    QFETCH(QString, amount);
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, copied);
    m_form->calculate(amount, button);

    QMenu* menu = m_form->openWindowMenu(m_form->control(field));
    QVERIFY(menu);
    QAction* copyFigure = Form2Fixture::menuItem(menu, CopyFigureText);
    QVERIFY(copyFigure && copyFigure->isEnabled());
    QVERIFY(Form2Fixture::choose(menu, copyFigure));
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

// Typing after a calculation changes no figure, so the copy is still of the
// amount those figures were computed from.
void TestResultMenu::copyIsOfTheShownResult()
{
    m_form->calculate(u"8000000"_s, u"Command15"_s);
    m_form->text1()->setText(u"1"_s);
    QTest::keyClick(m_form->text1(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied && copied->hasHtml());
    // The expected text is built from the amount calculated, not the 1 now in the field; true goes
    // with Command15, whose figures include the tax.
    QCOMPARE(copied->text(), QString::fromStdString(ResultText(ReadAmount(u"8000000"), true)));
    QVERIFY(copied->html().contains(u"経済的利益 8,000,000円"_s));
}

void TestResultMenu::tooltips_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("standard retainer with tax")
        << u"8,000,000"_s << u"Command15"_s << u"Label5"_s
        << u"53.9万円\n8,000,000円 × 5% + 90,000円 = 490,000円 = 49万円 × 1.1 (消費税10%) = 53.9万円 (300万円以上3,000万円未満)"_s;
    // 1,000,000 × 8% gives 8万, under the minimum of 10万. The figure stays at 8 and the third line
    // only notes the minimum.
    QTest::newRow("below the noted minimum")
        << u"100万"_s << u"Command1"_s << u"Label5"_s
        << u"8万円\n1,000,000円 × 8% = 80,000円 = 8万円 (300万円未満)\n但し、最低額は10万円（計算額8万円はこれを下回ります）"_s;
    QTest::newRow("the whole figure first")
        << u"1234567.891234"_s << u"Command15"_s << u"Label11"_s
        << u"7.60493821000144万円\n1,234,567.891234円 × 8% × 70% = 69,135.801909104円 = 6.9135801909104万円"
           " × 1.1 (消費税10%) = 7.60493821000144万円 (300万円未満)"_s;
}

void TestResultMenu::tooltips()
{
    QFETCH(QString, amount);
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, tooltip);
    m_form->calculate(amount, button);
    QCOMPARE(m_form->control(field)->toolTip(), tooltip);
    // Clearing must take the tooltips away with the figures, or they would explain a result no
    // longer shown.
    m_form->click(u"Command2"_s);
    QCOMPARE(m_form->control(field)->toolTip(), QString());
}

void TestResultMenu::breakdownBox()
{
    const QString typed = u"1億2,345万6,789円"_s;
    m_form->calculate(typed, u"Command15"_s);
    QMenu* menu = m_form->openWindowMenu(m_form->control(u"Label22"_s));
    QVERIFY(menu);

    QString title;
    QString shown;
    const ModalRun run = RunAnsweringModals(
        [&] { QVERIFY(Form2Fixture::choose(menu, Form2Fixture::menuItem(menu, BreakdownTitle))); }, {[&](QWidget* box) {
            title = box->windowTitle();
            auto* text = box->findChild<QPlainTextEdit*>(u"breakdown"_s);
            QVERIFY(text && text->isReadOnly());
            shown = text->toPlainText();
            // Each step stands on one line, never broken inside a figure or a band.
            for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
                QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
            // Copied from the box as from any text.
            QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
            PressKey(box, Qt::Key_Escape);
        }});
    QCOMPARE(run.opened, 1);
    QVERIFY(!run.forced);
    QCOMPARE(title, u"計算の内訳"_s);
    QCOMPARE(shown.section(u'\n', 0, 4),
             u"入力された金額: 1億2,345万6,789円\n読み取った金額: 123,456,789円\n段階: 3,000万円以上3億円未満\n"
             "消費税10%加算\n"_s);
    QCOMPARE(shown.count(u'\n'), 10); // the six breakdowns follow
    QCOMPARE(QApplication::clipboard()->text(), shown);
}

// The keys that open a context menu, where the focus is: the menu comes with
// its first enabled item current, and over the amount field the result's
// items follow the edit menu.
void TestResultMenu::keyboardMenu_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    const int menuKey = Qt::Key_Menu;
    const int f10 = Qt::Key_F10;
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift(Qt::ShiftModifier);
    QTest::newRow("Menu key on 計算する") << State::Calculated << u"Command1"_s << menuKey << none;
    QTest::newRow("Shift+F10 on 計算する") << State::Calculated << u"Command1"_s << f10 << shift;
    QTest::newRow("Menu key, no result yet") << State::Fresh << u"Command1"_s << menuKey << none;
    QTest::newRow("Menu key in the amount field") << State::Calculated << u"Text1"_s << menuKey << none;
    QTest::newRow("Shift+F10 in the amount field") << State::Calculated << u"Text1"_s << f10 << shift;
}

void TestResultMenu::keyboardMenu()
{
    QFETCH(State, state);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    bringTo(state);
    QWidget* focused = m_form->control(focus);
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());

    openByKey(focused, Qt::Key(key), modifiers);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QAction* copyResult = Form2Fixture::menuItem(menu, CopyResultText);
    QVERIFY(copyResult);
    QCOMPARE(copyResult->isEnabled(), state == State::Calculated);
    // Its first enabled item is current; with none enabled, its first.
    const QList<QAction*> items = menu->actions();
    const auto first
        = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->isEnabled() && !a->isSeparator(); });
    QCOMPARE(menu->activeAction(), first != items.end() ? *first : items.first());
    if (focus == u"Text1"_s) // the edit menu, then the result's items
        QVERIFY(items.indexOf(copyResult) > items.indexOf(first != items.end() ? *first : items.first()));
    else if (state == State::Calculated)
        QCOMPARE(menu->activeAction(), copyResult);
    menu->close();
}

// この金額をコピー's submenu names each figure by heading and value, and the
// keyboard copies any one of them.
void TestResultMenu::copyEachFigureByKeyboard()
{
    m_form->calculate(u"8000000"_s, u"Command15"_s);
    QMenu* menu = menuByKeyOn(u"Command15"_s);
    QVERIFY(menu);
    QAction* figures = Form2Fixture::menuItem(menu, CopyFigureText);
    QVERIFY(figures && figures->menu());
    QStringList names;
    for (QAction* item : figures->menu()->actions())
        names << item->text();
    QCOMPARE(names,
             (QStringList{u"標準着手金額 53.9万円"_s, u"最低着手金額 37.73万円"_s, u"最高着手金額 70.07万円"_s,
                          u"標準報酬金額 107.8万円"_s, u"最低報酬金額 75.46万円"_s, u"最高報酬金額 140.14万円"_s}));

    // Down to the submenu, right into it, down to the fourth figure, Return.
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), figures);
    QTest::keyClick(menu, Qt::Key_Right);
    QTRY_VERIFY(QApplication::activePopupWidget() == figures->menu());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(figures->menu(), Qt::Key_Down);
    QCOMPARE(figures->menu()->activeAction()->text(), u"標準報酬金額 107.8万円"_s);
    QTest::keyClick(figures->menu(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::clipboard()->text(), u"107.8"_s);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

// The breakdown box has a caret: Down moves it line by line, as a screen
// reader follows it.
void TestResultMenu::breakdownReadByLine()
{
    m_form->calculate(u"8000000"_s);
    QMenu* menu = menuByKeyOn(u"Command1"_s);
    QVERIFY(menu);

    QStringList lines;
    const ModalRun run = RunAnsweringModals(
        [&] {
            // 計算の内訳 is the last of the result's items, before the estimate:
            // Up from the first wraps to the estimate, Up again to it.
            QTest::keyClick(menu, Qt::Key_Up);
            QTest::keyClick(menu, Qt::Key_Up);
            QTest::keyClick(menu, Qt::Key_Return);
        },
        {[&](QWidget* box) {
            auto* text = box->findChild<QPlainTextEdit*>(u"breakdown"_s);
            QVERIFY(text && text->hasFocus());
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(text, Qt::Key_Down);
                lines << text->textCursor().block().text();
            }
            PressKey(box, Qt::Key_Escape);
        }});
    QCOMPARE(run.opened, 1);
    QCOMPARE(lines,
             (QStringList{u"読み取った金額: 8,000,000円"_s, u"段階: 300万円以上3,000万円未満"_s, u"消費税なし"_s}));
}

QTEST_MAIN(TestResultMenu)
#include "tst_resultmenu.moc"
