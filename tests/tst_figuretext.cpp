#include "calc/amountreading.h"
#include "calc/figuretext.h"
#include "exact.h"

#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

double Parse(const QString& text)
{
    return ParseAmount({reinterpret_cast<const char16_t*>(text.constData()), std::size_t(text.size())});
}

QString Format(double figure, const QString& decimalSeparator = QStringLiteral("."))
{
    return QString::fromStdString(FormatFigure(figure, decimalSeparator.toStdString()));
}

constexpr int Megabyte = 1 << 20;
const double Infinity = std::numeric_limits<double>::infinity();

} // namespace

class TestFigureText : public QObject
{
    Q_OBJECT

private slots:
    void parseAmount_data();
    void parseAmount();
    void formatFigure_data();
    void formatFigure();
    void sameAsStandardConversion_data();
    void sameAsStandardConversion();
    void decimalSeparator_data();
    void decimalSeparator();
    void roundTrip_data();
    void roundTrip();
    void fitFigureText_data();
    void fitFigureText();
};

void TestFigureText::parseAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount");

    // What users type.
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("0") << "0" << 0.0;
    QTest::newRow("8000000") << "8000000" << 8e6;
    QTest::newRow("leading blanks") << "  8000000" << 8e6;
    QTest::newRow("blanks between groups") << "8 000 000" << 8e6;
    QTest::newRow("trailing blanks") << "8000000  " << 8e6;
    QTest::newRow("tabs and line feeds") << "\t8\n000\t000\n" << 8e6;
    QTest::newRow("commas between groups") << "3,000,000" << 3e6;
    QTest::newRow("yen sign after") << "3000000円" << 3e6;
    QTest::newRow("man after") << "300万" << 3e6;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("minus") << "-500000" << -5e5;
    QTest::newRow("blank after the minus") << "- 500000" << -5e5;
    QTest::newRow("plus") << "+500000" << 5e5;
    QTest::newRow("fraction") << "1234567.89" << 1234567.89;
    QTest::newRow("no integer digits") << ".5" << 0.5;
    QTest::newRow("point without fraction") << "5." << 5.0;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("exponent") << "1.5e6" << 1.5e6;
    QTest::newRow("capital exponent") << "3E7" << 3e7;
    QTest::newRow("negative exponent") << "25e-1" << 2.5;
    QTest::newRow("blanks inside the exponent") << "5 e + 3" << 5e3;
    QTest::newRow("second exponent ends it") << "1e5e3" << 1e5;

    // No digit: zero, whatever signs or points came first.
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("minus only") << "-" << 0.0;
    QTest::newRow("two signs") << "--5" << 0.0;
    QTest::newRow("exponent without mantissa") << "e5" << 0.0;
    QTest::newRow("carriage return is no blank") << "\r8" << 0.0;

    // Full-width forms from a Japanese input method.
    QTest::newRow("full-width digits") << "８００００００" << 8e6;
    QTest::newRow("full-width minus") << "－５００" << -500.0;
    QTest::newRow("full-width plus, point, exponent") << "＋１．５Ｅ３" << 1.5e3;
    QTest::newRow("full-width small e") << "２ｅ－３" << 2e-3;
    QTest::newRow("ideographic spaces") << QString::fromUtf16(u"\u3000\u3000８\u3000０００") << 8e3;
    QTest::newRow("full-width commas between groups") << "３，０００，０００" << 3e6;
    QTest::newRow("mixed widths") << "1２3.４" << 123.4;

    // The candidates a Japanese input method offers for 8000000.
    QTest::newRow("candidate full-width grouped") << "８，０００，０００" << 8e6;
    QTest::newRow("candidate grouped") << "8,000,000" << 8e6;
    QTest::newRow("candidate full-width man") << "８００万" << 8e6;
    QTest::newRow("candidate man") << "800万" << 8e6;
    QTest::newRow("candidate kanji") << "八百万" << 8e6;

    // Digit grouping: the whole integer part in threes, or the first comma ends it.
    QTest::newRow("grouped with yen after") << "12,345,678円" << 12345678.0;
    QTest::newRow("grouped with a fraction") << "1,234.5" << 1234.5;
    QTest::newRow("blanks around the commas") << "1 , 000 , 000" << 1e6;
    QTest::newRow("comma after a group ends it") << "1,000,x" << 1000.0;
    QTest::newRow("comma in the fraction ends it") << "1.234,567" << 1.234;
    QTest::newRow("near miss: group of two") << "12,34" << 12.0;
    QTest::newRow("near miss: last group short") << "1,000,00" << 1.0;
    QTest::newRow("near miss: group of four") << "1,2345" << 1.0;
    QTest::newRow("near miss: first group of four") << "1234,567" << 1234.0;
    QTest::newRow("near miss: comma first") << ",500" << 0.0;
    QTest::newRow("near miss: two commas") << "1,,000" << 1.0;

    // Units in falling order; the digits after the last are ones.
    QTest::newRow("oku and man") << "1億2000万円" << 1.2e8;
    QTest::newRow("oku, man and ones, grouped") << "1億2,345万6,789円" << 123456789.0;
    QTest::newRow("fraction of oku") << "2.5億" << 2.5e8;
    QTest::newRow("cho") << "1兆" << 1e12;
    QTest::newRow("cho to ones") << "1兆500" << 1000000000500.0;
    QTest::newRow("grouped before man") << "12,345万" << 123450000.0;
    QTest::newRow("negative man") << "-800万" << -8e6;
    QTest::newRow("near miss: man alone") << "万円" << 0.0;
    QTest::newRow("near miss: rising units end it") << "1万2億" << 1e4;
    QTest::newRow("near miss: a unit twice ends it") << "1万1万" << 1e4;
    QTest::newRow("near miss: part too large for its place") << "1億12345万" << 1e8;
    QTest::newRow("near miss: ones too large") << "1万23456" << 1e4;
    QTest::newRow("near miss: part after a fraction") << "1.5億2000万" << 1.5e8;
    QTest::newRow("near miss: exponent takes no unit") << "1e3万" << 1e3;

    // Kanji numerals, and digits with 千.
    QTest::newRow("sanzen man") << "三千万円" << 3e7;
    QTest::newRow("every kanji place") << "一億二千三百四十五万六千七百八十九円" << 123456789.0;
    QTest::newRow("digit with sen, man") << "5千万円" << 5e7;
    QTest::newRow("digits with sen and hyaku") << "2千5百万" << 2.5e7;
    QTest::newRow("thousands of yen") << "1,500千円" << 1.5e6;
    QTest::newRow("ones after sen") << "5千500" << 5500.0;
    QTest::newRow("ju alone") << "十" << 10.0;
    QTest::newRow("ju and ones") << "十五" << 15.0;
    QTest::newRow("hyaku man") << "百万" << 1e6;
    QTest::newRow("kanji digits in place") << "一〇〇万" << 1e6;
    QTest::newRow("fraction before sen") << "2.5千万" << 2.5e7;
    QTest::newRow("near miss: places rising") << "十百" << 10.0;
    QTest::newRow("near miss: ones too large after sen") << "5千5000" << 5000.0;

    // The decimal value written, as the nearest double, not a product of doubles.
    QTest::newRow("1.1 man is exact") << "1.1万" << 11000.0;
    QTest::newRow("0.07 oku") << "0.07億" << 7e6;
    QTest::newRow("fraction of a yen after man") << "1万2345.67" << 12345.67;

    // Blanks that look like blanks, and marks that look like nothing.
    QTest::newRow("no-break spaces") << QString::fromUtf16(u"8\u00A0000\u00A0000") << 8e6;
    QTest::newRow("thin spaces") << QString::fromUtf16(u"8\u2009000\u2009000") << 8e6;
    QTest::newRow("narrow no-break spaces") << QString::fromUtf16(u"8\u202F000\u202F000") << 8e6;
    QTest::newRow("zero-width space inside") << QString::fromUtf16(u"1\u200B000000") << 1e6;
    QTest::newRow("right-to-left override first") << QString::fromUtf16(u"\u202E8000000") << 8e6;
    QTest::newRow("bidirectional isolates") << QString::fromUtf16(u"\u20668000000\u2069") << 8e6;
    QTest::newRow("byte order mark first") << QString::fromUtf16(u"\uFEFF8000000") << 8e6;
    QTest::newRow("marks between the units") << QString::fromUtf16(u"1\u200E億\u20032000\u200D万") << 1.2e8;

    // Currency signs and the minus sign.
    QTest::newRow("yen sign") << "¥8,000,000" << 8e6;
    QTest::newRow("full-width yen sign") << "￥８００万" << 8e6;
    QTest::newRow("minus before the yen sign") << "-¥500" << -500.0;
    QTest::newRow("yen sign before the minus") << "¥-500" << -500.0;
    QTest::newRow("minus sign") << QString::fromUtf16(u"\u2212500000") << -5e5;
    QTest::newRow("minus sign in the exponent") << QString::fromUtf16(u"25e\u22121") << 2.5;
    QTest::newRow("near miss: two yen signs") << "¥¥500" << 0.0;
    QTest::newRow("near miss: yen sign after the number") << "500¥" << 500.0;

    // Exponents left unfinished, and ranges beyond a double.
    QTest::newRow("exponent letter at the end") << "5E" << 5.0;
    QTest::newRow("exponent sign at the end") << "5E+" << 5.0;
    QTest::newRow("exponent sign then letters") << "5e-x" << 5.0;
    QTest::newRow("too large") << "1e400" << Infinity;
    QTest::newRow("too large, negative") << "-1e400" << -Infinity;
    QTest::newRow("too large by its digits") << "1" + QString(400, u'0') << Infinity;
    QTest::newRow("too small") << "1e-400" << 0.0;
    QTest::newRow("too small, negative") << "-1e-400" << -0.0;
    QTest::newRow("too small by its zeros") << "0." + QString(400, u'0') << 0.0;
    QTest::newRow("too small despite many digits") << "0." + QString(400, u'0') + "1e+50" << 0.0;
    QTest::newRow("subnormal") << "5e-324" << std::numeric_limits<double>::denorm_min();
    QTest::newRow("largest finite") << "1.7976931348623157e308" << std::numeric_limits<double>::max();
    QTest::newRow("huge exponent") << "1e99999999999999999999" << Infinity;
    QTest::newRow("huge negative exponent") << "1e-99999999999999999999" << 0.0;
    QTest::newRow("exponent with leading zeros") << "1e" + QString(500, u'0') + "5" << 1e5;

    // No radix prefixes: the ampersand ends the number at once.
    QTest::newRow("hexadecimal prefix") << "&H10" << 0.0;
    QTest::newRow("octal prefix") << "&O17" << 0.0;
    QTest::newRow("C prefix") << "0x10" << 0.0;

    // Correct rounding however many digits: 2^53 + 1 lies halfway between
    // two doubles and goes to the even one; a 1 far behind tips it up.
    QTest::newRow("halfway goes to even") << "9007199254740993" << 9007199254740992.0;
    QTest::newRow("a far digit tips it") << "9007199254740993" + QString(1000, u'0') + "1e-1001" << 9007199254740994.0;
    QTest::newRow("a far digit after the point")
        << "9007199254740993." + QString(1000, u'0') + "1" << 9007199254740994.0;

    // A megabyte of text, read in one pass.
    QTest::newRow("megabyte of blanks first") << QString(Megabyte, u' ') + "8000000" << 8e6;
    QTest::newRow("megabyte of text after") << "8000000" + QString(Megabyte, u'x') << 8e6;
    QTest::newRow("megabyte of leading zeros") << QString(Megabyte, u'0') + "8000000" << 8e6;
    QTest::newRow("megabyte of threes") << "0." + QString(Megabyte, u'3') << 1.0 / 3.0;
    QTest::newRow("megabyte of digit groups") << QString("1234 ").repeated(Megabyte / 5) << Infinity;
    QTest::newRow("megabyte of zeros and a far exponent")
        << "1" + QString(Megabyte, u'0') + "e-" + QString::number(Megabyte) << 1.0;
    QTest::newRow("megabyte of ideographic spaces") << QString(Megabyte, QChar(0x3000)) + "８" << 8.0;
}

