// Long text into the amount field by the ways a user brings it: Ctrl+V, the
// field's context menu, a drop and an input method. Up to the limit it is
// kept whole; beyond it the edit is refused whole and a box says why. So is
// text that would not be read as it shows: bidirectional controls, several
// lines or cells. A drop from another program that is refused leaves that
// program its text.
#include "form2fixture.h"
#include "modalhelper.h"
#include "window/amountfield.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Route { CtrlV, ContextMenu, Drop, InputMethod };

constexpr std::pair<const char*, Route> Routes[] = {
    {"Ctrl+V", Route::CtrlV},
    {"context menu", Route::ContextMenu},
    {"drop", Route::Drop},
    {"input method", Route::InputMethod},
};

constexpr int Limit = AmountField::MaximumLength;

QString Digits(qsizetype characters) { return u"1234567890"_s.repeated(characters / 10 + 1).left(characters); }

// The X server's own pointer, moved and pressed as a user's hand would.
void FakeInput(xcb_connection_t* connection, uint8_t type, uint8_t button, QPoint at = {})
{
    xcb_test_fake_input(connection, type, button, XCB_CURRENT_TIME, XCB_NONE, int16_t(at.x()), int16_t(at.y()), 0);
    xcb_flush(connection);
}

// The next line the other program prints; empty if it ends first.
QString NextLine(QProcess& program)
{
    (void)QTest::qWaitFor([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 60000);
    return QString::fromUtf8(program.readLine()).trimmed();
}

// The drag events a widget is told of, in order.
class DragEvents : public QObject
{
public:
    explicit DragEvents(QWidget* widget) { widget->installEventFilter(this); }
    QList<QEvent::Type> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() >= QEvent::DragEnter && event->type() <= QEvent::Drop)
            seen.append(event->type());
        return false;
    }
};

} // namespace

class TestPaste : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void longText_data();
    void longText();
    void calculationAfterLongPaste_data();
    void calculationAfterLongPaste();
    void notReadAsShown_data();
    void notReadAsShown();
    void separatorsReadAsShown_data();
    void separatorsReadAsShown();
    void longTextHoldsTheCursorSteadyUntilCleared();
    void dropFromAnotherProgram_data();
    void dropFromAnotherProgram();

private:
    void bring(Route route, const QString& text);
    void bringAfter(const QString& before, Route route, const QString& text, QStringList& boxes);
    void clickButton(const QString& name);

    std::unique_ptr<Form2Fixture> m_form;
    QLineEdit* m_text1 = nullptr;
};

void TestPaste::init()
{
    m_form = std::make_unique<Form2Fixture>();
    m_form->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_form->window, 30000));
    m_text1 = m_form->text1();
    QVERIFY(m_text1);
    m_text1->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(m_text1->hasFocus(), 30000);
}

void TestPaste::cleanup()
{
    m_form.reset();
    QApplication::clipboard()->clear();
}

void TestPaste::clickButton(const QString& name) { QTest::mouseClick(m_form->button(name), Qt::LeftButton); }

// Puts the text into the field at its cursor the way the route's user would.
void TestPaste::bring(Route route, const QString& text)
{
    switch (route) {
    case Route::CtrlV:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(m_text1, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ContextMenu: {
        QApplication::clipboard()->setText(text);
        QMenu* menu = m_form->openAmountFieldMenu();
        QVERIFY(menu);
        // Qt names the menu's actions only from 6.5 on; the paste entry shows its shortcut.
        const QString pasteKeys = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text().endsWith(pasteKeys))
                paste = action;
        }
        QVERIFY(paste && paste->isEnabled());
        QVERIFY(Form2Fixture::choose(menu, paste));
        break;
    }
    case Route::Drop: {
        QMimeData data;
        data.setText(text);
        // At the right end of the right-aligned text: after its last character.
        const QPointF end(m_text1->width() - 4, m_text1->height() / 2.0);
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_text1, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_text1, &drop);
        break;
    }
    case Route::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(m_text1, &commit);
        break;
    }
    }
}

