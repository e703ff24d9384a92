// The window's own commands: calculate, calculate with tax, clear, and the
// error report for what a handler cannot do.
#include "calc/fees.h"
#include "form2fixture.h"
#include "modalhelper.h"
#include "printingmain.h"
#include "window/errorreport.h"
#include "window/printwindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Qt Test runs each private slot as a test, and feeds a slot from the rows of the slot with the
// same name plus _data. Helpers stay outside the slots section, or they would be run as tests too.
// Commands are reached by button name through the fixture, and results are read back as the six
// strings of figures().
class TestCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void calculate_data();
    void calculate();
    void freshWindowShowsFullWidthZeros();
    void clearWritesAsciiZeros();
    void editingAfterCalculatingLeavesFigures();
    void commaLocaleSeparator();
    void amountOutOfRangeIsReported();
    void unreadAmountIsReported_data();
    void unreadAmountIsReported();
    void printWithoutServerIsReported();
    void errorsAreReportedInJapanese_data();
    void errorsAreReportedInJapanese();
    void keysClickTheFocusedButton_data();
    void keysClickTheFocusedButton();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();

private:
    QStringList figures() const { return m_form->figures(); }
    void click(const QString& button) { m_form->click(button); }
    // Clicks a button whose handler opens one modal box; returns the box's
    // title and text, and closes it. Any other number of boxes shows in the title.
    std::pair<QString, QString> clickExpectingBox(const QString& button);

    // Owns the window. The two raw pointers below point into it, so they hold only from init()
    // until cleanup() resets this.
    std::unique_ptr<Form2Fixture> m_form;
    Form2* m_window = nullptr;
    QLineEdit* m_text1 = nullptr;
};

// Runs before each test function and again before each data row, so no row sees the amount or
// figures left by another. If the QVERIFY here fails, Qt Test skips the test function, which
// therefore never meets null pointers.
void TestCommands::init()
{
    // The expected figures are written with a decimal point, so the locale is fixed here rather
    // than taken from the machine.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    m_form = std::make_unique<Form2Fixture>();
    QVERIFY(m_form->exposed());
    m_window = &m_form->window;
    m_text1 = m_form->text1();
}

void TestCommands::cleanup()
{
    m_form.reset();
    // The default locale belongs to the whole process, so it is put back once the window is gone.
    QLocale::setDefault(QLocale::c());
}

std::pair<QString, QString> TestCommands::clickExpectingBox(const QString& button)
{
    std::pair<QString, QString> seen;
    // The click does not return while a modal box is open, so the answer is handed over beforehand
    // as a callback. A QVERIFY that fails inside it leaves only the callback, not the test.
    const ModalRun run = RunAnsweringModals([&] { click(button); }, {[&](QWidget* modal) {
                                                auto* box = qobject_cast<QMessageBox*>(modal);
                                                QVERIFY(box);
                                                seen = {box->windowTitle(), box->text()};
                                                box->button(QMessageBox::Ok)->click();
                                            }});
    // A wrong count replaces whatever was seen, so the caller's title comparison fails and prints
    // the reason: with no box at all the title begins "(0 boxes".
    if (run.opened != 1 || run.forced)
        seen = {u"(%1 boxes, forced: %2)"_s.arg(run.opened).arg(run.forced), QString()};
    return seen;
}

