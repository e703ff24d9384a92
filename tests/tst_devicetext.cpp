// The window's text drawn from lines shaped once, in the installed face named
// directly and without fallback faces where that face has every character:
// the same pixels as Qt's own drawing in the design family, which Qt finds
// through its substitutes and fills in from fallback faces.
#include "window/controls.h"
#include "window/devicetext.h"
#include "window/installedface.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The substitutes are registered with the font, so that Qt and InstalledFace can both get from the
// design family to an installed face. Qt leaves out a substitute already in its list, so calling
// this for every row doesn't lengthen it.
QFont DesignFont(int pixels, bool bold, bool italic)
{
    QFont::insertSubstitutions(DesignFontFamily, DesignFontSubstitutes);
    QFont font(DesignFontFamily);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Walks the substitutes in their order of preference; a family without styles is one the font
// database doesn't know. An empty result means that none is installed, and installedFace_data
// skips on it.
QString FirstInstalledSubstitute()
{
    for (const QString& face : DesignFontSubstitutes)
        if (!QFontDatabase::styles(face).isEmpty())
            return face;
    return {};
}

bool FaceHas(const QFont& font, char32_t c)
{
    // Merging is switched off, or the metrics would also say yes for a character that only a
    // fallback face has.
    QFont alone(InstalledFace(font.family()));
    alone.setStyleStrategy(QFont::NoFontMerging);
    return QFontMetricsF(alone).inFontUcs4(c);
}

QImage Blank(QSize size, qreal ratio)
{
    // The size is in logical units and the image holds size times ratio pixels: 420 by 48 at ratio
    // 2 gives 840 by 96. A new QImage's pixels are uninitialised, hence the fill, and white counts
    // as no ink.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// The ink of an image: its darkness summed over its pixels, in pixels.
double Ink(const QImage& image)
{
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += (255 - qGray(image.pixel(x, y))) / 255.0;
    return ink;
}

constexpr QSize Canvas(420, 48);
constexpr QPointF Baseline(3, 32);

} // namespace

class TestDeviceText : public QObject
{
    Q_OBJECT
private slots:
    void installedFace_data();
    void installedFace();
    void fallbackOnlyWhereTheFaceLacksACharacter_data();
    void fallbackOnlyWhereTheFaceLacksACharacter();
    void drawsAsQtDrawsTheDesignFont_data();
    void drawsAsQtDrawsTheDesignFont();
    void boldAboveTheGlyphCacheAsFreeTypeMakesIt_data();
    void boldAboveTheGlyphCacheAsFreeTypeMakesIt();
};

void TestDeviceText::installedFace_data()
{
    const QString installed = FirstInstalledSubstitute();
    if (installed.isEmpty())
        QSKIP("none of the design face's substitutes is installed");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("substitutes");
    QTest::addColumn<QString>("face");
    QTest::newRow("an installed family names itself") << installed << QStringList{} << installed;
    QTest::newRow("else its first installed substitute")
        << u"No Such Face A"_s << QStringList{u"No Such Face B"_s, installed} << installed;
    QTest::newRow("else the family unchanged")
        << u"No Such Face C"_s << QStringList{u"No Such Face D"_s} << u"No Such Face C"_s;
}

void TestDeviceText::installedFace()
{
    QFETCH(QString, family);
    QFETCH(QStringList, substitutes);
    QFETCH(QString, face);
    // Substitutions belong to the whole process and outlast a row, so the rows use different
    // made-up families: the row that expects no installed face would find one if it shared a
    // family with the row before it.
    QFont::insertSubstitutions(family, substitutes);
    // Qt keeps substitutes in lower case; family names match in any case.
    const QString found = InstalledFace(family);
    QVERIFY2(found.compare(face, Qt::CaseInsensitive) == 0, qPrintable(found));
}

void TestDeviceText::fallbackOnlyWhereTheFaceLacksACharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fallback");
    QTest::newRow("kanji, kana and blanks") << u"着手金　と報酬金"_s << false;
    QTest::newRow("digits and Latin") << u"Version 20250131"_s << false;
    QTest::newRow("line breaks are not drawn") << u"一\r\n二"_s << false;
    QTest::newRow("a smiley") << u"報酬☺"_s << true;
}

