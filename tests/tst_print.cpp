// Printing the main window through a real print queue. Runs under
// scripts/with-private-cups.sh, whose private CUPS server has one default
// queue that writes each job to the PDF file named by FEE_PRINT_PDF; the
// page is rasterised with pdftoppm and looked at pixel by pixel. The faults
// a user meets (a queue that refuses jobs or is paused, no printer, no
// default, a server that does not answer) are made on that server, and the
// faults at an exact stage of the job by the IPP proxy in front of it.
#include "form2fixture.h"
#include "modalhelper.h"
#include "paintbeside.h"
#include "printedpage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The rasterising resolution: a 712-pixel window fills some 780 pixels of
// the page, so each window pixel stays at least one page pixel.
constexpr int PageDpi = 100;

const char* const NoPage = "printsToDefaultQueue gave no page";

// The end of the private server's error log, to say why no page came.
QString CupsErrorLog()
{
    QFile log(QFileInfo(qEnvironmentVariable("FEE_PRINT_PDF")).absolutePath() + u"/log/error_log"_s);
    if (!log.open(QIODevice::ReadOnly))
        return u"(no CUPS error log)"_s;
    return QString::fromLocal8Bit(log.readAll().right(2000));
}

int PdfNumber(const QString& pdfInfo, const QString& field)
{
    const QRegularExpressionMatch match
        = QRegularExpression(u"^"_s + field + u":\\s*(\\d+)"_s, QRegularExpression::MultilineOption).match(pdfInfo);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Button frames and captions are neutral greys and black, darker than the
// window's face; the labels under the print button draw their text in colour.
bool IsButtonInk(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return qMax(r, qMax(g, b)) - qMin(r, qMin(g, b)) < 32 && qGray(pixel) < 200;
}

double ButtonInkShare(const QImage& page, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += IsButtonInk(page.pixel(x, y));
    return double(ink) / (area.width() * area.height());
}

// A rectangle of the window, in window pixels, where it lands on the page.
QRect OnPage(const QRect& inWindow, QSize window, const QRect& windowOnPage)
{
    const qreal sx = qreal(windowOnPage.width()) / window.width();
    const qreal sy = qreal(windowOnPage.height()) / window.height();
    return QRectF(windowOnPage.left() + inWindow.left() * sx, windowOnPage.top() + inWindow.top() * sy,
                  inWindow.width() * sx, inWindow.height() * sy)
        .toRect();
}

// The box that stays up while a print is under way.
const QString PrintingText = u"印刷中…"_s;

// Notes when a widget paints.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget)
    {
        clock.start();
        widget->installEventFilter(this);
    }
    QElapsedTimer clock;
    QList<qint64> paintedMs;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paintedMs << clock.elapsed();
        return false;
    }
};

// What a click on the print button showed.
struct PrintOutcome {
    int printingBoxes = 0; // the printing box, seen while it was up
    bool printingBoxStays = true; // Escape does not close it
    qint64 longestUnpaintedMs = -1; // while the window was asked to repaint all along
    QStringList boxClasses; // the other modal windows
    QStringList boxTexts;
    QList<QMessageBox::Icon> boxIcons;
    qint64 firstBoxMs = -1; // from the click to the first of them
    bool forced = false; // a modal window had to be shut by force
};

} // namespace

// libcups 2.4.2 leaks a few strings of the PPD cache it builds for each print
// device Qt opens. The leak checker of the sanitizer builds reads this; other
// builds never call it.
extern "C" const char* __lsan_default_suppressions() { return "leak:_ppdCacheCreateWithPPD\n"; }

class TestPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    // In this order: the first prints the page the next three look at.
    void printsToDefaultQueue();
    void pageShowsWholeWindow();
    void pageIsSharp();
    void pageShowsButtonsButNotPrintButton_data();
    void pageShowsButtonsButNotPrintButton();
    void printFaultIsReported_data();
    void printFaultIsReported();
    void faultAtStageIsToldTruly_data();
    void faultAtStageIsToldTruly();
    void printsToUsersPrinter_data();
    void printsToUsersPrinter();
    void closeDuringPrintEndsAfterIt();
    void helperStoppedTakesItsJobBack();
    void pageImageIsSizedByTheWindow_data();
    void pageImageIsSizedByTheWindow();