void TestCommands::calculate_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("design-time 0") << u"0"_s << u"Command1"_s << QStringList(6, u"0"_s);
    // The six figures hang together: 49 × 0.7 = 34.3 and 49 × 1.3 = 63.7, and the last three are
    // double the first three.
    QTest::newRow("8000000") << u"8000000"_s << u"Command1"_s
                             << QStringList{u"49"_s, u"34.3"_s, u"63.7"_s, u"98"_s, u"68.6"_s, u"127.4"_s};
    // Command15 gives each figure of the row above times 1.1: 49 becomes 53.9 and 127.4 becomes
    // 140.14.
    QTest::newRow("8000000 with tax") << u"8000000"_s << u"Command15"_s
                                      << QStringList{u"53.9"_s,  u"37.73"_s, u"70.07"_s,
                                                     u"107.8"_s, u"75.46"_s, u"140.14"_s};
    QTest::newRow("commas between digit groups")
        << u"300,000"_s << u"Command1"_s << QStringList{u"2.4"_s, u"1.68"_s, u"3.12"_s, u"4.8"_s, u"3.36"_s, u"6.24"_s};
    // Reading stops at the comma, leaving 300. The first figure is thus a thousandth of that for
    // 300,000: 0.0024 against 2.4.
    QTest::newRow("a comma not between groups ends the number")
        << u"300,00"_s << u"Command1"_s
        << QStringList{u"0.0024"_s, u"0.00168"_s, u"0.00312"_s, u"0.0048"_s, u"0.00336"_s, u"0.00624"_s};
    QTest::newRow("blanks between digits") << u" 3 000 000 "_s << u"Command1"_s
                                           << QStringList{u"24"_s, u"16.8"_s, u"31.2"_s, u"48"_s, u"33.6"_s, u"62.4"_s};
    // The sign is carried through to all six figures; a negative amount is neither refused nor
    // taken as zero.
    QTest::newRow("negative with tax") << u"-1000000"_s << u"Command15"_s
                                       << QStringList{u"-8.8"_s,  u"-6.16"_s,  u"-11.44"_s,
                                                      u"-17.6"_s, u"-12.32"_s, u"-22.88"_s};
    // Text with no number in it counts as 0 and opens no box, unlike the partly read amounts in
    // unreadAmountIsReported_data().
    QTest::newRow("text only") << u"abc"_s << u"Command1"_s << QStringList(6, u"0"_s);
}

void TestCommands::calculate()
{
    QFETCH(QString, amount);
    QFETCH(QString, button);
    QFETCH(QStringList, shown);
    m_text1->setText(amount);
    // Taken before the click, so that the last check shows that calculating leaves the focus where
    // it was.
    QWidget* focused = QApplication::focusWidget();
    click(button);
    QCOMPARE(figures(), shown);
    QCOMPARE(m_text1->text(), amount); // not reformatted
    QCOMPARE(QApplication::focusWidget(), focused);
}

void TestCommands::freshWindowShowsFullWidthZeros()
{
    QCOMPARE(m_text1->text(), u"0"_s);
    // These are the full-width digit U+FF10, not ASCII 0. The two look alike but compare unequal,
    // and calculating or clearing writes the ASCII one.
    QCOMPARE(figures(), QStringList(6, u"０"_s));
}

void TestCommands::clearWritesAsciiZeros()
{
    m_text1->setText(u"8000000"_s);
    // Calculating first gives the clear something to remove; on a fresh window the amount would be
    // 0 already.
    click(u"Command15"_s);
    click(u"Command2"_s);
    QCOMPARE(m_text1->text(), u"0"_s);
    QCOMPARE(figures(), QStringList(6, u"0"_s));
    click(u"Command1"_s);
    QCOMPARE(figures(), QStringList(6, u"0"_s));
}

void TestCommands::editingAfterCalculatingLeavesFigures()
{
    m_text1->setText(u"8000000"_s);
    click(u"Command1"_s);
    const QStringList shown = figures();
    // setText() leaves the cursor at the end, so the typed digits are appended. The figures then
    // belong to the earlier amount until the next calculation.
    QTest::keyClicks(m_text1, u"123"_s);
    QCOMPARE(m_text1->text(), u"8000000123"_s);
    QCOMPARE(figures(), shown);
}

void TestCommands::commaLocaleSeparator()
{
    // Changed after the window was built, so the test also shows that the separator is not fixed
    // at construction.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_text1->setText(u"8000000"_s);
    click(u"Command1"_s);
    // The extra parentheses keep the commas inside the braces from being taken as separate
    // arguments of the macro.
    QCOMPARE(figures(), (QStringList{u"49"_s, u"34,3"_s, u"63,7"_s, u"98"_s, u"68,6"_s, u"127,4"_s}));
}

