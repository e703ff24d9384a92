// The built program in a real X server: a screenshot of its window, checked
// for what a person would see, at device-pixel ratios 1 and 2; and what it
// says when no installed face has the window's Japanese characters.
#include "packageversions.h"
#include "referencesets.h"
#include "window/controls.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Design rectangles in twips.
QRect Twips(int left, int top, int width, int height) { return {left, top, width, height}; }

bool IsInk(QRgb pixel) { return qGray(pixel) < 160; }

// The Debian packages that decide the window's pixels besides the program:
// the toolkit, the font rasteriser and the face. Recorded beside the
// reference images, so that a failure tells their update from a regression.
const QStringList DrawingPackages = {u"fonts-ipafont-gothic"_s, u"libfreetype6"_s, u"libqt6gui6"_s};

QString ReferenceDir() { return QStringLiteral(FEE_REFERENCE_DIR); }
QString VersionsFile() { return ReferenceDir() + u"/versions.txt"_s; }

QString RunningVersions() { return PackageVersions(DrawingPackages); }

const QString VersionsHeading
    = u"# The sets of reference images, a directory each, and what drew each one besides the program.\n"
      "# The test compares with the set of the running versions; `make reference` writes that set.\n"_s;

const char* const RewriteHint = "if the window changed on purpose, rewrite the references with `make reference` "
                                "(or FEE_UPDATE_REFERENCE=1 ctest -R tst_realwindow in the build directory)";

} // namespace

class TestRealWindow : public QObject
{
    Q_OBJECT
private slots:
    void screenshot_data();
    void screenshot();
    void noJapaneseFace();

private:
    QImage m_shot;
    qreal m_scale = 1;
    QRect pixels(QRect twips) const
    {
        return {qRound(twips.x() / 15.0 * m_scale), qRound(twips.y() / 15.0 * m_scale),
                qRound(twips.width() / 15.0 * m_scale), qRound(twips.height() / 15.0 * m_scale)};
    }
    QStringList controlsHolding(const QList<QPoint>& points) const
    {
        QStringList names;
        for (const Control& control : WindowControls()) {
            const QRect area = pixels(Twips(control.Left, control.Top, control.Width, control.Height));
            if (std::any_of(points.begin(), points.end(), [&](QPoint p) { return area.contains(p); }))
                names << control.Name;
        }
        return names;
    }
    int count(QRect area, bool (*test)(QRgb)) const
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(m_shot.pixel(x, y));
        return n;
    }
};

void TestRealWindow::screenshot_data()
{
    QTest::addColumn<QString>("scaleFactor");
    QTest::newRow("ratio 1") << u"1"_s;
    QTest::newRow("ratio 2") << u"2"_s;
}