private:
    PrintOutcome clickPrint();
    QPushButton* button(const QString& name) const { return m_fixture->button(name); }
    void setFault(const QString& rule);
    bool faultFired() const;
    QString text1() const { return m_fixture->text1()->text(); }
    QStringList figures() const { return m_fixture->figures(); }

    std::unique_ptr<Form2Fixture> m_fixture;
    Form2* m_form = nullptr;
    std::unique_ptr<PaintCounter> m_paints;
    QString m_pdf;
    QImage m_page;
    QRect m_windowOnPage;
    QString m_faultId; // of the proxy's rule now set
    int m_faults = 0;
};

// Clicks the print button and answers every box that comes up. The printing
// box is left to close by itself; while it is up, the window must still paint.
PrintOutcome TestPrint::clickPrint()
{
    PrintOutcome outcome;
    QElapsedTimer sinceClick;
    const ModalAnswer answer = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->text() == PrintingText) {
            ++outcome.printingBoxes;
            PressKey(modal, Qt::Key_Escape);
            outcome.printingBoxStays = outcome.printingBoxStays && modal->isVisible();
            return;
        }
        if (outcome.firstBoxMs < 0)
            outcome.firstBoxMs = sinceClick.elapsed();
        outcome.boxClasses << QString::fromLatin1(modal->metaObject()->className());
        outcome.boxTexts << (box ? box->text() : QString());
        outcome.boxIcons << (box ? box->icon() : QMessageBox::NoIcon);
        ForceShut(modal);
    };
    // A window whose event loop runs paints soon after each of these.
    QTimer updates;
    QObject::connect(&updates, &QTimer::timeout, m_form, [this] { m_form->update(); });
    updates.start(20);
    m_paints->paintedMs.clear();
    const qint64 clickedMs = m_paints->clock.elapsed();
    sinceClick.start();
    const ModalRun run = RunAnsweringModals([&] { QTest::mouseClick(button(u"Command4"_s), Qt::LeftButton); },
                                            {answer, answer, answer, answer}, 20000);
    outcome.forced = run.forced;
    QList<qint64> painted = m_paints->paintedMs;
    painted << m_paints->clock.elapsed();
    qint64 last = clickedMs;
    for (const qint64 paintedMs : std::as_const(painted)) {
        outcome.longestUnpaintedMs = qMax(outcome.longestUnpaintedMs, paintedMs - last);
        last = paintedMs;
    }
    return outcome;
}

// The proxy's rules: one rule, or none.
void TestPrint::setFault(const QString& rule)
{
    QFile rules(qEnvironmentVariable("FEE_PRINT_FAULTS"));
    QVERIFY(rules.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (!rule.isEmpty()) {
        m_faultId = u"fault%1"_s.arg(++m_faults);
        rules.write((m_faultId + u' ' + rule + u'\n').toUtf8());
    }
}

bool TestPrint::faultFired() const
{
    QFile log(qEnvironmentVariable("FEE_PRINT_IPP_LOG"));
    return log.open(QIODevice::ReadOnly) && log.readAll().split('\n').contains((u"fired "_s + m_faultId).toUtf8());
}

namespace {

// The server's page log: one line for each page (or set of copies) printed,
// "printer user job time page copies ...".
QStringList PageLog()
{
    QFile log(qEnvironmentVariable("FEE_PRINT_LOGS") + u"/page_log"_s);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Jobs the server has not finished with, on the server's own socket.
QStringList WaitingJobs()
{
    QProcess lpstat;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"CUPS_SERVER"_s, qEnvironmentVariable("FEE_CUPS_DIRECT"));
    lpstat.setProcessEnvironment(environment);
    lpstat.start(u"lpstat"_s, {u"-o"_s});
    lpstat.waitForFinished(60000);
    return QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Until the queue is empty: no page can come after that.
bool QueueEmpties()
{
    return QTest::qWaitFor([] { return WaitingJobs().isEmpty(); }, 120000);
}

const QString UnknownText = u"印刷されたかどうか確認できません。プリンタのキューを確認してから印刷し直して下さい。"_s;

// What the user was told of a print.
enum class Told { Nothing, Failed, Unknown, NothingOrFailed };

} // namespace

void TestPrint::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER") && !qEnvironmentVariableIsEmpty("FEE_PRINT_PDF"),
             "run this test through scripts/with-private-cups.sh");
    for (const char* tool : {"pdfinfo", "pdftoppm", "pdfimages", "lpadmin"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool), {u"/usr/sbin"_s, u"/usr/bin"_s}).isEmpty(),
                 tool);
    QVERIFY2(!QPrinterInfo::defaultPrinter().isNull(), "the private CUPS server has no default queue");
    m_pdf = qEnvironmentVariable("FEE_PRINT_PDF");

    m_fixture = std::make_unique<Form2Fixture>();
    m_form = &m_fixture->window;
    m_paints = std::make_unique<PaintCounter>(m_form);
    QVERIFY(m_fixture->exposed());
    m_fixture->text1()->setText(u"8000000"_s);
    QTest::mouseClick(button(u"Command1"_s), Qt::LeftButton);
    QCOMPARE(figures().first(), u"49"_s);
}

