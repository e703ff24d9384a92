// The window on a real X server, with the clipboard it shares with other
// programs: amounts pasted from another client, and the result copied and
// read back by another client (xclip), as a mail or a spreadsheet gets it.
// Keys and clicks come through the X server (xdotool), so that they carry
// its time, as the clipboard's owner needs.
#include "form2fixture.h"
#include "modalhelper.h"
#include "window/amountfield.h"
#include "window/resultmenu.h"
#include "words/breakdown.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Generous: only a hung X server or client takes this long. The waits look
// every 10 ms (QTest::qWaitFor) rather than QTRY's 50: this is the longest
// test of make check. A wait before a QCOMPARE goes unchecked: the
// comparison says what stood there instead.
constexpr int Patience = 60000;
} // namespace

class TestClipboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pastedCandidates_data();
    void pastedCandidates();
    void pastedCellsRefused_data();
    void pastedCellsRefused();
    void copiedResult_data();
    void copiedResult();
    void selectionIsCopiedAsBefore();
    void noResultNoCopy_data();
    void noResultNoCopy();

private:
    void offer(const QString& text);
    QString read(const QString& target);
    void xdotool(const QStringList& arguments);
    void pressKeys(const QStringList& keys);
    void clickOnScreen(QWidget* widget, QPoint inside, int button);

    std::unique_ptr<Form2Fixture> m_form;
    QLineEdit* m_text1 = nullptr;
    QProcess m_owner; // another client holding the clipboard
};

void TestClipboard::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY2(!QStandardPaths::findExecutable(u"xclip"_s).isEmpty(), "xclip not found (install xclip)");
    QVERIFY2(!QStandardPaths::findExecutable(u"xdotool"_s).isEmpty(), "xdotool not found (install xdotool)");
}

void TestClipboard::init()
{
    // Each row stands alone: no menu of the row before is still open.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), Patience);
    m_form = std::make_unique<Form2Fixture>();
    m_form->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_form->window, Patience));
    m_text1 = m_form->text1();
    m_text1->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return m_text1->hasFocus(); }, Patience));
}

void TestClipboard::cleanup()
{
    m_form.reset();
    if (m_owner.state() != QProcess::NotRunning) {
        m_owner.kill();
        m_owner.waitForFinished(Patience);
    }
}

// Another client takes the clipboard with the text, and keeps it until it
// loses it or is stopped; back once this program sees the text there.
void TestClipboard::offer(const QString& text)
{
    m_owner.start(u"xclip"_s, {u"-quiet"_s, u"-selection"_s, u"clipboard"_s, u"-in"_s});
    QVERIFY(m_owner.waitForStarted(Patience));
    m_owner.write(text.toUtf8());
    m_owner.closeWriteChannel();
    (void)QTest::qWaitFor([&] { return QApplication::clipboard()->text() == text; }, Patience);
    QCOMPARE(QApplication::clipboard()->text(), text);
}

// What another client gets from the clipboard in the given form.
QString TestClipboard::read(const QString& target)
{
    QProcess reader;
    reader.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-out"_s, u"-target"_s, target});
    // This program answers the request from its event loop, so it must run meanwhile.
    const bool ended = QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, Patience);
    if (!ended) {
        reader.kill();
        reader.waitForFinished(Patience);
        return u"(xclip did not end)"_s;
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return u"(xclip failed: %1)"_s.arg(QString::fromUtf8(reader.readAllStandardError()));
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// Keys or clicks sent through the X server to the window with the focus, or
// under the pointer; back once they are sent, which is before they arrive.
void TestClipboard::xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, arguments);
    QVERIFY(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, Patience));
    QVERIFY2(xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0,
             xdotool.readAllStandardError().constData());
}

// With --delay 0: the server keeps the events in order, and xdotool's own
// pauses (12 ms a key, 100 ms after a click) only made the test slow.
void TestClipboard::pressKeys(const QStringList& keys) { xdotool(QStringList{u"key"_s, u"--delay"_s, u"0"_s} + keys); }

void TestClipboard::clickOnScreen(QWidget* widget, QPoint inside, int button)
{
    const QPoint at = widget->mapToGlobal(inside);
    xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"--delay"_s, u"0"_s,
             QString::number(button)});
}