// Brings the text after the field's text, as the route's user would, and
// answers the boxes that come, keeping their texts.
void TestPaste::bringAfter(const QString& before, Route route, const QString& text, QStringList& boxes)
{
    m_text1->setText(before);
    m_text1->end(false);
    m_text1->repaint(); // a drop lands where the user sees the text
    const auto answer = [&](QWidget* box) {
        if (auto* messageBox = qobject_cast<QMessageBox*>(box))
            boxes.append(messageBox->text());
        PressKey(box, Qt::Key_Return);
    };
    const ModalRun run = RunAnsweringModals(
        [&] {
            bring(route, text);
            QCoreApplication::processEvents(); // the box comes once the edit is over
        },
        {answer});
    QVERIFY(!run.forced);
}

void TestPaste::longText_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("before");
    QTest::addColumn<qsizetype>("brought");
    QTest::addColumn<bool>("kept");

    for (const auto& [name, route] : Routes) {
        const QString amount = u"8000000"_s;
        QTest::addRow("%s: the limit into an empty field", name) << route << QString() << qsizetype(Limit) << true;
        QTest::addRow("%s: filling up to the limit", name) << route << amount << Limit - amount.size() << true;
        QTest::addRow("%s: one beyond the limit", name) << route << amount << Limit - amount.size() + 1 << false;
        // Far beyond, once: every route meets the same check, and a sanitizer
        // build takes seconds over each such copy.
        if (route == Route::CtrlV)
            QTest::addRow("%s: 10 MiB", name) << route << amount << qsizetype(10 << 20) << false;
    }
}

void TestPaste::longText()
{
    QFETCH(Route, route);
    QFETCH(QString, before);
    QFETCH(qsizetype, brought);
    QFETCH(bool, kept);

    const QString text = Digits(brought);
    QStringList boxes;
    bringAfter(before, route, text, boxes);
    if (QTest::currentTestFailed())
        return;

    if (kept) {
        QCOMPARE(boxes, QStringList());
        QCOMPARE(m_text1->text().size(), before.size() + text.size());
        QCOMPARE(m_text1->text(), before + text);
    } else {
        QCOMPARE(boxes, QStringList{AmountTooLongMessage});
        QCOMPARE(m_text1->text(), before);
    }
}

void TestPaste::calculationAfterLongPaste_data()
{
    QTest::addColumn<QString>("pasted");
    const QString amount = u"8000000"_s;
    QTest::newRow("blanks after the amount") << amount + QString(Limit - amount.size(), u' ');
    QTest::newRow("digits after a comma") << amount + u","_s + Digits(Limit - amount.size() - 1);
}

void TestPaste::calculationAfterLongPaste()
{
    QFETCH(QString, pasted);
    QCOMPARE(pasted.size(), Limit);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(m_text1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_text1->text(), pasted);

    clickButton(u"Command1"_s);
    QCOMPARE(m_form->figures(), (QStringList{u"49"_s, u"34.3"_s, u"63.7"_s, u"98"_s, u"68.6"_s, u"127.4"_s}));
    QCOMPARE(m_text1->text(), pasted);
}

