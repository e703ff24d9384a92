// Which queue the window prints to, and what the user is told when the queue
// or the server cannot take the job: each row changes the private print
// server of scripts/with-private-cups.sh in one way, clicks the print button,
// and puts the server back.
#include "paintbeside.h"
#include "printclick.h"
#include "printingmain.h"
#include "printserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>

#include <optional>

using namespace Qt::StringLiterals;

using Commands = QList<QStringList>;

class TestPrintQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_window.reset(); }

    void printFaultIsReported_data();
    void printFaultIsReported();
    void printsToUsersPrinter_data();
    void printsToUsersPrinter();

private:
    std::unique_ptr<PrintingWindow> m_window;
};

void TestPrintQueue::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("FEE_PRINT_QUEUE"), "run this test through scripts/with-private-cups.sh");
    m_window = std::make_unique<PrintingWindow>();
    QVERIFY(m_window->ready());
}

// Each row breaks the private print server in one way, clicks the print
// button, and puts the server back.
void TestPrintQueue::printFaultIsReported_data()
{
    const QString queue = qEnvironmentVariable("FEE_PRINT_QUEUE");
    const QString spool = qEnvironmentVariable("FEE_PRINT_SPOOL");
    const QString ppd = qEnvironmentVariable("FEE_PRINT_PPD");
    const QString other = u"fee-other"_s;
    // The running cupsd, whichever that is when the row runs.
    const auto signalServer = [](const QString& signal) {
        return QStringList{u"sh"_s, u"-c"_s, u"kill -"_s + signal + u" \"$(cat \"$FEE_CUPSD_PIDFILE\")\""_s};
    };

    QTest::addColumn<Commands>("breakServer");
    QTest::addColumn<Commands>("restoreServer"); // then the queue is made again if it has gone
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("says"); // fragments of the box's text
    QTest::addColumn<int>("waitingJobs");
    QTest::addColumn<bool>("stalls");

    const QString named = u"「"_s + queue + u"」"_s;
    QTest::newRow("refusing queue") << Commands{{u"cupsreject"_s, queue}} << Commands{{u"cupsaccept"_s, queue}}
                                    << int(QMessageBox::Critical) << QStringList{named, u"受け付けていません"_s} << 0
                                    << false;
    // The job is kept and printed once the queue runs again.
    QTest::newRow("paused queue") << Commands{{u"cupsdisable"_s, queue}}
                                  << Commands{{u"cancel"_s, u"-a"_s, queue}, {u"cupsenable"_s, queue}}
                                  << int(QMessageBox::Information) << QStringList{named, u"待機"_s} << 1 << false;
    QTest::newRow("deleted queue") << Commands{{u"lpadmin"_s, u"-x"_s, queue}} << Commands{}
                                   << int(QMessageBox::Critical) << QStringList{PrintWords(printwords::NoPrinter)} << 0
                                   << false;
    // The default goes with the queue that was the default.
    QTest::newRow("no default queue") << Commands{{u"lpadmin"_s, u"-p"_s, other, u"-E"_s, u"-v"_s, u"file:/dev/null"_s,
                                                   u"-P"_s, ppd},
                                                  {u"lpadmin"_s, u"-x"_s, queue}}
                                      << Commands{{u"lpadmin"_s, u"-x"_s, other}} << int(QMessageBox::Critical)
                                      << QStringList{u"既定のプリンタが設定されていません"_s} << 0 << false;
    QTest::newRow("stopped server") << Commands{signalServer(u"STOP"_s)} << Commands{signalServer(u"CONT"_s)}
                                    << int(QMessageBox::Critical) << QStringList{u"印刷サーバーが応答しません"_s} << 0
                                    << true;
    // The server's spool on a full disk (a small tmpfs of its own): it is
    // running and says why it cannot take the page.
    const QString filler = spool + u"/filler"_s;
    QTest::newRow("full spool")
        << Commands{{u"sh"_s, u"-c"_s,
                     u"cat /dev/zero >\""_s + filler + u"\" 2>/dev/null; test -s \""_s + filler + u"\""_s}}
        << Commands{{u"rm"_s, u"-f"_s, filler}} << int(QMessageBox::Critical)
        << QStringList{PrintWords(printwords::NotStored).arg(queue), u"Request Entity Too Large"_s} << 0 << false;
}