void TestFigureText::parseAmount()
{
    QFETCH(QString, text);
    QFETCH(double, amount);

    QCOMPARE(Exact(Parse(text)), Exact(amount));
}

void TestFigureText::formatFigure_data()
{
    QTest::addColumn<double>("figure");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0.0 << "0";
    QTest::newRow("8") << 8.0 << "8";
    QTest::newRow("0.8") << 0.8 << "0.8";
    QTest::newRow("noise beyond 15 digits") << 0.8800000000000001 << "0.88";
    QTest::newRow("23.999992000000002") << 23.999992000000002 << "23.999992";
    QTest::newRow("1658.2999999999997") << 1658.2999999999997 << "1658.3";
    QTest::newRow("-5.6") << -5.6 << "-5.6";
    QTest::newRow("2000369") << 2000369.0 << "2000369";
    QTest::newRow("two thirds") << 2.0 / 3.0 << "0.666666666666667";
    QTest::newRow("308000000000568.25") << 308000000000568.25 << "308000000000568";
    QTest::newRow("below 1") << 0.56 << "0.56";
    QTest::newRow("negative") << -8.8 << "-8.8";

    QTest::newRow("negative zero") << -0.0 << "0";

    // Halfway between two 15-digit texts: to the even digit.
    QTest::newRow("halfway down to even") << 1234567890123.125 << "1234567890123.12";
    QTest::newRow("halfway up to even") << 1234567890123.375 << "1234567890123.38";

    // Rounding that carries into a new leading digit, and the edges of the
    // ordinary magnitudes, whose digits are placed without to_chars.
    QTest::newRow("carries into the next digit") << 99999.99999999999 << "100000";
    QTest::newRow("carries up to 0.01") << 0.009999999999999998 << "0.01";
    QTest::newRow("carries up to 1e14") << 99999999999999.95 << "100000000000000";
    QTest::newRow("1e14") << 1e14 << "100000000000000";
    QTest::newRow("15 digits from 1e14") << 123456789012345.0 << "123456789012345";
    QTest::newRow("15 digits below 1e-3") << 0.000123456789012345 << "0.000123456789012345";
    QTest::newRow("just below a half") << 9.999999999999995 << "9.99999999999999";
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";

    // Where the exponent form begins, after the rounding to 15 digits.
    QTest::newRow("1e-4 is fixed") << 1e-4 << "0.0001";
    QTest::newRow("just below 1e-4 rounds to it") << std::nextafter(1e-4, 0.0) << "0.0001";
    QTest::newRow("below 1e-4") << 9.99e-5 << "9.99e-05";
    QTest::newRow("smallest ordinary figure") << 0.0056 << "0.0056";
    QTest::newRow("largest 15-digit whole") << 999999999999999.0 << "999999999999999";
    QTest::newRow("rounds up to 1e15") << 999999999999999.5 << "1e+15";
    QTest::newRow("1e15") << 1e15 << "1e+15";
    QTest::newRow("1.5e20") << 1.5e20 << "1.5e+20";
    QTest::newRow("three exponent digits") << -1e100 << "-1e+100";
    QTest::newRow("negative exponent") << -2.5e-7 << "-2.5e-07";
    QTest::newRow("largest finite") << std::numeric_limits<double>::max() << "1.79769313486232e+308";
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << "4.94065645841247e-324";
}

