// The estimate's page as it is seen: the mediation example of
// docs/ESTIMATE.md written to PDF and rasterized by poppler, pixel for pixel
// its reference for the running library versions (the picture in the README
// being one of those), and the preview's drawing the same page as the PDF's
// at another resolution.
#include "estimate/estimatefile.h"
#include "estimate/estimatepage.h"
#include "packageversions.h"
#include "referencesets.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString ExampleFile = QStringLiteral(FEE_SOURCE_DIR "/docs/examples/mediation.feeestimate");
const QString ReferenceDir = QStringLiteral(FEE_SOURCE_DIR "/tests/reference");
const QString Image = u"/estimate-mediation.png"_s;
const QString ReadmePicture = QStringLiteral(FEE_SOURCE_DIR "/docs/estimate.png");
const QString VersionsFile = ReferenceDir + u"/estimate-versions.txt"_s;
const QString VersionsHeading
    = u"# What drew each set's estimate-mediation.png besides the program (docs/estimate.png is one of them).\n"
      "# The test compares with the set of the running versions; `make reference` writes that set.\n"_s;
constexpr int Dpi = 100;

// What decides the page's pixels besides the program.
const QStringList DrawingPackages = {u"fonts-ipafont-gothic"_s, u"libfreetype6"_s, u"libqt6gui6"_s, u"poppler-utils"_s};

QString RunningVersions() { return PackageVersions(DrawingPackages); }

// The PDF's one page through pdftoppm, in grey.
QImage Rasterized(const QByteArray& pdf, const QTemporaryDir& dir)
{
    const QString in = dir.filePath(u"page.pdf"_s);
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess pdftoppm;
    pdftoppm.start(u"pdftoppm"_s, {u"-r"_s, QString::number(Dpi), u"-gray"_s, u"-png"_s, u"-singlefile"_s, in,
                                   dir.filePath(u"page"_s)});
    if (!pdftoppm.waitForFinished(120'000) || pdftoppm.exitCode() != 0)
        return {};
    return QImage(dir.filePath(u"page.png"_s)).convertToFormat(QImage::Format_Grayscale8);
}

// Each square of side pixels as its mean grey.
QImage Blocks(const QImage& image, int side)
{
    QImage blocks(image.width() / side, image.height() / side, QImage::Format_Grayscale8);
    for (int y = 0; y < blocks.height(); ++y)
        for (int x = 0; x < blocks.width(); ++x) {
            int sum = 0;
            for (int dy = 0; dy < side; ++dy)
                for (int dx = 0; dx < side; ++dx)
                    sum += qGray(image.pixel(x * side + dx, y * side + dy));
            blocks.setPixel(x, y, qRgb(sum / (side * side), sum / (side * side), sum / (side * side)));
        }
    return blocks;
}

QImage Gray(const QString& path) { return QImage(path).convertToFormat(QImage::Format_Grayscale8); }

// The sets whose page the README's picture is.
QStringList SetsOfReadmePicture(const QList<ReferenceSet>& sets)
{
    const QImage readme = Gray(ReadmePicture);
    QStringList names;
    for (const ReferenceSet& set : sets)
        if (!readme.isNull() && readme == Gray(ReferenceDir + u'/' + set.Name + Image))
            names << set.Name;
    return names;
}

int Differing(const QImage& a, const QImage& b, int threshold)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > threshold;
    return count;
}

} // namespace

class TestEstimatePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_page = Rasterized(EstimatePdf(LoadEstimate(ExampleFile)), m_dir);
        QVERIFY(!m_page.isNull());
    }

    void asItsReference()
    {
        const QString running = RunningVersions();
        QList<ReferenceSet> sets = RecordedSets(VersionsFile);
        if (qEnvironmentVariableIntValue("FEE_UPDATE_REFERENCE")) {
            // The README's picture follows the set it was taken from.
            const ReferenceSet* before = MatchingSet(sets, running);
            const QStringList readmeSets = SetsOfReadmePicture(sets);
            const bool readmeFollows = readmeSets.isEmpty() || (before && readmeSets.contains(before->Name));
            const QString setName = SetToWrite(sets, running);
            QVERIFY(QDir().mkpath(ReferenceDir + u'/' + setName));
            QVERIFY(m_page.save(ReferenceDir + u'/' + setName + Image));
            if (readmeFollows)
                QVERIFY(m_page.save(ReadmePicture));
            QVERIFY(WriteSets(VersionsFile, VersionsHeading, sets));
            QSKIP("wrote the reference image; compare on the next run");
        }
        const ReferenceSet* matching = MatchingSet(sets, running);
        if (!matching)
            QFAIL(qPrintable(NoMatchingSet(VersionsFile, running, sets)));
        const QString reference = ReferenceDir + u'/' + matching->Name + Image;
        const QImage expected = Gray(reference);
        QVERIFY2(!expected.isNull(), qPrintable(u"no reference image "_s + reference));
        QCOMPARE(m_page.size(), expected.size());
        if (const int differing = Differing(m_page, expected, 0)) {
            const QString shot = QDir::temp().filePath(u"feecalc-estimate-mediation.png"_s);
            m_page.save(shot);
            QFAIL(qPrintable(u"%1 pixels differ from %2 (drawn with\n%3); the page is in %4.\nIf the page changed on "
                             "purpose: make reference"_s.arg(differing)
                                 .arg(reference, matching->Versions, shot)));
        }
    }

    // The README shows a page some release draws, not a stale one.
    void readmePictureIsAReference()
    {
        QVERIFY2(!Gray(ReadmePicture).isNull(), qPrintable(u"no picture "_s + ReadmePicture));
        QVERIFY2(!SetsOfReadmePicture(RecordedSets(VersionsFile)).isEmpty(),
                 qPrintable(ReadmePicture + u" is none of the sets' pages in "_s + VersionsFile
                            + u"; make reference writes it with the set it follows"_s));
    }

    // The preview's drawing at the page's resolution: the same page as the
    // PDF's, every text and line in its place. Seen in squares of 4 pixels,
    // so that the two rasterizers' smoothing of edges does not count; the
    // page moved by half a millimetre does.
    void previewIsThePdfsPage_data()
    {
        QTest::addColumn<double>("shiftMm");
        QTest::addColumn<bool>("same");
        QTest::newRow("in place") << 0.0 << true;
        QTest::newRow("moved by 0.5 mm") << 0.5 << false;
    }
    void previewIsThePdfsPage()
    {
        QFETCH(double, shiftMm);
        QFETCH(bool, same);
        QImage preview(m_page.size(), QImage::Format_Grayscale8);
        preview.fill(Qt::white);
        {
            QPainter painter(&preview);
            const double shift = shiftMm / 25.4 * Dpi;
            DrawEstimatePage(painter, QRectF(QPointF(shift, shift), preview.size()), LoadEstimate(ExampleFile));
        }
        const QImage pdfBlocks = Blocks(m_page, 4);
        QImage white(pdfBlocks.size(), QImage::Format_Grayscale8);
        white.fill(Qt::white);
        const int inked = Differing(pdfBlocks, white, 16);
        const int differing = Differing(pdfBlocks, Blocks(preview, 4), 64);
        qInfo("%d of the %d inked squares differ by a quarter of the grey scale", differing, inked);
        QVERIFY2((differing < inked / 200) == same, qPrintable(QString::number(differing)));
    }

private:
    QTemporaryDir m_dir;
    QImage m_page;
};

QTEST_MAIN(TestEstimatePage)
#include "tst_estimate_page.moc"
