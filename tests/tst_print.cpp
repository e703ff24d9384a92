// The page the window prints, through a real print queue: the private CUPS
// server of scripts/with-private-cups.sh has one default queue that writes
// each job to the PDF file named by FEE_PRINT_PDF. The page is printed once,
// before the cases, rasterised with pdftoppm and looked at pixel by pixel.
#include "printclick.h"
#include "printingmain.h"
#include "printserver.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The rasterising resolution: a 712-pixel window fills some 780 pixels of
// the page, so each window pixel stays at least one page pixel.
constexpr int PageDpi = 100;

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

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_window.reset(); }

    void pageShowsWholeWindow();
    void pageIsSharp();
    void pageShowsButtonsButNotPrintButton_data();
    void pageShowsButtonsButNotPrintButton();
    void pageImageIsSizedByTheWindow_data();
    void pageImageIsSizedByTheWindow();

private:
    std::unique_ptr<PrintingWindow> m_window;
    QString m_pdf;
    QImage m_page;
    QRect m_windowOnPage;
};

// Prints the page the cases look at; the window must stay as it was.
void TestPrint::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER") && !qEnvironmentVariableIsEmpty("FEE_PRINT_PDF"),
             "run this test through scripts/with-private-cups.sh");
    for (const char* tool : {"pdfinfo", "pdftoppm", "pdfimages", "lpadmin"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool), {u"/usr/sbin"_s, u"/usr/bin"_s}).isEmpty(),
                 tool);
    QVERIFY2(!QPrinterInfo::defaultPrinter().isNull(), "the private CUPS server has no default queue");
    m_pdf = qEnvironmentVariable("FEE_PRINT_PDF");
    m_window = std::make_unique<PrintingWindow>();
    QVERIFY(m_window->ready());

    QFile::remove(m_pdf);
    const QString textBefore = m_window->text1()->text();
    const QStringList figuresBefore = m_window->figures();
    const PrintOutcome outcome = m_window->clickPrint();
    qInfo("the window went at most %lld ms unpainted while printing", outcome.longestUnpaintedMs);
    QVERIFY2(outcome.boxTexts.isEmpty(), qPrintable(u"the print reported: "_s + outcome.boxTexts.join(u" / "_s)));
    QVERIFY(!outcome.forced);
    QVERIFY(outcome.printingBoxes <= 1);
    QCOMPARE(m_window->text1()->text(), textBefore);
    QCOMPARE(m_window->figures(), figuresBefore);
    QVERIFY2(m_window->button(u"Command4"_s)->isVisible(), "the print button stays hidden after printing");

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
}

void TestPrint::pageShowsWholeWindow()
{
    const QRect& window = m_windowOnPage;
    QVERIFY2(!window.isEmpty(), "the page is blank");

    // Scaled to fit the page: on a portrait page the wide window takes most
    // of the page's width.
    QVERIFY2(window.width() >= m_page.width() * 8 / 10,
             qPrintable(u"window %1 px wide on a page %2 px wide"_s.arg(window.width()).arg(m_page.width())));
    const double printedRatio = double(window.width()) / window.height();
    const double windowRatio = double(m_window->window.width()) / m_window->window.height();
    QVERIFY2(qAbs(printedRatio / windowRatio - 1) < 0.03,
             qPrintable(u"printed %1x%2, window %3x%4"_s.arg(window.width())
                            .arg(window.height())
                            .arg(m_window->window.width())
                            .arg(m_window->window.height())));
    // At the top left, within the page's margins.
    QVERIFY2(window.left() < PageDpi && window.top() < PageDpi,
             qPrintable(u"window printed at %1,%2"_s.arg(window.left()).arg(window.top())));
}

void TestPrint::pageIsSharp()
{
    // A window image at screen resolution would print blurred; each image on
    // the page must carry 300 dots an inch or more (text drawn as vectors
    // leaves no image to list).
    QString list;
    const QList<PdfImage> images = PdfImages(m_pdf, &list);
    QVERIFY2(!images.isEmpty(), qPrintable(list));
    for (const PdfImage& image : images)
        QVERIFY2(image.ppi.width() >= 295 && image.ppi.height() >= 295, qPrintable(list));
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

    const QPushButton* control = m_window->button(name);
    QVERIFY(control);
    const QRect inWindow(control->mapTo(&m_window->window, QPoint(0, 0)), control->size());
    // One pixel in from the edges keeps the neighbours' antialiasing out.
    const QRect area = OnPage(inWindow, m_window->window.size(), m_windowOnPage).adjusted(1, 1, -1, -1);
    const double share = ButtonInkShare(m_page, area);
    const QString found = u"%1 of the %2 area is button ink"_s.arg(share, 0, 'f', 3).arg(name);
    if (printed)
        QVERIFY2(share > 0.05, qPrintable(found));
    else
        QVERIFY2(share < 0.005, qPrintable(found));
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
    const QString queue = PrintQueue();
    // The page as the program sent it, kept by the proxy: the queue's driver
    // would fit it to a paper of its own.
    const QString pdf = QFileInfo(qEnvironmentVariable("FEE_PRINT_IPP_LOG")).absolutePath() + u"/document"_s;
    const auto restore = qScopeGuard([] { QFile::remove(qEnvironmentVariable("HOME") + u"/.cups/lpoptions"_s); });
    QVERIFY(RunTool(u"lpoptions"_s, {u"-p"_s, queue, u"-o"_s, u"media="_s + media}));
    QFile::remove(pdf);

    QElapsedTimer clock;
    clock.start();
    const PrintOutcome outcome = m_window->clickPrint();
    const qint64 printMs = clock.elapsed();
    QVERIFY2(outcome.boxTexts.isEmpty(), qPrintable(outcome.boxTexts.join(u" / "_s)));
    QVERIFY2(QueueEmpties(), qPrintable(LeftInQueue()));
    QString info, images;
    QVERIFY2(RunTool(u"pdfinfo"_s, {pdf}, &info), qPrintable(info));
    const QRegularExpressionMatch size = QRegularExpression(u"Page size:\\s*([\\d.]+) x ([\\d.]+) pts"_s).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    const QSizeF pagePt(size.captured(1).toDouble(), size.captured(2).toDouble());
    QVERIFY2(qAbs(pagePt.width() - paperMm.width() * 72 / 25.4) < 2
                 && qAbs(pagePt.height() - paperMm.height() * 72 / 25.4) < 2,
             qPrintable(info));

    const QList<PdfImage> listed = PdfImages(pdf, &images);
    QCOMPARE(listed.size(), 1);
    const QSize image = listed.first().pixels;
    const QSize designed = m_window->window.size() * 300 / 96;
    qInfo("%s: page image %dx%d; the print took %lld ms, the window went at most %lld ms unpainted",
          QTest::currentDataTag(), image.width(), image.height(), printMs, outcome.longestUnpaintedMs);
    if (fits)
        QCOMPARE(image, designed);
    else
        QVERIFY2(image.width() < designed.width() && image.width() * 25.4 / 300 <= paperMm.width(), qPrintable(images));
}

FEE_PRINTING_TEST_MAIN(TestPrint)
#include "tst_print.moc"