void TestPrintQueue::printFaultIsReported()
{
    QFETCH(Commands, breakServer);
    QFETCH(Commands, restoreServer);
    QFETCH(int, icon);
    QFETCH(QStringList, says);
    QFETCH(int, waitingJobs);
    QFETCH(bool, stalls);
    if (QByteArrayView(QTest::currentDataTag()) == "full spool"
        && qEnvironmentVariable("FEE_PRINT_SPOOL_TMPFS") != u"1"_s)
        QSKIP("the spool is not a tmpfs of its own to fill: with-private-cups.sh mounts one only as root");

    // Put back even when a step of the breaking or a check fails.
    const auto restore = qScopeGuard([&] {
        for (const QStringList& command : restoreServer) {
            QString output;
            if (!RunTool(command.first(), command.mid(1), &output))
                qWarning("could not put the print server back: %s: %s", qPrintable(command.join(u' ')),
                         qPrintable(output));
        }
        if (!RestoreQueue())
            qWarning("could not put the queue back");
    });
    for (const QStringList& command : breakServer) {
        QString output;
        QVERIFY2(RunTool(command.first(), command.mid(1), &output), qPrintable(command.join(u' ') + u": "_s + output));
    }

    const QString textBefore = m_window->text1()->text();
    const QStringList figuresBefore = m_window->figures();
    // Where the window must keep painting, a window like it paints beside it:
    // the gaps the machine's load alone makes are allowed for.
    std::optional<PaintBeside> beside;
    if (stalls)
        QVERIFY2(beside.emplace().painting(), "the window beside did not paint");
    const PrintOutcome outcome = m_window->clickPrint();
    const qint64 besideMs = beside ? beside->longestGapMs() : -1;
    qInfo("%s: %s after %lld ms; printing box seen %d times; the window went at most %lld ms unpainted, the "
          "window beside %lld ms",
          QTest::currentDataTag(), qPrintable(outcome.boxTexts.value(0)), outcome.firstBoxMs, outcome.printingBoxes,
          outcome.longestUnpaintedMs, besideMs);

    QVERIFY(!outcome.forced);
    QCOMPARE(outcome.boxClasses, QStringList{u"QMessageBox"_s});
    QCOMPARE(int(outcome.boxIcons.first()), icon);
    for (const QString& fragment : says)
        QVERIFY2(outcome.boxTexts.first().contains(fragment), qPrintable(outcome.boxTexts.first()));
    QVERIFY(m_window->button(u"Command4"_s)->isVisible());
    QCOMPARE(m_window->window.focusWidget(), m_window->button(u"Command4"_s));
    QCOMPARE(m_window->text1()->text(), textBefore);
    QCOMPARE(m_window->figures(), figuresBefore);
    if (stalls) {
        // While the server keeps it waiting, the window still paints and
        // shows that it is printing; the user hears within seconds.
        QCOMPARE(outcome.printingBoxes, 1);
        QVERIFY2(outcome.printingBoxStays, "Escape closed the printing box");
        QVERIFY2(besideMs >= 0, "the window beside did not say how it painted");
        QVERIFY2(
            outcome.longestUnpaintedMs < qMax<qint64>(200, 4 * besideMs),
            qPrintable(u"the window went %1 ms unpainted, the window beside %2 ms"_s.arg(outcome.longestUnpaintedMs)
                           .arg(besideMs)));
        QVERIFY2(outcome.firstBoxMs < 10000, qPrintable(u"box after %1 ms"_s.arg(outcome.firstBoxMs)));
    } else {
        QString jobs;
        QVERIFY2(RunTool(u"lpstat"_s, {u"-o"_s}, &jobs), qPrintable(jobs));
        QCOMPARE(jobs.split(u'\n', Qt::SkipEmptyParts).size(), waitingJobs);
    }
}