void TestCommands::amountOutOfRangeIsReported()
{
    m_text1->setText(u"8000000"_s);
    click(u"Command1"_s);
    const QStringList before = figures();
    // A double ends near 1.8e308, so 1e400 does not fit in either sign. In the third, 1e308 fits
    // by itself, and only multiplying by 万 (10,000) takes it past the end.
    for (const QString& amount : {u"1e400"_s, u"-1e400"_s, u"1e308万"_s}) {
        m_text1->setText(amount);
        const auto [title, message] = clickExpectingBox(u"Command15"_s);
        QCOMPARE(title, ErrorReportTitle);
        QCOMPARE(message, AmountOutOfRangeText);
        // No figures of another amount stay beside the refused one.
        QCOMPARE(figures(), QStringList(6, QString()));
        QCOMPARE(m_text1->text(), amount);
    }
    QVERIFY(m_window->isVisible());
    m_text1->setText(u"8000000"_s);
    click(u"Command1"_s);
    // A refusal leaves nothing behind: the first amount gives the same figures again.
    QCOMPARE(figures(), before);
}

void TestCommands::unreadAmountIsReported_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // 3千万 is read, but 5百万 brings in 万 a second time, so the message quotes the whole amount and
    // then the part left over.
    QTest::newRow("a part left unread") << u"3千万5百万"_s << u"Command1"_s
                                        << u"「3千万5百万」の「5百万」を金額として読み取れません。"_s;
    // 2万5 could mean 25,000 or 20,005. It is refused rather than guessed, and the message offers a
    // spelling for each.
    QTest::newRow("one digit after a unit, with tax")
        << u"2万5"_s << u"Command15"_s
        << u"「2万5」の「5」がどの位の数か分からないため、金額として読み取れません。「2万5千」や「2万5円」のように書いて下さい。"_s;
}

// A written amount that is not read whole is said, quoted, and shows no
// figures: the figures of a part of it would look right.
void TestCommands::unreadAmountIsReported()
{
    QFETCH(QString, amount);
    QFETCH(QString, button);
    QFETCH(QString, message);
    // Fills the figures first, so that finding them empty later proves the refusal blanked them.
    m_text1->setText(u"8000000"_s);
    click(u"Command1"_s);
    m_text1->setText(amount);
    const auto [title, shown] = clickExpectingBox(button);
    QCOMPARE(title, ErrorReportTitle);
    QCOMPARE(shown, message);
    QCOMPARE(figures(), QStringList(6, QString()));
    QCOMPARE(m_text1->text(), amount);
}

void TestCommands::printWithoutServerIsReported()
{
    // A print server that is not there: said as such, not as a missing printer.
    qputenv("CUPS_SERVER", QByteArray(QDir::tempPath().toUtf8() + "/no-such-cups-server.sock"));
    m_text1->setText(u"8000000"_s);
    click(u"Command1"_s);
    const QStringList before = figures();
    const auto [title, message] = clickExpectingBox(u"Command4"_s);
    QCOMPARE(title, ErrorReportTitle);
    // Only the opening sentence is compared; the text after it may vary.
    QVERIFY2(message.startsWith(u"印刷サーバーに接続できません。"_s), qPrintable(message));
    QVERIFY(m_form->button(u"Command4"_s)->isVisible());
    // Unlike a refused amount, a failed print keeps the figures, since they still match the amount
    // shown.
    QCOMPARE(figures(), before);
}