void TestRealWindow::screenshot()
{
    QFETCH(QString, scaleFactor);
    m_scale = scaleFactor.toDouble();

    QTemporaryDir dir;
    const QString file = dir.filePath(u"window.png"_s);
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_SCALE_FACTOR"_s, scaleFactor);
    run.setProcessEnvironment(environment);
    run.start(u"bash"_s, {QStringLiteral(FEE_SCREENSHOT_SCRIPT), QStringLiteral(FEE_GRAB_TOOL), file,
                          QStringLiteral(FEE_PROGRAM)});
    QVERIFY(run.waitForFinished(180000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    QVERIFY(m_shot.load(file));
    if (qEnvironmentVariableIsSet("FEE_KEEP_SCREENSHOT"))
        m_shot.save(qEnvironmentVariable("FEE_KEEP_SCREENSHOT") + u"-"_s + scaleFactor + u".png"_s);

    // The client area, in device pixels: no frame under a bare X server.
    QCOMPARE(m_shot.size(), QSize(qRound(712 * m_scale), qRound(639 * m_scale)));

    // Label41 is white over its full width, not only behind its text.
    const QRect label41 = pixels(Twips(120, 9000, 7455, 375)).adjusted(1, 1, -1, -2);
    QCOMPARE(count(label41, [](QRgb p) { return qRed(p) < 200 || qGreen(p) > qRed(p); }), 0);
    QCOMPARE(m_shot.pixel(label41.right(), label41.center().y()), qRgb(255, 255, 255));
    QVERIFY(count(label41, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 80; }) > 0); // its red text

    // Label31 is light grey, cut off at the client area's right edge.
    const QRect label31 = pixels(Twips(9480, 8760, 1335, 495)).intersected(QRect(QPoint(), m_shot.size()));
    QCOMPARE(m_shot.pixel(label31.right(), label31.bottom() - 1), qRgb(192, 192, 192));
    QCOMPARE(m_shot.pixel(label31.left() + 1, label31.bottom() - 1), qRgb(192, 192, 192));

    // Figure fields have a sunken edge: dark at the top left, light at the bottom right.
    const QRect label5 = pixels(Twips(840, 2640, 2295, 495));
    const QRgb face = m_shot.pixel(label5.center() + QPoint(-label5.width() / 4, 0));
    QVERIFY(qGray(m_shot.pixel(label5.left(), label5.center().y())) < qGray(face));
    QVERIFY(qGray(m_shot.pixel(label5.right(), label5.center().y())) >= qGray(face));

    // Japanese glyphs drawn in the navy heading 標準着手金額, with the ink spread
    // across the heading as six glyphs are (not one box or a blank).
    const QRect label3 = pixels(Twips(840, 2040, 1935, 375));
    auto isNavy = [](QRgb p) { return qBlue(p) > 90 && qRed(p) < 60 && qGreen(p) < 60; };
    const int navy = count(label3, isNavy);
    QVERIFY2(navy > 150 * m_scale * m_scale, qPrintable(QString::number(navy)));
    int inkedColumns = 0;
    for (int x = label3.left(); x <= label3.right(); ++x)
        inkedColumns += count(QRect(x, label3.top(), 1, label3.height()), isNavy) > 0;
    QVERIFY(inkedColumns > label3.width() / 3);

    // Label22: its second sentence stands on a lower line than its first.
    const QRect label22 = pixels(Twips(240, 6240, 7575, 1575 - 135)).adjusted(0, 0, -qRound(30 * m_scale), 0);
    QList<int> inkRows;
    for (int y = label22.top(); y <= label22.bottom(); ++y)
        if (count(QRect(label22.left(), y, label22.width(), 1), IsInk) > 0)
            inkRows.append(y);
    int bands = inkRows.isEmpty() ? 0 : 1;
    for (qsizetype i = 1; i < inkRows.size(); ++i)
        bands += inkRows[i] > inkRows[i - 1] + 1;
    QVERIFY2(bands >= 3, qPrintable(QString::number(bands)));

    // Pixel for pixel the window it was designed as: a change of what the
    // window shows is made on purpose, with FEE_UPDATE_REFERENCE=1 writing
    // the new reference. Only the text cursor, which blinks, may differ.
    // A set for each set of library versions, since they move pixels with no
    // change of ours.
    const QString running = RunningVersions();
    QList<ReferenceSet> sets = RecordedSets(VersionsFile());
    const QString image = u"/window-ratio-"_s + scaleFactor + u".png"_s;
    if (qEnvironmentVariableIntValue("FEE_UPDATE_REFERENCE")) {
        const QString setName = SetToWrite(sets, running);
        QVERIFY(QDir().mkpath(ReferenceDir() + u"/"_s + setName));
        QVERIFY(m_shot.save(ReferenceDir() + u"/"_s + setName + image));
        QVERIFY(WriteSets(VersionsFile(), VersionsHeading, sets));
        QSKIP("wrote the reference image; compare on the next run");
    }
    const ReferenceSet* matching = MatchingSet(sets, running);
    if (!matching)
        QFAIL(qPrintable(NoMatchingSet(VersionsFile(), running, sets)));
    const QString reference = ReferenceDir() + u"/"_s + matching->Name + image;
    QImage expected;
    QVERIFY2(expected.load(reference), qPrintable(u"no reference image "_s + reference));
    expected = expected.convertToFormat(m_shot.format());
    QCOMPARE(expected.size(), m_shot.size());
    const QRect text1 = pixels(Twips(2640, 840, 3495, 630));
    const QRect cursor(text1.right() - qRound(12 * m_scale), text1.top(), qRound(12 * m_scale), text1.height());
    QList<QPoint> differing;
    for (int y = 0; y < m_shot.height(); ++y)
        for (int x = 0; x < m_shot.width(); ++x)
            if (m_shot.pixel(x, y) != expected.pixel(x, y) && !cursor.contains(x, y))
                differing << QPoint(x, y);
    if (differing.isEmpty()) {
        // The window is drawn as designed, so the font check made before its
        // first paint is done: it found the Japanese face and said nothing.
        QCOMPARE(run.readAllStandardError(), QByteArray());
        return;
    }

    // The shot, and a faded copy of it with the differing pixels in red.
    const QString shotFile = QDir::temp().filePath(u"feecalc-window-ratio-"_s + scaleFactor + u".png"_s);
    const QString diffFile = QDir::temp().filePath(u"feecalc-window-ratio-"_s + scaleFactor + u"-diff.png"_s);
    m_shot.save(shotFile);
    QImage diff = m_shot.convertToFormat(QImage::Format_RGB32);
    QPainter(&diff).fillRect(diff.rect(), QColor(255, 255, 255, 190));
    for (const QPoint& p : std::as_const(differing))
        diff.setPixel(p, qRgb(255, 0, 0));
    diff.save(diffFile);

    const QStringList controls = controlsHolding(differing);
    QString report = u"%1 pixels differ from %2, the first at %3,%4, in %5; the shot is %6 and the differences, in "
                     "red, are in %7"_s.arg(differing.size())
                         .arg(reference)
                         .arg(differing.first().x())
                         .arg(differing.first().y())
                         .arg(controls.isEmpty() ? u"no control but the window's face"_s
                                                 : u"the rectangles of "_s + controls.join(u", "_s))
                         .arg(shotFile, diffFile);
    report += u"\n"_s + QString::fromLatin1(RewriteHint);
    QFAIL(qPrintable(report));
}

// Fonts as on a system without any Japanese face: one line names the
// packages that bring one, and the program goes on running.
void TestRealWindow::noJapaneseFace()
{
    const QString latinFaces = u"/usr/share/fonts/truetype/dejavu"_s;
    if (!QFile::exists(latinFaces + u"/DejaVuSans.ttf"_s))
        QSKIP("needs the Latin faces of fonts-dejavu-core");
    QTemporaryDir dir;
    QFile config(dir.filePath(u"fonts.conf"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(
        u"<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n"_s.arg(latinFaces, dir.filePath(u"cache"_s))
            .toUtf8());
    config.close();

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"FONTCONFIG_FILE"_s, config.fileName());
    run.setProcessEnvironment(environment);
    run.setReadChannel(QProcess::StandardError);
    run.start(u"bash"_s, {QStringLiteral(FEE_WITH_XVFB_SCRIPT), QStringLiteral(FEE_PROGRAM)});
    QVERIFY(run.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(run.canReadLine() || run.state() == QProcess::NotRunning, 90000);
    QCOMPARE(run.state(), QProcess::Running);
    QCOMPARE(run.readLine(),
             "feecalc: no installed font has the window's Japanese characters; install the package "
             "fonts-ipafont-gothic (or fonts-ipaexfont-gothic, fonts-vlgothic, fonts-takao-gothic, fonts-noto-cjk)\n");
    run.terminate();
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.readAllStandardError(), QByteArray());
}

QTEST_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