void TestFigureText::formatFigure()
{
    QFETCH(double, figure);
    QFETCH(QString, text);

    QCOMPARE(Format(figure), text);
}

// The figure text is the standard conversion's 15-digit general form, for
// figures spread over each range of magnitudes.
void TestFigureText::sameAsStandardConversion_data()
{
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");

    QTest::newRow("1e-6 to 1e-4") << 1e-6 << 1e-4;
    QTest::newRow("1e-4 to 1") << 1e-4 << 1.0;
    QTest::newRow("1 to 1e4") << 1.0 << 1e4;
    QTest::newRow("1e4 to 1e14") << 1e4 << 1e14;
    QTest::newRow("1e14 to 1e16") << 1e14 << 1e16;
}

void TestFigureText::sameAsStandardConversion()
{
    QFETCH(double, lowest);
    QFETCH(double, highest);

    // Spread evenly in the logarithm, by a fixed sequence, both signs.
    const double span = std::log(highest / lowest);
    std::uint64_t state = 1;
    for (int i = 0; i < 200'000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double figure = (i % 2 ? -1 : 1) * lowest * std::exp(span * double(state >> 11) * 0x1p-53);
        char buffer[32];
        const char* end = std::to_chars(buffer, buffer + sizeof buffer, figure, std::chars_format::general, 15).ptr;
        const std::string expected(buffer, std::size_t(end - buffer));
        if (FormatFigure(figure) != expected)
            QFAIL(qPrintable(Exact(figure) + u" gives "_s + QString::fromStdString(FormatFigure(figure)) + u", not "_s
                             + QString::fromStdString(expected)));
    }
}

