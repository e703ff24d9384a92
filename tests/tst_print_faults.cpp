// A print broken at an exact stage of its conversation with the private print
// server (scripts/with-private-cups.sh), by the IPP proxy in front of it: what
// the user is told must be what the server then does, and no job is ever left
// in the queue, whatever ends the print or the window.
#include "print/printjob.h"
#include "printclick.h"
#include "printingmain.h"
#include "printserver.h"

#include <QProcess>
#include <QScopeGuard>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

// What the user was told of a print.
enum class Told { Nothing, Failed, Unknown, NothingOrFailed };

} // namespace

class TestPrintFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_window.reset(); }

    void faultAtStageIsToldTruly_data();
    void faultAtStageIsToldTruly();
    void closeDuringPrintEndsAfterIt();
    void helperStoppedTakesItsJobBack();
    void windowEndedWhileJobIsMade_data();
    void windowEndedWhileJobIsMade();

private:
    std::unique_ptr<PrintingWindow> m_window;
};

void TestPrintFaults::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("FEE_PRINT_FAULTS"), "run this test through scripts/with-private-cups.sh");
    m_window = std::make_unique<PrintingWindow>();
    QVERIFY(m_window->ready());
}

// Each row breaks the job at one stage of its conversation with the server,
// through the proxy. Whatever the user is told must be what the server then
// does: no page after "failed", one page when nothing is said, and no job
// left in the queue.
void TestPrintFaults::faultAtStageIsToldTruly_data()
{
    QTest::addColumn<QString>("rule"); // the proxy's: operation, point, action
    QTest::addColumn<Told>("told");
    QTest::addColumn<QString>("says"); // a fragment of the box's text

    const QString queue = PrintQueue();
    const QString cancelled = u"取り消しました"_s;
    const QString gone = u"既定のプリンタ「"_s + queue + u"」が見つかりません"_s;
    const QString lost = PrintWords(printwords::JobLost).arg(queue);
    // Finding the printer: nothing made, nothing to take back.
    QTest::newRow("find, no answer") << u"CUPS-Get-Default answer stall"_s << Told::Failed
                                     << u"印刷サーバーが応答しません"_s;
    QTest::newRow("find, answer near the patience")
        << u"Get-Printer-Attributes answer delay 4.9"_s << Told::NothingOrFailed << QString();
    QTest::newRow("find, connection dropped") << u"CUPS-Get-Default request drop"_s << Told::Failed << QString();
    // Making the job.
    QTest::newRow("create, no answer") << u"Create-Job answer stall"_s << Told::Failed << cancelled;
    QTest::newRow("create, connection dropped") << u"Create-Job request drop"_s << Told::Failed << cancelled;
    QTest::newRow("create, queue deleted") << u"Create-Job request delete "_s + queue << Told::Failed << gone;
    // The server is killed and started again once it has made the job, before
    // it has written it down: the printer is there, the job is not.
    QTest::newRow("create, server restarted") << u"Create-Job answer restart"_s << Told::Failed << lost;
    QTest::newRow("create, slow answer") << u"Create-Job answer delay 3"_s << Told::Nothing << QString();
    QTest::newRow("create, answer near the patience")
        << u"Create-Job answer delay 4.9"_s << Told::NothingOrFailed << QString();
    // Sending the page.
    QTest::newRow("send, stalled halfway") << u"Send-Document half stall"_s << Told::Failed << cancelled;
    QTest::newRow("send, queue deleted halfway") << u"Send-Document half delete "_s + queue << Told::Failed << gone;
    QTest::newRow("send, stalled at the last bytes") << u"Send-Document last stall"_s << Told::Failed << cancelled;
    QTest::newRow("send, server stopped at the last bytes")
        << u"Send-Document last stop"_s << Told::Unknown << UnknownText;
    // The server has the page; its answer is slow, lost, or never comes.
    QTest::newRow("finish, slow answer") << u"Send-Document answer delay 3"_s << Told::Nothing << QString();
    QTest::newRow("finish, answer near the patience")
        << u"Send-Document answer delay 4.9"_s << Told::Nothing << QString();
    QTest::newRow("finish, answer lost") << u"Send-Document answer drop"_s << Told::Nothing << QString();
    QTest::newRow("finish, no answer") << u"Send-Document answer stall"_s << Told::Nothing << QString();
    QTest::newRow("finish, server gone") << u"Send-Document answer dead"_s << Told::Unknown << UnknownText;
    QTest::newRow("finish, job state not told") << u"Get-Job-Attributes answer drop"_s << Told::Nothing << QString();
}