void TestCommands::errorsAreReportedInJapanese_data()
{
    QTest::addColumn<std::function<void()>>("handler");
    QTest::addColumn<QString>("message");
    // The lambda is wrapped explicitly because a data row accepts only the column's exact type. A
    // print error's own text reaches the user unchanged.
    QTest::newRow("a print error") << std::function<void()>([] { throw PrintError(u"プリンタ「x」"_s); })
                                   << u"プリンタ「x」"_s;
    QTest::newRow("no figures") << std::function<void()>([] { throw FeeArithmeticError(HUGE_VAL); })
                                << AmountOutOfRangeText;
    // The exception's own "x" must not appear; the general sentence stands in for it.
    QTest::newRow("a library's error") << std::function<void()>([] { throw std::logic_error("x"); })
                                       << UnexpectedErrorText;
    // An int is not a std::exception, so this row needs a handler that catches everything.
    QTest::newRow("anything else") << std::function<void()>([] { throw 42; }) << UnexpectedErrorText;
}

// Whatever escapes a handler, the box has a sentence the user can read.
void TestCommands::errorsAreReportedInJapanese()
{
    QFETCH(std::function<void()>, handler);
    QFETCH(QString, message);
    QString shown;
    const ModalRun run = RunAnsweringModals([&] { RunReportingErrors(m_window, handler); }, {[&](QWidget* modal) {
                                                auto* box = qobject_cast<QMessageBox*>(modal);
                                                QVERIFY(box);
                                                shown = box->text();
                                                box->button(QMessageBox::Ok)->click();
                                            }});
    QCOMPARE(run.opened, 1);
    QCOMPARE(shown, message);
    // The comparison above would also pass if the expected constant were itself empty; this rules
    // that out.
    QVERIFY(!shown.isEmpty());
}

void TestCommands::keysClickTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Three keys on two buttons make six rows, named like "Space on Command1". Keypad Enter has
    // its own key code and modifier, so Return does not cover it.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier},
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
    };
    for (const QString& button : {u"Command1"_s, u"Command5"_s})
        for (const auto& key : keys)
            QTest::addRow("%s on %s", key.name, qPrintable(button)) << button << key.key << key.modifiers;
}

// Tabbed to and pressed as a keyboard user would: the calculate button shows
// the figures, the guidance button its box, exactly once.
void TestCommands::keysClickTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    m_text1->setText(u"8000000"_s);
    auto* target = m_form->button(button);
    // Focus and key events depend on the window being active, which the window system grants in
    // its own time.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_window; }, 30000));
    // Stops at the target, or when nothing has the focus, in which case the comparison below
    // fails.
    while (QApplication::focusWidget() != target && QApplication::focusWidget())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);

    int clicks = 0;
    // Counts the signal itself, because a key handled twice would leave the same figures and go
    // unnoticed.
    connect(target, &QPushButton::clicked, this, [&] { ++clicks; });
    QString title;
    const ModalRun run
        = RunAnsweringModals([&] { QTest::keyClick(target, Qt::Key(key), modifiers); }, {[&](QWidget* modal) {
                                 title = modal->windowTitle();
                                 qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
                             }});
    QCOMPARE(clicks, 1);
    if (button == u"Command1")
        QCOMPARE(figures().first(), u"49"_s);
    else
        QCOMPARE(title, u"多種多様な計算の一例です"_s);
    // Calculating must open no box, so for Command1 the callback never runs and the title stays
    // empty.
    QCOMPARE(run.opened, button == u"Command1" ? 0 : 1);
}

void TestCommands::closingEndsTheProgram_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Command3") << true;
    QTest::newRow("the window's close control") << false;
}

void TestCommands::closingEndsTheProgram()
{
    QFETCH(bool, byButton);
    m_text1->setText(u"8000000"_s);
    click(u"Command1"_s);
    // Queued to fire once exec() is running, since a request to quit made before the loop starts
    // has no effect. The captured locals stay alive because exec() returns within this function.
    QTimer::singleShot(0, m_window, [&] {
        if (byButton)
            click(u"Command3"_s);
        else
            m_window->close();
    });
    // The application's event loop ends, with no question asked (a box would hang here).
    QTimer watchdog;
    // If nothing ends the loop within 20 seconds it exits with 99, so a hang becomes a failed
    // comparison with 0.
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(99); });
    watchdog.start(20000);
    QCOMPARE(QApplication::exec(), 0);
}

FEE_PRINTING_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