void TestFigureText::decimalSeparator_data()
{
    QTest::addColumn<double>("figure");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");

    QTest::newRow("comma") << 0.56 << ","
                           << "0,56";
    QTest::newRow("comma, negative") << -1658.2999999999997 << ","
                                     << "-1658,3";
    QTest::newRow("comma, whole number") << 2000369.0 << ","
                                         << "2000369";
    QTest::newRow("comma, exponent form") << 1.5e20 << ","
                                          << "1,5e+20";
    QTest::newRow("comma, zero") << 0.0 << ","
                                 << "0";
    QTest::newRow("arabic separator") << 0.56 << QString(QChar(0x066B)) << QString::fromUtf16(u"0\u066B56");
}

void TestFigureText::decimalSeparator()
{
    QFETCH(double, figure);
    QFETCH(QString, separator);
    QFETCH(QString, text);

    QCOMPARE(Format(figure, separator), text);
}

// A figure text reads back as a value that gives the same text again.
void TestFigureText::roundTrip_data()
{
    QTest::addColumn<double>("figure");

    QTest::newRow("two thirds") << 2.0 / 3.0;
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2;
    QTest::newRow("1658.2999999999997") << 1658.2999999999997;
    QTest::newRow("negative fraction") << -1356.5999958;
    QTest::newRow("just below 1e15") << std::nextafter(1e15, 0.0);
    QTest::newRow("tiny") << 1.234567890123456e-300;
    QTest::newRow("subnormal") << -5e-320;
    // Figures stay below about 2.3e304. Near the largest double the 15-digit
    // text rounds up beyond it and would read back as infinity.
    QTest::newRow("as large as a figure gets") << 2.2883e304;
}

