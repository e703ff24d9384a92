// Clicks on the print button as the X server delivers them, on a private X
// server (scripts/with-xvfb.sh) and print server (scripts/with-private-cups.sh):
// a click that comes while a print is under way is dropped, not delivered
// once it has ended; a click after it prints again.
#include "printclick.h"
#include "printingmain.h"
#include "printserver.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the prints begun: the print button hides while it prints.
class HideCounter : public QObject
{
public:
    explicit HideCounter(QWidget* widget) { widget->installEventFilter(this); }
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        hides += event->type() == QEvent::Hide;
        return false;
    }
};

// The X server's own pointer pressed and let go at a point, after delayMs of
// the server's own time.
void FakeClick(xcb_connection_t* connection, QPoint at, int delayMs)
{
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE, int16_t(at.x()), int16_t(at.y()),
                        0);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, uint32_t(delayMs), XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

// Once this returns, the server has sent every event the fake input made.
void RoundTrip(xcb_connection_t* connection)
{
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

class TestPrintClicks : public QObject
{
    Q_OBJECT
private slots:
    void doubleClickPrintsOnePage_data();
    void doubleClickPrintsOnePage();
};

void TestPrintClicks::doubleClickPrintsOnePage_data()
{
    QTest::addColumn<int>("apartMs");
    QTest::newRow("50 ms apart") << 50;
    QTest::newRow("300 ms apart") << 300;
}

void TestPrintClicks::doubleClickPrintsOnePage()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        QSKIP("needs an X server of its own; run as tst_print_clicks");
    QFETCH(int, apartMs);
    PrintingWindow form;
    QVERIFY(form.ready());
    QPushButton* print = form.button(u"Command4"_s);
    const QPoint at = print->mapToGlobal(print->rect().center());
    HideCounter prints(print);
    const qsizetype pagesBefore = PageLog().size();
    const auto printed = [&] { return PageLog().size() - pagesBefore; };

    // Both clicks are through the X server before the first has been taken,
    // so the second comes while the first prints, however fast that is.
    FakeClick(connection, at, 0);
    FakeClick(connection, at, apartMs);
    xcb_flush(connection);
    RoundTrip(connection);
    QVERIFY(QTest::qWaitFor([&] { return prints.hides >= 1 && print->isVisible(); }, 60000));
    // A second print would have begun as soon as the first ended.
    QCOMPARE(prints.hides, 1);
    QVERIFY2(QueueEmpties(), qPrintable(LeftInQueue()));
    QCOMPARE(printed(), 1);

    // A click once the print has ended prints again.
    FakeClick(connection, at, 0);
    xcb_flush(connection);
    RoundTrip(connection);
    QVERIFY(QTest::qWaitFor([&] { return prints.hides >= 2 && print->isVisible(); }, 60000));
    QVERIFY2(QueueEmpties(), qPrintable(LeftInQueue()));
    QCOMPARE(prints.hides, 2);
    QCOMPARE(printed(), 2);
}

FEE_PRINTING_TEST_MAIN(TestPrintClicks)
#include "tst_print_clicks.moc"