// The printer is found as the lp command finds it: the user's own default,
// instances and their options included.
void TestPrintQueue::printsToUsersPrinter_data()
{
    const QString queue = PrintQueue();
    const QString other = u"fee-other"_s;
    const QString otherPdf = QFileInfo(qEnvironmentVariable("FEE_PRINT_PDF")).absolutePath() + u"/other.pdf"_s;
    const QStringList addOther = {u"lpadmin"_s, u"-p"_s,
                                  other,        u"-E"_s,
                                  u"-v"_s,      u"file:"_s + otherPdf,
                                  u"-P"_s,      qEnvironmentVariable("FEE_PRINT_PPD")};

    QTest::addColumn<Commands>("setUp");
    QTest::addColumn<QString>("lpoptions"); // written to ~/.cups/lpoptions
    QTest::addColumn<QString>("printerVariable"); // PRINTER
    QTest::addColumn<QString>("says"); // the box's text; empty for none
    QTest::addColumn<QString>("printer"); // that printed the page
    QTest::addColumn<int>("copies");

    QTest::newRow("the user's default") << Commands{addOther, {u"lpoptions"_s, u"-d"_s, other}} << QString()
                                        << QString() << QString() << other << 1;
    QTest::newRow("a default that does not exist")
        << Commands{} << u"Default fee-nowhere\n"_s << QString()
        << PrintWords(printwords::DefaultPrinterGone).arg(u"fee-nowhere"_s) << QString() << 0;
    QTest::newRow("an instance from PRINTER")
        << Commands{{u"lpoptions"_s, u"-p"_s, queue + u"/draft"_s, u"-o"_s, u"copies=2"_s}} << QString()
        << queue + u"/draft"_s << QString() << queue << 2;
    QTest::newRow("a printer in PRINTER that does not exist")
        << Commands{} << QString() << u"fee-nowhere"_s << u"既定のプリンタ「fee-nowhere」が見つかりません"_s
        << QString() << 0;
}

void TestPrintQueue::printsToUsersPrinter()
{
    QFETCH(Commands, setUp);
    QFETCH(QString, lpoptions);
    QFETCH(QString, printerVariable);
    QFETCH(QString, says);
    QFETCH(QString, printer);
    QFETCH(int, copies);
    const QString userOptions = qEnvironmentVariable("HOME") + u"/.cups/lpoptions"_s;
    const qsizetype pagesBefore = PageLog().size();

    const auto restore = qScopeGuard([&] {
        qunsetenv("PRINTER");
        QFile::remove(userOptions);
        RunTool(u"lpadmin"_s, {u"-x"_s, u"fee-other"_s});
    });
    for (const QStringList& command : setUp) {
        QString output;
        QVERIFY2(RunTool(command.first(), command.mid(1), &output), qPrintable(command.join(u' ') + u": "_s + output));
    }
    if (!lpoptions.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(userOptions).absolutePath()));
        QFile file(userOptions);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lpoptions.toUtf8());
    }
    if (!printerVariable.isEmpty())
        qputenv("PRINTER", printerVariable.toUtf8());

    const PrintOutcome outcome = m_window->clickPrint();
    QVERIFY(!outcome.forced);
    QCOMPARE(outcome.boxTexts.value(0).left(says.size()), says);
    if (says.isEmpty())
        QCOMPARE(outcome.boxTexts, QStringList());

    QVERIFY2(QueueEmpties(), qPrintable(LeftInQueue()));
    const QStringList pages = PageLog().mid(pagesBefore);
    if (printer.isEmpty()) {
        QCOMPARE(pages, QStringList());
    } else {
        QCOMPARE(pages.size(), 1);
        // printer user job time page copies ...
        const QStringList fields = pages.first().split(u' ');
        QCOMPARE(fields.value(0), printer);
        QCOMPARE(fields.value(6).toInt(), copies);
    }
}

FEE_PRINTING_TEST_MAIN(TestPrintQueue)
#include "tst_print_queue.moc"