void TestPaste::notReadAsShown_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("brought");
    QTest::addColumn<QString>("message");

    for (const auto& [name, route] : Routes) {
        // Shows 8000, reads 8.
        QTest::addRow("%s: right-to-left override", name)
            << route << QString() << QString::fromUtf16(u"\u202E0008\u202C") << BidirectionalControlMessage;
        QTest::addRow("%s: two lines", name) << route << QString() << u"8000000\n3000000"_s << SeveralAmountsMessage;
    }
    const auto row = [](const char* name, const QString& before, const QString& brought, const QString& message) {
        QTest::newRow(name) << Route::CtrlV << before << brought << message;
    };
    row("a right-to-left isolate", u"800"_s, QString::fromUtf16(u"\u2067000\u2069"), BidirectionalControlMessage);
    row("an embedding", QString(), QString::fromUtf16(u"\u202B8000000"), BidirectionalControlMessage);
    row("two spreadsheet cells", QString(), u"8000000\t3000000"_s, SeveralAmountsMessage);
    row("a row of cells, line ends", QString(), u"8000000\t3000000\r\n"_s, SeveralAmountsMessage);
    row("a second line after the field's text", u"8000000"_s, u"\n3000000"_s, SeveralAmountsMessage);
    row("line separator", QString(), QString::fromUtf16(u"8000000\u20283000000"), SeveralAmountsMessage);
    row("paragraph separator", QString(), QString::fromUtf16(u"8000000\u20293000000"), SeveralAmountsMessage);
    row("NUL", QString(), u"8000000"_s + QChar(u'\0') + u"3000000"_s, SeveralAmountsMessage);
}

// Refused whole with a box, the field's text kept.
void TestPaste::notReadAsShown()
{
    QFETCH(Route, route);
    QFETCH(QString, before);
    QFETCH(QString, brought);
    QFETCH(QString, message);

    QStringList boxes;
    bringAfter(before, route, brought, boxes);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(boxes, QStringList{message});
    QCOMPARE(m_text1->text(), before);
}

void TestPaste::separatorsReadAsShown_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("read"); // the text shown, blanks left out

    QTest::newRow("a copied cell's line end") << u"8000000\n"_s << u"8000000"_s;
    QTest::newRow("a copied cell's CR LF") << u"8000000\r\n"_s << u"8000000"_s;
    QTest::newRow("a tab after") << u"8000000\t"_s << u"8000000"_s;
    QTest::newRow("line separator after") << QString::fromUtf16(u"8000000\u2028") << u"8000000"_s;
    QTest::newRow("paragraph separator before") << QString::fromUtf16(u"\u20298000000") << u"8000000"_s;
    QTest::newRow("NUL before") << QChar(u'\0') + u"8000000"_s << u"8000000"_s;
}

// One amount with separators is taken, and the field shows each separator
// as the blank the reading takes it for: the figures are those of what shows,
// 8,000,000.
void TestPaste::separatorsReadAsShown()
{
    QFETCH(QString, pasted);
    QFETCH(QString, read);

    m_text1->selectAll();
    bring(Route::CtrlV, pasted);
    QCOMPARE(m_text1->text(), pasted);
    QString shown = m_text1->displayText();
    shown.removeIf([](QChar c) { return c.isSpace(); });
    QCOMPARE(shown, read);

    clickButton(u"Command1"_s);
    QCOMPARE(m_form->figures(), (QStringList{u"49"_s, u"34.3"_s, u"63.7"_s, u"98"_s, u"68.6"_s, u"127.4"_s}));
}

// The blink repaints the whole text, so a long one holds the cursor steady;
// the desktop's blink comes back with a short text.
void TestPaste::longTextHoldsTheCursorSteadyUntilCleared()
{
    const int desktopFlashTime = QApplication::cursorFlashTime();
    QVERIFY(desktopFlashTime > 0);
    bring(Route::CtrlV, Digits(5000));
    QCOMPARE(QApplication::cursorFlashTime(), 0);
    clickButton(u"Command2"_s);
    QCOMPARE(m_text1->text(), u"0"_s);
    QCOMPARE(QApplication::cursorFlashTime(), desktopFlashTime);

    bring(Route::CtrlV, Digits(5000));
    QCOMPARE(QApplication::cursorFlashTime(), 0);
    m_form.reset();
    QCOMPARE(QApplication::cursorFlashTime(), desktopFlashTime);
}