void TestPrintFaults::faultAtStageIsToldTruly()
{
    QFETCH(QString, rule);
    QFETCH(Told, told);
    QFETCH(QString, says);
    const qsizetype pagesBefore = PageLog().size();

    ProxyFault fault;
    const auto restore = qScopeGuard([&] {
        fault.set({});
        if (!RestoreQueue())
            qWarning("could not put the queue back");
    });
    // A server killed and started again comes back with the queues it had
    // written down: the queue may have been made again only just now.
    if (rule.endsWith(u" restart"_s))
        QVERIFY2(QTest::qWaitFor([] { return QueueWrittenDown(PrintQueue()); }, 60000),
                 "the queue is not written down");
    fault.set(rule);
    const PrintOutcome outcome = m_window->clickPrint();
    fault.set({}); // the server resumes
    QVERIFY2(fault.fired(), "the proxy's fault never came into play");
    QVERIFY(!outcome.forced);
    QVERIFY2(outcome.boxTexts.size() <= 1, qPrintable(outcome.boxTexts.join(u" / "_s)));
    const QString box = outcome.boxTexts.value(0);
    qInfo("%s: %s after %lld ms", QTest::currentDataTag(), box.isEmpty() ? "no box" : qPrintable(box),
          outcome.firstBoxMs);
    QVERIFY2(outcome.firstBoxMs < 60000, qPrintable(u"box after %1 ms"_s.arg(outcome.firstBoxMs)));
    QVERIFY(!box.contains(u"Success"_s) && !box.contains(u"successful"_s));
    QCOMPARE(m_window->window.focusWidget(), m_window->button(u"Command4"_s));

    QVERIFY2(QueueEmpties(), qPrintable(LeftInQueue()));
    const qsizetype pages = PageLog().size() - pagesBefore;
    qInfo("%s: %lld page(s) printed", QTest::currentDataTag(), qint64(pages));
    // What the user was told holds.
    const bool unknown = box == UnknownText;
    if (box.isEmpty())
        QCOMPARE(pages, 1);
    else if (unknown)
        QVERIFY(pages <= 1);
    else
        QCOMPARE(pages, 0);
    // And it is what the row expects.
    switch (told) {
    case Told::Nothing:
        QVERIFY2(box.isEmpty(), qPrintable(box));
        break;
    case Told::Unknown:
        QVERIFY2(unknown, qPrintable(box));
        break;
    case Told::Failed:
        QVERIFY2(!box.isEmpty() && !unknown, qPrintable(box));
        break;
    case Told::NothingOrFailed:
        QVERIFY2(!unknown, qPrintable(box));
        break;
    }
    if (!says.isEmpty())
        QVERIFY2(box.contains(says), qPrintable(box));
}