void TestClipboard::pastedCandidates_data()
{
    QTest::addColumn<QString>("candidate");
    // What a Japanese input method offers for 8000000.
    QTest::newRow("full-width grouped") << u"８，０００，０００"_s;
    QTest::newRow("grouped") << u"8,000,000"_s;
    QTest::newRow("full-width man") << u"８００万"_s;
    QTest::newRow("man") << u"800万"_s;
    QTest::newRow("kanji") << u"八百万"_s;
    // As legal and accounting writing has it; a spreadsheet's cell ends in a line break.
    QTest::newRow("kin, yen") << u"金800万円"_s;
    QTest::newRow("formal man") << u"金八百萬円也"_s;
    QTest::newRow("ideographic commas") << u"8、000、000"_s;
    QTest::newRow("a spreadsheet's cell") << u"8000000\n"_s;
}

void TestClipboard::pastedCandidates()
{
    QFETCH(QString, candidate);
    offer(candidate);
    pressKeys({u"ctrl+a"_s, u"ctrl+v"_s});
    (void)QTest::qWaitFor([&] { return m_text1->text() == candidate; }, Patience);
    QCOMPARE(m_text1->text(), candidate);

    QTest::mouseClick(m_form->button(u"Command1"_s), Qt::LeftButton);
    QCOMPARE(m_form->figures(), (QStringList{u"49"_s, u"34.3"_s, u"63.7"_s, u"98"_s, u"68.6"_s, u"127.4"_s}));
    QTest::mouseClick(m_form->button(u"Command15"_s), Qt::LeftButton);
    QCOMPARE(m_form->figures(), (QStringList{u"53.9"_s, u"37.73"_s, u"70.07"_s, u"107.8"_s, u"75.46"_s, u"140.14"_s}));
}

void TestClipboard::pastedCellsRefused_data()
{
    QTest::addColumn<QString>("copied");
    QTest::newRow("two cells of a row") << u"8000000\t3000000\n"_s;
    QTest::newRow("two cells of a column") << u"8000000\n3000000\n"_s;
}

// Cells copied in another program are one amount or refused, never joined.
void TestClipboard::pastedCellsRefused()
{
    QFETCH(QString, copied);
    m_text1->setText(u"8000000"_s);
    offer(copied);
    QString message;
    const ModalRun run = RunAnsweringModals(
        [&] {
            pressKeys({u"ctrl+a"_s, u"ctrl+v"_s});
            (void)QTest::qWaitFor([&] { return !message.isEmpty(); }, Patience);
        },
        {[&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                message = box->text();
            PressKey(modal, Qt::Key_Return);
        }});
    QVERIFY(!run.forced);
    QCOMPARE(run.opened, 1);
    QCOMPARE(message, SeveralAmountsMessage);
    QCOMPARE(m_text1->text(), u"8000000"_s);
}

namespace {
enum class Route { KeysInAmountField, KeysOnButton, ContextMenu };
}

void TestClipboard::copiedResult_data()
{
    QTest::addColumn<Route>("route");
    QTest::newRow("Ctrl+C in the amount field") << Route::KeysInAmountField;
    QTest::newRow("Ctrl+C on a button") << Route::KeysOnButton;
    QTest::newRow("the context menu") << Route::ContextMenu;
}

void TestClipboard::copiedResult()
{
    QFETCH(Route, route);
    offer(u"before"_s);
    m_text1->setText(u"8,000,000"_s);
    QPushButton* withTax = m_form->button(u"Command15"_s);
    QTest::mouseClick(withTax, Qt::LeftButton);
    QCOMPARE(m_form->figures().first(), u"53.9"_s);

    switch (route) {
    case Route::KeysInAmountField:
        m_text1->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return m_text1->hasFocus(); }, Patience));
        QVERIFY(!m_text1->hasSelectedText());
        pressKeys({u"ctrl+c"_s});
        break;
    case Route::KeysOnButton:
        withTax->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return withTax->hasFocus(); }, Patience));
        pressKeys({u"ctrl+c"_s});
        break;
    case Route::ContextMenu: {
        QWidget* text = m_form->control(u"Label22"_s);
        clickOnScreen(text, text->rect().center(), 3);
        QMenu* menu = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return bool((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))); },
                                Patience));
        QVERIFY(QTest::qWaitForWindowExposed(menu, Patience));
        QAction* copy = Form2Fixture::menuItem(menu, CopyResultText);
        QVERIFY(copy && copy->isEnabled());
        clickOnScreen(menu, menu->actionGeometry(copy).center(), 1);
        break;
    }
    }
    QVERIFY(QTest::qWaitFor([&] { return QApplication::clipboard()->ownsClipboard(); }, Patience));

    // Lines for a mail, tabs for a spreadsheet's cells.
    QCOMPARE(read(u"UTF8_STRING"_s), u"経済的利益 8,000,000円\t消費税10%加算\n"
                                     "標準着手金額\t53.9\t万円\t539,000\n"
                                     "最低着手金額\t37.73\t万円\t377,300\n"
                                     "最高着手金額\t70.07\t万円\t700,700\n"
                                     "標準報酬金額\t107.8\t万円\t1,078,000\n"
                                     "最低報酬金額\t75.46\t万円\t754,600\n"
                                     "最高報酬金額\t140.14\t万円\t1,401,400"_s);
    // A table for a word processor.
    const QString html = read(u"text/html"_s);
    QVERIFY2(html.contains(u"<table>"_s), qPrintable(html));
    QVERIFY2(html.contains(u"<tr><td>最低報酬金額</td><td align=\"right\">75.46</td><td>万円</td>"
                           "<td align=\"right\">754,600</td></tr>"_s),
             qPrintable(html));
    QCOMPARE(html.count(u"<tr>"_s), 7);
}

