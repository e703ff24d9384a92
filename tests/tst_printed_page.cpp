// Bold type on the printed page and on a high-DPI screen: each control's ink
// must match the window at pixel ratio 1. Qt draws synthesised bold faint
// through a scaling transform, and the window's Japanese faces have no bold
// of their own. Runs under scripts/with-private-cups.sh.
#include "form2fixture.h"
#include "printedpage.h"
#include "printingmain.h"
#include "window/printwindow.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int PageDpi = 300;

// Runs print() and returns the page the queue received, at PageDpi; a box
// the print shows (an error) is closed and its text kept in *report.
QImage PrintedPage(const std::function<void()>& print, QString* report)
{
    const QString pdf = qEnvironmentVariable("FEE_PRINT_PDF");
    QFile::remove(pdf);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && !box->buttons().isEmpty()) {
            *report += box->text();
            box->buttons().first()->click();
        }
    });
    closer.start(50);
    print();
    closer.stop();

    if (!WaitForCompletePdf(pdf))
        return {};
    const QString prefix = QFileInfo(pdf).absolutePath() + u"/ink-page"_s;
    if (!RunTool(u"pdftoppm"_s, {u"-r"_s, QString::number(PageDpi), u"-png"_s, u"-singlefile"_s, pdf, prefix}))
        return {};
    return QImage(prefix + u".png"_s).convertToFormat(QImage::Format_RGB32);
}

QRgb MostCommonColour(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) & 0xffffff];
    QRgb colour = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), colour = it.key();
    return colour;
}

double Distance(QRgb a, QRgb b)
{
    return (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b))) / (3 * 255.0);
}

// The ink of an area: the mean distance of its pixels from the background,
// from 0 (none) to 1. A mean does not depend on the resolution, so areas at
// any scale compare directly. The background is the area's most common
// colour, or each row's where it shades from top to bottom (a button).
double InkShare(const QImage& image, const QRect& area, bool shaded)
{
    const QRect inside = area & image.rect();
    if (inside.isEmpty())
        return 0;
    const QRgb flat = MostCommonColour(image, inside);
    double ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRgb background = shaded ? MostCommonColour(image, QRect(inside.left(), y, inside.width(), 1)) : flat;
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += Distance(image.pixel(x, y), background);
    }
    return ink / (qreal(inside.width()) * inside.height());
}

// A control's area in window pixels, in from its frame so that only its text counts.
QRect TextArea(const QWidget* control)
{
    const auto* label = qobject_cast<const FixedLabel*>(control);
    const int inset = label && !label->hasSunkenBorder() ? 1 : 4;
    return control->geometry().adjusted(inset, inset, -inset, -inset);
}

bool IsButton(const QWidget* control) { return qobject_cast<const QAbstractButton*>(control); }

QRectF Scaled(const QRect& area, qreal sx, qreal sy, QPointF origin = {})
{
    return {origin.x() + area.x() * sx, origin.y() + area.y() * sy, area.width() * sx, area.height() * sy};
}

} // namespace

class TestPrintedPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void inkMatchesTheScreen_data();
    void inkMatchesTheScreen();
    void noSeamsBetweenLabels();

private:
    std::unique_ptr<Form2Fixture> m_form;
    Form2* m_window = nullptr;
    QImage m_screen; // the window at ratio 1
    QImage m_ratio2; // the window drawn at ratio 2
    QImage m_page; // the printed page
    QRect m_windowOnPage; // where the window lies on it
};

void TestPrintedPage::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("FEE_PRINT_PDF"), "run this test through scripts/with-private-cups.sh");
    m_form = std::make_unique<Form2Fixture>();
    QVERIFY(m_form->exposed());
    m_window = &m_form->window;
    m_form->calculate(u"8000000"_s);

    m_screen = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(m_screen.size(), m_window->size());
    m_ratio2 = QImage(m_window->size() * 2, QImage::Format_RGB32);
    m_ratio2.setDevicePixelRatio(2);
    m_window->render(&m_ratio2);

    // Printed by the print button, as a user prints.
    QString report;
    m_page = PrintedPage([this] { m_form->click(u"Command4"_s); }, &report);
    QVERIFY2(report.isEmpty(), qPrintable(report));
    QVERIFY(!m_page.isNull());
    m_windowOnPage = InkBounds(m_page);
    QVERIFY(!m_windowOnPage.isEmpty());
}