void TestPrint::cleanupTestCase()
{
    m_paints.reset();
    m_form = nullptr;
    m_fixture.reset();
}

void TestPrint::printsToDefaultQueue()
{
    QFile::remove(m_pdf);
    const QString textBefore = text1();
    const QStringList figuresBefore = figures();

    const PrintOutcome outcome = clickPrint();
    qInfo("the window went at most %lld ms unpainted while printing", outcome.longestUnpaintedMs);
    // Checked once the page is in, so that a fault here still leaves a page
    // for the checks after this one.
    const bool printButtonBack = button(u"Command4"_s)->isVisible();
    QVERIFY2(outcome.boxTexts.isEmpty(), qPrintable(u"the print reported: "_s + outcome.boxTexts.join(u" / "_s)));
    QVERIFY(!outcome.forced);
    QVERIFY(outcome.printingBoxes <= 1);
    QCOMPARE(text1(), textBefore);
    QCOMPARE(figures(), figuresBefore);

    QString pdfInfo;
    QVERIFY2(WaitForCompletePdf(m_pdf, &pdfInfo), qPrintable(u"no complete PDF from the queue; "_s + CupsErrorLog()));
    QCOMPARE(PdfNumber(pdfInfo, u"Pages"_s), 1);

    const QString prefix = QFileInfo(m_pdf).absolutePath() + u"/page"_s;
    QString output;
    QVERIFY2(RunTool(u"pdftoppm"_s, {u"-r"_s, QString::number(PageDpi), u"-png"_s, u"-singlefile"_s, m_pdf, prefix},
                     &output),
             qPrintable(output));
    m_page = QImage(prefix + u".png"_s).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!m_page.isNull());
    m_windowOnPage = InkBounds(m_page);
    QVERIFY2(printButtonBack, "the print button stays hidden after printing");
}

void TestPrint::pageShowsWholeWindow()
{
    QVERIFY2(!m_page.isNull(), NoPage);
    const QRect& window = m_windowOnPage;
    QVERIFY2(!window.isEmpty(), "the page is blank");

    // Scaled to fit the page: on a portrait page the wide window takes most
    // of the page's width.
    QVERIFY2(window.width() >= m_page.width() * 8 / 10,
             qPrintable(u"window %1 px wide on a page %2 px wide"_s.arg(window.width()).arg(m_page.width())));
    const double printedRatio = double(window.width()) / window.height();
    const double windowRatio = double(m_form->width()) / m_form->height();
    QVERIFY2(qAbs(printedRatio / windowRatio - 1) < 0.03,
             qPrintable(u"printed %1x%2, window %3x%4"_s.arg(window.width())
                            .arg(window.height())
                            .arg(m_form->width())
                            .arg(m_form->height())));
    // At the top left, within the page's margins.
    QVERIFY2(window.left() < PageDpi && window.top() < PageDpi,
             qPrintable(u"window printed at %1,%2"_s.arg(window.left()).arg(window.top())));
}

