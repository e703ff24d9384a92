// Printing the main window through a real print queue. Runs under
// scripts/with-private-cups.sh, whose private CUPS server has one default
// queue that writes each job to the PDF file named by FEE_PRINT_PDF; the
// page is rasterised with pdftoppm and looked at pixel by pixel. The faults
// a user meets (a queue that refuses jobs or is paused, no printer, no
// default, a server that does not answer) are made on that server.
#include "form2fixture.h"
#include "modalhelper.h"
#include "paintbeside.h"
#include "printedpage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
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

private:
    PrintOutcome clickPrint();
    QPushButton* button(const QString& name) const { return m_fixture->button(name); }
    QString text1() const { return m_fixture->text1()->text(); }
    QStringList figures() const { return m_fixture->figures(); }

    std::unique_ptr<Form2Fixture> m_fixture;
    Form2* m_form = nullptr;
    std::unique_ptr<PaintCounter> m_paints;
    QString m_pdf;
    QImage m_page;
    QRect m_windowOnPage;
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

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