void TestPrintedPage::cleanupTestCase() { m_form.reset(); }

void TestPrintedPage::inkMatchesTheScreen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onPage");
    const QRect client = QRect(QPoint(), QSize(712, 639));
    const auto controls = m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls) {
        const QString name = control->objectName();
        // Label1 lies under everything; the print button is not printed.
        if (name == u"Label1" || name == u"Command4" || !client.contains(control->geometry()))
            continue;
        if (InkShare(m_screen, TextArea(control), IsButton(control)) < 0.005)
            continue;
        QTest::addRow("%s on the page", qPrintable(name)) << name << true;
        QTest::addRow("%s at ratio 2", qPrintable(name)) << name << false;
    }
}

void TestPrintedPage::inkMatchesTheScreen()
{
    QFETCH(QString, name);
    QFETCH(bool, onPage);
    const QWidget* control = m_form->control(name);
    QVERIFY(control);
    const QRect area = TextArea(control);
    const bool shaded = IsButton(control);
    const double atRatio1 = InkShare(m_screen, area, shaded);
    double ink = 0;
    if (onPage) {
        const qreal sx = qreal(m_windowOnPage.width()) / m_window->width();
        const qreal sy = qreal(m_windowOnPage.height()) / m_window->height();
        ink = InkShare(m_page, Scaled(area, sx, sy, m_windowOnPage.topLeft()).toAlignedRect().adjusted(1, 1, -1, -1),
                       shaded);
    } else {
        ink = InkShare(m_ratio2, Scaled(area, 2, 2).toRect(), shaded);
    }
    const double ratio = ink / atRatio1;
    const bool bold = control->font().bold();
    qInfo("%s %s %s ink ratio %.2f", qPrintable(name), bold ? "bold" : "regular", onPage ? "page" : "ratio 2", ratio);
    QVERIFY2(ratio > 0.9 && ratio < 1.1, qPrintable(u"%1: ink %2 of the screen's"_s.arg(name).arg(ratio, 0, 'f', 2)));
}

// Labels of one colour side by side, on a background of another, with their
// edges between the page's pixels: a seam would show the background through.
void TestPrintedPage::noSeamsBetweenLabels()
{
    QWidget sheet;
    sheet.resize(m_window->size());
    sheet.setAutoFillBackground(true);
    QPalette white = sheet.palette();
    white.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(white);
    const QColor grey(128, 128, 128);
    for (int i = 0; i < 40; ++i) {
        auto* label = new FixedLabel(&sheet);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Button, grey);
        label->setPalette(palette);
        label->setBackgroundRole(QPalette::Button);
        label->setGeometry(100 + 7 * i, 100, 7, 300);
    }
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet, 30000));

    QString report;
    const QImage sheetPage = PrintedPage([&sheet] { PrintWindow(sheet); }, &report);
    QVERIFY2(report.isEmpty(), qPrintable(report));
    QVERIFY(!sheetPage.isNull());
    const QRect band = InkBounds(sheetPage).adjusted(3, 3, -3, -3);
    QVERIFY(!band.isEmpty());
    int light = 0;
    for (int x = band.left(); x <= band.right(); ++x) {
        const QRgb pixel = sheetPage.pixel(x, band.center().y());
        light += qGray(pixel) > grey.lightness() + 8;
    }
    QVERIFY2(light == 0, qPrintable(u"%1 light columns across %2 px of grey"_s.arg(light).arg(band.width())));
}

FEE_PRINTING_TEST_MAIN(TestPrintedPage)
#include "tst_printed_page.moc"