void TestPrint::pageIsSharp()
{
    QVERIFY2(!m_page.isNull(), NoPage);
    // A window image at screen resolution would print blurred; each image on
    // the page must carry 300 dots an inch or more (text drawn as vectors
    // leaves no image to list).
    QString list;
    QVERIFY2(RunTool(u"pdfimages"_s, {u"-list"_s, m_pdf}, &list), qPrintable(list));
    const QStringList lines = list.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        const QStringList columns = lines[i].simplified().split(u' ');
        QVERIFY2(columns.size() >= 14, qPrintable(lines[i]));
        QVERIFY2(columns[12].toInt() >= 295 && columns[13].toInt() >= 295, qPrintable(lines[i]));
    }
}

void TestPrint::pageShowsButtonsButNotPrintButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("printed");

    QTest::newRow("calculate") << u"Command1"_s << true;
    QTest::newRow("calculate with tax") << u"Command15"_s << true;
    QTest::newRow("clear") << u"Command2"_s << true;
    QTest::newRow("close") << u"Command3"_s << true;
    QTest::newRow("print") << u"Command4"_s << false;
}

void TestPrint::pageShowsButtonsButNotPrintButton()
{
    QFETCH(QString, name);
    QFETCH(bool, printed);
    QVERIFY2(!m_page.isNull(), NoPage);

    const QPushButton* control = button(name);
    QVERIFY(control);
    const QRect inWindow(control->mapTo(m_form, QPoint(0, 0)), control->size());
    // One pixel in from the edges keeps the neighbours' antialiasing out.
    const QRect area = OnPage(inWindow, m_form->size(), m_windowOnPage).adjusted(1, 1, -1, -1);
    const double share = ButtonInkShare(m_page, area);
    const QString found = u"%1 of the %2 area is button ink"_s.arg(share, 0, 'f', 3).arg(name);
    if (printed)
        QVERIFY2(share > 0.05, qPrintable(found));
    else
        QVERIFY2(share < 0.005, qPrintable(found));
}

using Commands = QList<QStringList>;

// Each row breaks the private print server in one way, clicks the print
// button, and puts the server back.
void TestPrint::printFaultIsReported_data()
{
    const QString queue = qEnvironmentVariable("FEE_PRINT_QUEUE");
    const QString pid = qEnvironmentVariable("FEE_CUPSD_PID");
    const QString ppd = qEnvironmentVariable("FEE_PRINT_PPD");
    const QString other = u"fee-other"_s;
    const QStringList addQueue = {u"lpadmin"_s, u"-p"_s, queue, u"-E"_s, u"-v"_s, u"file:"_s + m_pdf, u"-P"_s, ppd};
    const QStringList makeDefault = {u"lpadmin"_s, u"-d"_s, queue};

    QTest::addColumn<Commands>("breakServer");
    QTest::addColumn<Commands>("restoreServer");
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
    QTest::newRow("deleted queue")
        << Commands{{u"lpadmin"_s, u"-x"_s, queue}} << Commands{addQueue, makeDefault} << int(QMessageBox::Critical)
        << QStringList{u"プリンタが見つかりません。プリンタを設定してから、もう一度印刷して下さい。"_s} << 0 << false;
    // The default goes with the queue that was the default.
    QTest::newRow("no default queue") << Commands{{u"lpadmin"_s, u"-p"_s, other, u"-E"_s, u"-v"_s, u"file:/dev/null"_s,
                                                   u"-P"_s, ppd},
                                                  {u"lpadmin"_s, u"-x"_s, queue}}
                                      << Commands{addQueue, makeDefault, {u"lpadmin"_s, u"-x"_s, other}}
                                      << int(QMessageBox::Critical)
                                      << QStringList{u"既定のプリンタが設定されていません"_s} << 0 << false;
    QTest::newRow("stopped server") << Commands{{u"kill"_s, u"-STOP"_s, pid}} << Commands{{u"kill"_s, u"-CONT"_s, pid}}
                                    << int(QMessageBox::Critical) << QStringList{u"印刷サーバーが応答しません"_s} << 0
                                    << true;
}