void TestDeviceText::fallbackOnlyWhereTheFaceLacksACharacter()
{
    QFETCH(QString, text);
    QFETCH(bool, fallback);
    const QFont font = DesignFont(16, true, false);
    // The character in question must be the last one of its row's text, as the smiley is.
    if (fallback && FaceHas(font, text.toUcs4().last()))
        QSKIP("the installed face has the character");
    const QFont shaping = ShapingFont(font, text);
    QCOMPARE(shaping.family(), InstalledFace(DesignFontFamily));
    QVERIFY(!QFontDatabase::styles(shaping.family()).isEmpty());
    // A clear NoFontMerging flag means that fallback faces are allowed, so the negated flag is
    // what the row's value is compared with.
    QCOMPARE(!(shaping.styleStrategy() & QFont::NoFontMerging), fallback);
}

void TestDeviceText::drawsAsQtDrawsTheDesignFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.0, 2.0}) {
        const QByteArray at = " at ratio " + QByteArray::number(ratio);
        QTest::newRow("bold kanji" + at) << u"標準着手金額"_s << 19 << true << false << ratio;
        QTest::newRow("figures and blanks" + at) << u"　12,345.6 万円"_s << 16 << false << false << ratio;
        QTest::newRow("bold italic kana" + at) << u"入力して下さい→"_s << 16 << true << true << ratio;
        QTest::newRow("a character from a fallback face" + at) << u"報酬☺金"_s << 16 << false << false << ratio;
    }
}

void TestDeviceText::drawsAsQtDrawsTheDesignFont()
{
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(qreal, ratio);
    const QFont font = DesignFont(pixels, bold, italic);

    // Qt's own: the design family at the device's pixel size, drawn unscaled.
    QImage expected = Blank(Canvas * ratio, 1);
    {
        QPainter painter(&expected);
        painter.setFont(FontAtScale(font, ratio));
        // This image has ratio 1, so the painter doesn't scale and the position is scaled by hand:
        // (3, 32) becomes (6, 64) at ratio 2.
        painter.drawText(Baseline * ratio, text);
    }
    QImage shaped = Blank(Canvas, ratio);
    {
        QPainter painter(&shaped);
        QCOMPARE(DeviceScale(painter), ratio);
        const ShapedLine line(text, ShapingFont(font, text), ratio, &shaped);
        QCOMPARE(line.width(), DrawnWidth(font, ratio, text, &shaped));
        line.draw(painter, Baseline);
    }
    // Both images hold the same number of pixels, but comparing images in Qt Test also looks at
    // the device pixel ratio, which must therefore be 1 like the expected image's.
    shaped.setDevicePixelRatio(1);
    // Two blank canvases would compare equal, so some text must have been drawn.
    QVERIFY(Ink(expected) > 0);
    QCOMPARE(shaped, expected);
}

// Above the glyph cache's size the bold is made from the outlines; its ink
// must be FreeType's at the largest cached size, scaled by the area.
void TestDeviceText::boldAboveTheGlyphCacheAsFreeTypeMakesIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("italic");
    QTest::newRow("kanji") << u"標準着手金額"_s << false;
    QTest::newRow("italic kana") << u"入力して下さい"_s << true;
    QTest::newRow("figures") << u"1,234,567"_s << false;
}

void TestDeviceText::boldAboveTheGlyphCacheAsFreeTypeMakesIt()
{
    QFETCH(QString, text);
    QFETCH(bool, italic);
    const QFont font = DesignFont(16, true, italic);
    const QFontInfo info(ShapingFont(font, text));
    // Where the installed face has its own bold, none is made from the regular outlines and there
    // is nothing to compare.
    if (QFontDatabase::bold(info.family(), info.styleName()))
        QSKIP("the installed face has a bold of its own");
    // Draws the same logical layout at a given scale, so that only the size in device pixels
    // differs between the calls. The painter is ended before the image is read.
    const auto drawnInk = [&](qreal scale) {
        QImage image = Blank(QSize(140, 30), scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ShapedLine(text, ShapingFont(font, text), scale, &image).draw(painter, QPointF(2, 20));
        painter.end();
        return Ink(image);
    };
    // With the 16 pixel font these scales give 63 and 64 device pixels, one on each side of the
    // cache's limit.
    const qreal cached = 63.0 / 16, outlined = 64.0 / 16;
    // Ink grows with the square of the scale, here by 16 / 15.504 or about 1.032. Dividing by that
    // leaves about 1 when both ways embolden equally; the limits leave 7 percent either way.
    const double ratio = drawnInk(outlined) / drawnInk(cached) / (outlined * outlined / (cached * cached));
    QVERIFY2(ratio > 0.93 && ratio < 1.07, qPrintable(QString::number(ratio)));
}

QTEST_MAIN(TestDeviceText)
#include "tst_devicetext.moc"