void TestClipboard::selectionIsCopiedAsBefore()
{
    m_text1->setText(u"8000000"_s);
    QTest::mouseClick(m_form->button(u"Command1"_s), Qt::LeftButton);
    m_text1->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return m_text1->hasFocus(); }, Patience));
    offer(u"before"_s);
    m_text1->setSelection(0, 3);
    pressKeys({u"ctrl+c"_s});
    QVERIFY(QTest::qWaitFor([&] { return QApplication::clipboard()->ownsClipboard(); }, Patience));
    QCOMPARE(read(u"UTF8_STRING"_s), u"800"_s);
}

namespace {
enum class Blank { Fresh, Cleared, Refused };
}

void TestClipboard::noResultNoCopy_data()
{
    QTest::addColumn<Blank>("blank");
    QTest::newRow("before any calculation") << Blank::Fresh;
    QTest::newRow("after clearing") << Blank::Cleared;
    QTest::newRow("after a refused amount") << Blank::Refused;
}

// With no result on show, Ctrl+C and the menu leave the other client's text.
void TestClipboard::noResultNoCopy()
{
    QFETCH(Blank, blank);
    if (blank != Blank::Fresh) {
        m_text1->setText(u"8000000"_s);
        QTest::mouseClick(m_form->button(u"Command1"_s), Qt::LeftButton);
    }
    if (blank == Blank::Cleared)
        QTest::mouseClick(m_form->button(u"Command2"_s), Qt::LeftButton);
    if (blank == Blank::Refused) {
        m_text1->setText(u"1e400"_s);
        const ModalRun run
            = RunAnsweringModals([&] { QTest::mouseClick(m_form->button(u"Command1"_s), Qt::LeftButton); },
                                 {[](QWidget* box) { PressKey(box, Qt::Key_Return); }});
        QCOMPARE(run.opened, 1);
        QVERIFY(!run.forced);
        QCOMPARE(m_form->figures(), QStringList(6, QString()));
        // With no window manager, nothing gives the window back its focus.
        m_form->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_form->window, Patience));
    }
    offer(u"before"_s);

    m_text1->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return m_text1->hasFocus(); }, Patience));
    m_text1->end(false);
    // The x after Ctrl+C shows once both keys have arrived.
    const QString typed = m_text1->text() + u"x"_s;
    pressKeys({u"ctrl+c"_s, u"x"_s});
    (void)QTest::qWaitFor([&] { return m_text1->text() == typed; }, Patience);
    QCOMPARE(m_text1->text(), typed);
    QVERIFY(!QApplication::clipboard()->ownsClipboard());

    QWidget* figure = m_form->control(u"Label5"_s);
    clickOnScreen(figure, figure->rect().center(), 3);
    QMenu* menu = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return bool((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))); },
                            Patience));
    // The result's three items, none offered; the estimate after them stays.
    QCOMPARE(menu->actions().size(), 5);
    for (QAction* item : menu->actions().first(3))
        QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
    // Closed as a user closes a menu of nothing to choose, with a click
    // beside it (on the window's corner). Closed in code, or with Escape,
    // it leaves Qt 6.8 opening no menu at the next window's right click.
    clickOnScreen(&m_form->window, {4, 4}, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), Patience);
    QCOMPARE(read(u"UTF8_STRING"_s), u"before"_s);
}

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