void TestPrint::printFaultIsReported()
{
    QFETCH(Commands, breakServer);
    QFETCH(Commands, restoreServer);
    QFETCH(int, icon);
    QFETCH(QStringList, says);
    QFETCH(int, waitingJobs);
    QFETCH(bool, stalls);
    QVERIFY(!qEnvironmentVariableIsEmpty("FEE_PRINT_QUEUE") && !qEnvironmentVariableIsEmpty("FEE_CUPSD_PID"));

    // Put back even when a step of the breaking or a check fails.
    const auto restore = qScopeGuard([&] {
        for (const QStringList& command : restoreServer) {
            QString output;
            if (!RunTool(command.first(), command.mid(1), &output))
                qWarning("could not put the print server back: %s: %s", qPrintable(command.join(u' ')),
                         qPrintable(output));
        }
    });
    for (const QStringList& command : breakServer) {
        QString output;
        QVERIFY2(RunTool(command.first(), command.mid(1), &output), qPrintable(command.join(u' ') + u": "_s + output));
    }

    const QString textBefore = text1();
    const QStringList figuresBefore = figures();
    // Where the window must keep painting, a window like it paints beside it:
    // the gaps the machine's load alone makes are allowed for.
    std::optional<PaintBeside> beside;
    if (stalls)
        QVERIFY2(beside.emplace().painting(), "the window beside did not paint");
    const PrintOutcome outcome = clickPrint();
    const qint64 besideMs = beside ? beside->longestGapMs() : -1;
    qInfo("%s: box after %lld ms; printing box seen %d times; the window went at most %lld ms unpainted, the "
          "window beside %lld ms",
          QTest::currentDataTag(), outcome.firstBoxMs, outcome.printingBoxes, outcome.longestUnpaintedMs, besideMs);

    QVERIFY(!outcome.forced);
    QCOMPARE(outcome.boxClasses, QStringList{u"QMessageBox"_s});
    QCOMPARE(int(outcome.boxIcons.first()), icon);
    for (const QString& fragment : says)
        QVERIFY2(outcome.boxTexts.first().contains(fragment), qPrintable(outcome.boxTexts.first()));
    QVERIFY(button(u"Command4"_s)->isVisible());
    QCOMPARE(m_form->focusWidget(), button(u"Command4"_s));
    QCOMPARE(text1(), textBefore);
    QCOMPARE(figures(), figuresBefore);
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

// Each row breaks the job at one stage of its conversation with the server,
// through the proxy. Whatever the user is told must be what the server then
// does: no page after "failed", one page when nothing is said, and no job
// left in the queue.
void TestPrint::faultAtStageIsToldTruly_data()
{
    QTest::addColumn<QString>("rule"); // the proxy's: operation, point, action
    QTest::addColumn<Told>("told");
    QTest::addColumn<QString>("says"); // a fragment of the box's text

    const QString queue = qEnvironmentVariable("FEE_PRINT_QUEUE");
    const QString cancelled = u"取り消しました"_s;
    const QString gone = u"既定のプリンタ「"_s + queue + u"」が見つかりません"_s;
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

void TestPrint::faultAtStageIsToldTruly()
{
    QFETCH(QString, rule);
    QFETCH(Told, told);
    QFETCH(QString, says);
    const QString queue = qEnvironmentVariable("FEE_PRINT_QUEUE");
    const qsizetype pagesBefore = PageLog().size();

    const auto restore = qScopeGuard([&] {
        setFault({});
        if (RunTool(u"lpstat"_s, {u"-p"_s, queue}))
            return;
        if (!RunTool(u"lpadmin"_s, {u"-p"_s, queue, u"-E"_s, u"-v"_s, u"file:"_s + m_pdf, u"-P"_s,
                                    qEnvironmentVariable("FEE_PRINT_PPD")})
            || !RunTool(u"lpadmin"_s, {u"-d"_s, queue}))
            qWarning("could not put the queue back");
    });
    setFault(rule);
    const PrintOutcome outcome = clickPrint();
    setFault({}); // the server resumes
    QVERIFY2(faultFired(), "the proxy's fault never came into play");
    QVERIFY(!outcome.forced);
    QVERIFY2(outcome.boxTexts.size() <= 1, qPrintable(outcome.boxTexts.join(u" / "_s)));
    const QString box = outcome.boxTexts.value(0);
    qInfo("%s: %s after %lld ms", QTest::currentDataTag(), box.isEmpty() ? "no box" : qPrintable(box),
          outcome.firstBoxMs);
    QVERIFY2(outcome.firstBoxMs < 60000, qPrintable(u"box after %1 ms"_s.arg(outcome.firstBoxMs)));
    QVERIFY(!box.contains(u"Success"_s) && !box.contains(u"successful"_s));
    QCOMPARE(m_form->focusWidget(), button(u"Command4"_s));

    QVERIFY2(QueueEmpties(), qPrintable(u"left in the queue: "_s + WaitingJobs().join(u" / "_s)));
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

// The printer is found as the lp command finds it: the user's own default,
// instances and their options included.
void TestPrint::printsToUsersPrinter_data()
{
    const QString queue = qEnvironmentVariable("FEE_PRINT_QUEUE");
    const QString other = u"fee-other"_s;
    const QString otherPdf = QFileInfo(m_pdf).absolutePath() + u"/other.pdf"_s;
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
        << u"既定のプリンタ「fee-nowhere」が見つかりません。プリンタの設定を確かめてから、もう一度印刷して下さい。"_s
        << QString() << 0;
    QTest::newRow("an instance from PRINTER")
        << Commands{{u"lpoptions"_s, u"-p"_s, queue + u"/draft"_s, u"-o"_s, u"copies=2"_s}} << QString()
        << queue + u"/draft"_s << QString() << queue << 2;
    QTest::newRow("a printer in PRINTER that does not exist")
        << Commands{} << QString() << u"fee-nowhere"_s << u"既定のプリンタ「fee-nowhere」が見つかりません"_s
        << QString() << 0;
}

void TestPrint::printsToUsersPrinter()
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

    const PrintOutcome outcome = clickPrint();
    QVERIFY(!outcome.forced);
    QCOMPARE(outcome.boxTexts.value(0).left(says.size()), says);
    if (says.isEmpty())
        QCOMPARE(outcome.boxTexts, QStringList());

    QVERIFY2(QueueEmpties(), qPrintable(u"left in the queue: "_s + WaitingJobs().join(u" / "_s)));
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

// A request to close, while the printing box is up, is taken: the window
// closes once the job is in, and the page prints.
void TestPrint::closeDuringPrintEndsAfterIt()
{
    const qsizetype pagesBefore = PageLog().size();
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    const auto restore = qScopeGuard([&] {
        setFault({});
        QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    });
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Slow enough for the printing box to come up.
    setFault(u"Send-Document answer delay 2"_s);

    bool closedWhilePrinting = false;
    const ModalAnswer closeIt = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box && box->text() == PrintingText);
        CloseFromTitleBar(modal);
        closedWhilePrinting = m_form->isVisible();
    };
    const ModalRun run
        = RunAnsweringModals([&] { QTest::mouseClick(button(u"Command4"_s), Qt::LeftButton); }, {closeIt}, 20000);
    QVERIFY(faultFired());
    QVERIFY(!run.forced);
    QCOMPARE(run.opened, 1);
    QVERIFY2(closedWhilePrinting, "the window closed before the print had ended");
    QVERIFY2(!m_form->isVisible(), "the close request was dropped");
    QVERIFY2(QueueEmpties(), qPrintable(u"left in the queue: "_s + WaitingJobs().join(u" / "_s)));
    QCOMPARE(PageLog().size() - pagesBefore, 1);
}

// The program's end (the helper is sent SIGTERM when it goes) while the page
// is on its way: the helper takes the job back, and nothing prints.
void TestPrint::helperStoppedTakesItsJobBack()
{
    const qsizetype pagesBefore = PageLog().size();
    const auto restore = qScopeGuard([this] { setFault({}); });
    setFault(u"Send-Document half stall"_s);
    // Any PDF will do; the helper does not look into it.
    QFile pdf(u"/usr/share/cups/data/default.pdf"_s);
    if (!pdf.open(QIODevice::ReadOnly))
        QSKIP("no PDF to print");

    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QCoreApplication::applicationFilePath(), {u"--print-job-helper"_s});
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
    QVERIFY2(QTest::qWaitFor([this] { return faultFired(); }, 60000), "the page never reached the server");
    helper.terminate();
    QVERIFY(helper.waitForFinished(60000));
    const QByteArray said = helper.readAll();
    QVERIFY2(!said.contains("result"), said.constData()); // nobody is left to tell
    setFault({});
    QVERIFY2(QueueEmpties(), qPrintable(u"left in the queue: "_s + WaitingJobs().join(u" / "_s)));
    QCOMPARE(PageLog().size() - pagesBefore, 0);
}