void TestPaste::dropFromAnotherProgram_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<qsizetype>("dragged");
    QTest::addColumn<bool>("letGoOverTheField");
    QTest::addColumn<bool>("taken");

    const QString amount = u"8000000"_s;
    QTest::newRow("filling up to the limit: moved") << amount << Limit - amount.size() << true << true;
    QTest::newRow("one beyond the limit: ignored, and a box") << amount << Limit - amount.size() + 1 << true << false;
    QTest::newRow("one beyond, into an empty field: ignored, and a box")
        << QString() << qsizetype(Limit + 1) << true << false;
    QTest::newRow("one beyond, dragged back out: ignored, no box")
        << amount << Limit - amount.size() + 1 << false << false;
}

// A real drag between two X clients: the other program offers a move, and
// what the field answers decides whether that program deletes its text.
void TestPaste::dropFromAnotherProgram()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        QSKIP("needs an X server of its own; run as tst_paste_from_another_program");
    QFETCH(QString, before);
    QFETCH(qsizetype, dragged);
    QFETCH(bool, letGoOverTheField);
    QFETCH(bool, taken);

    m_text1->setText(before);
    QProcess source;
    source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    source.start(QStringLiteral(FEE_DRAG_SOURCE),
                 {QString::number(dragged), QString::number(m_form->window.frameGeometry().right() + 40), u"100"_s});
    const QStringList ready = NextLine(source).split(u' ');
    QCOMPARE(ready.value(0), u"ready"_s);
    const QPoint sourcePoint(ready.value(1).toInt(), ready.value(2).toInt());
    FakeInput(connection, XCB_MOTION_NOTIFY, 0, sourcePoint);
    FakeInput(connection, XCB_BUTTON_PRESS, 1);
    QCOMPARE(NextLine(source), u"dragging"_s);

    // Over the field's right end, after its text; the release comes once
    // the field has answered the move, so the other program has its answer.
    DragEvents events(m_text1);
    FakeInput(connection, XCB_MOTION_NOTIFY, 0,
              m_text1->mapToGlobal(QPoint(m_text1->width() - 4, m_text1->height() / 2)));
    QTRY_VERIFY_WITH_TIMEOUT(events.seen.contains(QEvent::DragMove), 60000);
    if (!letGoOverTheField) {
        FakeInput(connection, XCB_MOTION_NOTIFY, 0, sourcePoint);
        QTRY_VERIFY_WITH_TIMEOUT(events.seen.contains(QEvent::DragLeave), 60000);
    }

    QString dropped;
    QString boxText;
    const ModalRun run = RunAnsweringModals(
        [&] {
            FakeInput(connection, XCB_BUTTON_RELEASE, 1);
            dropped = NextLine(source);
            // The other program's drag ends at once; the field hears of the
            // end after: a drop when it took the text, else a leave.
            QTRY_VERIFY_WITH_TIMEOUT(events.seen.contains(QEvent::Drop) || events.seen.contains(QEvent::DragLeave),
                                     60000);
            QCoreApplication::processEvents(); // the box comes once the drag is over
        },
        {[&](QWidget* box) {
            if (auto* messageBox = qobject_cast<QMessageBox*>(box))
                boxText = messageBox->text();
            PressKey(box, Qt::Key_Return);
        }});
    QVERIFY(!run.forced);
    if (taken) {
        QCOMPARE(dropped, u"dropped move 0"_s);
        QCOMPARE(events.seen.last(), QEvent::Drop);
        QCOMPARE(run.opened, 0);
        QCOMPARE(m_text1->text(), before + Digits(dragged));
    } else {
        QCOMPARE(dropped, u"dropped ignore %1"_s.arg(dragged));
        QCOMPARE(events.seen.last(), QEvent::DragLeave);
        QCOMPARE(run.opened, letGoOverTheField ? 1 : 0);
        if (letGoOverTheField)
            QCOMPARE(boxText, AmountTooLongMessage);
        QCOMPARE(m_text1->text(), before);
    }
    source.terminate();
    QVERIFY(source.waitForFinished());
}

QTEST_MAIN(TestPaste)
#include "tst_paste.moc"