// A request to close, while the printing box is up, is taken: the window
// closes once the job is in, and the page prints.
void TestPrintFaults::closeDuringPrintEndsAfterIt()
{
    Form2& form = m_window->window;
    const qsizetype pagesBefore = PageLog().size();
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    ProxyFault fault;
    const auto restore = qScopeGuard([&] {
        QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    });
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Slow enough for the printing box to come up.
    fault.set(u"Send-Document answer delay 2"_s);

    bool closedWhilePrinting = false;
    const ModalAnswer closeIt = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box && box->text() == PrintingText);
        CloseFromTitleBar(modal);
        closedWhilePrinting = form.isVisible();
    };
    const ModalRun run = RunAnsweringModals([&] { QTest::mouseClick(m_window->button(u"Command4"_s), Qt::LeftButton); },
                                            {closeIt}, 20000);
    QVERIFY(fault.fired());
    QVERIFY(!run.forced);
    QCOMPARE(run.opened, 1);
    QVERIFY2(closedWhilePrinting, "the window closed before the print had ended");
    QVERIFY2(!form.isVisible(), "the close request was dropped");
    QVERIFY2(QueueEmpties(), qPrintable(LeftInQueue()));
    QCOMPARE(PageLog().size() - pagesBefore, 1);
}

// The program's end (the helper is sent SIGTERM when it goes) while the page
// is on its way: the helper takes the job back, and nothing prints.
void TestPrintFaults::helperStoppedTakesItsJobBack()
{
    const qsizetype pagesBefore = PageLog().size();
    ProxyFault fault;
    fault.set(u"Send-Document half stall"_s);
    // Any PDF will do; the helper does not look into it.
    QFile pdf(u"/usr/share/cups/data/default.pdf"_s);
    if (!pdf.open(QIODevice::ReadOnly))
        QSKIP("no PDF to print");

    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(printjob::HelperSwitch)});
    QVERIFY(helper.waitForStarted());
    // It tells the printer, and then waits for the page.
    QVERIFY(QTest::qWaitFor(
        [&] {
            while (helper.canReadLine())
                if (helper.readLine().startsWith("printer\t"))
                    return true;
            return false;
        },
        60000));
    helper.write("helper stopped\n" + pdf.readAll());
    helper.closeWriteChannel();
    QVERIFY2(QTest::qWaitFor([&] { return fault.fired(); }, 60000), "the page never reached the server");
    helper.terminate();
    QVERIFY(helper.waitForFinished(60000));
    const QByteArray said = helper.readAll();
    QVERIFY2(!said.contains("result"), said.constData()); // nobody is left to tell
    fault.set({});
    QVERIFY2(QueueEmpties(), qPrintable(LeftInQueue()));
    QCOMPARE(PageLog().size() - pagesBefore, 0);
}

// The window's process ended, however, while the server's answer to
// Create-Job is held back: the server has made the job and nobody has its
// number. The helper notices that the window has gone and the job is found
// by its own name and taken back.
void TestPrintFaults::windowEndedWhileJobIsMade_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGKILL") << SIGKILL;
}

void TestPrintFaults::windowEndedWhileJobIsMade()
{
    QFETCH(int, signal);
    const qsizetype pagesBefore = PageLog().size();
    ProxyFault fault;
    fault.set(u"Create-Job answer stall"_s);

    QProcess window;
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window.start(QStringLiteral(FEE_PRINT_ONCE), {});
    QVERIFY(window.waitForStarted());
    const auto stopWindow = qScopeGuard([&] {
        window.kill();
        window.waitForFinished();
    });
    QVERIFY2(QTest::qWaitFor([&] { return fault.fired(); }, 60000), "the job was never made");
    QVERIFY2(!WaitingJobs().isEmpty(), "the server made no job to leave behind");
    kill(pid_t(window.processId()), signal);
    QVERIFY(window.waitForFinished(60000));
    QVERIFY(!window.readAll().contains("printed"));
    // The answer is held until the helper has given up on it, as a server
    // that never answers would.
    QVERIFY2(QTest::qWaitFor([&] { return fault.clientLeft(); }, 60000), "the helper kept waiting for the answer");
    fault.set({});
    QVERIFY2(QueueEmpties(), qPrintable(LeftInQueue()));
    QCOMPARE(PageLog().size() - pagesBefore, 0);
}

FEE_PRINTING_TEST_MAIN(TestPrintFaults)
#include "tst_print_faults.moc"