// The page image is the window at 300 dots an inch whatever the paper, so a
// large paper costs no more; a paper too small for it gets it scaled down.
void TestPrint::pageImageIsSizedByTheWindow_data()
{
    QTest::addColumn<QString>("media"); // the user's option for the printer
    QTest::addColumn<QSizeF>("paperMm");
    QTest::addColumn<bool>("fits"); // the window at its design size

    QTest::newRow("A4") << u"iso_a4_210x297mm"_s << QSizeF(210, 297) << true;
    QTest::newRow("A0") << u"iso_a0_841x1189mm"_s << QSizeF(841, 1189) << true;
    QTest::newRow("60-inch roll") << u"custom_roll_1524x2000mm"_s << QSizeF(1524, 2000) << true;
    QTest::newRow("A6") << u"iso_a6_105x148mm"_s << QSizeF(105, 148) << false;
}

void TestPrint::pageImageIsSizedByTheWindow()
{
    QFETCH(QString, media);
    QFETCH(QSizeF, paperMm);
    QFETCH(bool, fits);
    const QString queue = qEnvironmentVariable("FEE_PRINT_QUEUE");
    // The page as the program sent it, kept by the proxy: the queue's driver
    // would fit it to a paper of its own.
    const QString pdf = QFileInfo(qEnvironmentVariable("FEE_PRINT_IPP_LOG")).absolutePath() + u"/document"_s;
    const auto restore = qScopeGuard([] { QFile::remove(qEnvironmentVariable("HOME") + u"/.cups/lpoptions"_s); });
    QVERIFY(RunTool(u"lpoptions"_s, {u"-p"_s, queue, u"-o"_s, u"media="_s + media}));
    QFile::remove(pdf);

    QElapsedTimer clock;
    clock.start();
    const PrintOutcome outcome = clickPrint();
    const qint64 printMs = clock.elapsed();
    QVERIFY2(outcome.boxTexts.isEmpty(), qPrintable(outcome.boxTexts.join(u" / "_s)));
    QVERIFY2(QueueEmpties(), qPrintable(u"left in the queue: "_s + WaitingJobs().join(u" / "_s)));
    QString info, images;
    QVERIFY2(RunTool(u"pdfinfo"_s, {pdf}, &info), qPrintable(info));
    const QRegularExpressionMatch size = QRegularExpression(u"Page size:\\s*([\\d.]+) x ([\\d.]+) pts"_s).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    const QSizeF pagePt(size.captured(1).toDouble(), size.captured(2).toDouble());
    QVERIFY2(qAbs(pagePt.width() - paperMm.width() * 72 / 25.4) < 2
                 && qAbs(pagePt.height() - paperMm.height() * 72 / 25.4) < 2,
             qPrintable(info));

    QVERIFY2(RunTool(u"pdfimages"_s, {u"-list"_s, pdf}, &images), qPrintable(images));
    const QStringList lines = images.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3); // two heading lines, one image
    // page num type width height ...
    const QStringList columns = lines[2].simplified().split(u' ');
    const QSize image(columns.value(3).toInt(), columns.value(4).toInt());
    const QSize designed = m_form->size() * 300 / 96;
    qInfo("%s: page image %dx%d; the print took %lld ms, the window went at most %lld ms unpainted",
          QTest::currentDataTag(), image.width(), image.height(), printMs, outcome.longestUnpaintedMs);
    if (fits)
        QCOMPARE(image, designed);
    else
        QVERIFY2(image.width() < designed.width() && image.width() * 25.4 / 300 <= paperMm.width(),
                 qPrintable(lines[2]));
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