void TestFigureText::roundTrip()
{
    QFETCH(double, figure);

    const QString text = Format(figure);
    const double back = Parse(text);
    QCOMPARE(Format(back), text);
    QVERIFY2(std::abs(back - figure) <= 1e-14 * std::abs(figure), qPrintable(Exact(back)));
}

// A field that holds `width` characters, whatever they are.
void TestFigureText::fitFigureText_data()
{
    QTest::addColumn<double>("figure");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");

    // 1658.3125, 9.96875 and 1.25e20 are exact in binary: where they round
    // at a tie, it is a real one.
    QTest::newRow("fits with room") << 1658.3125 << "." << 20 << "1658.3125";
    QTest::newRow("exactly fits") << 1658.3125 << "." << 9 << "1658.3125";
    QTest::newRow("one fraction digit less, a tie to even") << 1658.3125 << "." << 8 << "1658.312";
    QTest::newRow("two less") << 1658.3125 << "." << 7 << "1658.31";
    QTest::newRow("the whole number") << 1658.3125 << "." << 5 << "1658";
    QTest::newRow("the whole number, just") << 1658.3125 << "." << 4 << "1658";
    QTest::newRow("whole part too wide") << 1658.3125 << "." << 3 << "2e+03";
    QTest::newRow("negative keeps its sign") << -1658.3125 << "." << 7 << "-1658.3";
    QTest::newRow("comma separator") << 1658.3125 << "," << 6 << "1658,3";
    QTest::newRow("two-byte separator") << 1658.3125 << "\u066b" << 6 << "1658\u066b3";
    QTest::newRow("rounds up to a whole number") << 9.96875 << "." << 3 << "10";
    QTest::newRow("exponent: mantissa digits that fit") << 123456789.0 << "." << 7 << "1.2e+08";
    QTest::newRow("exponent: one digit") << 123456789.0 << "." << 6 << "1e+08";
    QTest::newRow("small: fewer digits") << 0.000123 << "." << 6 << "0.0001";
    QTest::newRow("small: no digit left, exponent") << 0.000123 << "." << 5 << "1e-04";
    QTest::newRow("exponent form: fewer digits, a tie to even") << 1.25e20 << "." << 7 << "1.2e+20";
    QTest::newRow("exponent form: one digit") << 1.25e20 << "." << 6 << "1e+20";
    // Nothing fits: the shortest exponent form, never a cut number.
    QTest::newRow("nothing fits: whole number") << 49.0 << "." << 0 << "5e+01";
    QTest::newRow("nothing fits: fraction") << 1658.3125 << "." << 2 << "2e+03";
    QTest::newRow("nothing fits: small") << 0.000123 << "." << 4 << "1e-04";
    QTest::newRow("nothing fits: negative") << -123456789.0 << "." << 1 << "-1e+08";
    QTest::newRow("nothing fits: exponent form") << 1.25e20 << "." << 0 << "1e+20";
    // Zero and infinity have no shorter form.
    QTest::newRow("zero") << 0.0 << "." << 0 << "0";
    QTest::newRow("infinity") << Infinity << "." << 0 << "inf";
}

void TestFigureText::fitFigureText()
{
    QFETCH(double, figure);
    QFETCH(QString, separator);
    QFETCH(int, width);
    QFETCH(QString, shown);

    const auto fits = [width](std::string_view text) {
        return QString::fromUtf8(text.data(), qsizetype(text.size())).size() <= width;
    };
    QCOMPARE(QString::fromStdString(FitFigureText(figure, separator.toStdString(), fits)), shown);
}

QTEST_APPLESS_MAIN(TestFigureText)
#include "tst_figuretext.moc"
