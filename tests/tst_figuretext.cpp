/*
 * Checks the text that FormatFigure and FitFigureText make of a double, and that ParseAmount reads
 * such a text back. Two small helpers convert between QString and the types those functions take,
 * so the test tables can be written as QString. Each test is a pair of slots: the one ending in
 * _data fills a table, and Qt Test runs the slot of the same name once for each row. The
 * comparison with std::to_chars works differently, as its rows are only ranges in which it
 * generates 200,000 figures.
 */
#include "calc/amountreading.h" // a figure text reads back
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
    // ParseAmount gets a pointer and a length in UTF-16 units, so no terminating null is relied
    // on. The cast works because QChar has the size and layout of char16_t.
    return ParseAmount({reinterpret_cast<const char16_t*>(text.constData()), std::size_t(text.size())});
}

QString Format(double figure, const QString& decimalSeparator = QStringLiteral("."))
{
    return QString::fromStdString(FormatFigure(figure, decimalSeparator.toStdString()));
}

const double Infinity = std::numeric_limits<double>::infinity();

} // namespace

class TestFigureText : public QObject
{
    Q_OBJECT

private slots:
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

void TestFigureText::formatFigure_data()
{
    QTest::addColumn<double>("figure");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0.0 << "0";
    QTest::newRow("8") << 8.0 << "8";
    QTest::newRow("0.8") << 0.8 << "0.8";
    // The double prints with 16 significant digits. Rounded to 15 it is 0.880000000000000, and the
    // trailing zeros are dropped.
    QTest::newRow("noise beyond 15 digits") << 0.8800000000000001 << "0.88";
    QTest::newRow("23.999992000000002") << 23.999992000000002 << "23.999992";
    QTest::newRow("1658.2999999999997") << 1658.2999999999997 << "1658.3";
    QTest::newRow("-5.6") << -5.6 << "-5.6";
    QTest::newRow("2000369") << 2000369.0 << "2000369";
    QTest::newRow("two thirds") << 2.0 / 3.0 << "0.666666666666667";
    QTest::newRow("308000000000568.25") << 308000000000568.25 << "308000000000568";
    QTest::newRow("below 1") << 0.56 << "0.56";
    QTest::newRow("negative") << -8.8 << "-8.8";

    // The sign of a zero is dropped here, whereas std::to_chars would write -0. The comparison
    // with the standard conversion does not meet this case, because its figures are never zero.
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
    // The nearest double lies a little below 9.999999999999995, so this is no tie and the text
    // goes down. A conversion that scales the figure and thereby rounds it to a tie would give 10.
    QTest::newRow("just below a half") << 9.999999999999995 << "9.99999999999999";
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";

    // Where the exponent form begins, after the rounding to 15 digits.
    QTest::newRow("1e-4 is fixed") << 1e-4 << "0.0001";
    QTest::newRow("just below 1e-4 rounds to it") << std::nextafter(1e-4, 0.0) << "0.0001";
    QTest::newRow("below 1e-4") << 9.99e-5 << "9.99e-05";
    QTest::newRow("smallest ordinary figure") << 0.0056 << "0.0056";
    QTest::newRow("largest 15-digit whole") << 999999999999999.0 << "999999999999999";
    // The figure is a tie between 999999999999999 and 1e15, and the even choice is 1e15. The
    // rounded value decides the form: its exponent 15 is no longer below the 15 digits, so the
    // exponent form is used.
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
    // A linear congruential sequence that wraps modulo 2^64, which unsigned arithmetic defines.
    // The fixed start makes a failing figure come up again in the next run.
    std::uint64_t state = 1;
    for (int i = 0; i < 200'000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The top 53 bits times 2^-53 give a fraction from 0 up to but not including 1, which a
        // double holds exactly. In the row from 1 to 1e4, a fraction of 0.5 gives exp(0.5 * ln
        // 10000), about 100. Odd steps are negative.
        const double figure = (i % 2 ? -1 : 1) * lowest * std::exp(span * double(state >> 11) * 0x1p-53);
        // The longest text in these ranges has 21 characters, such as -0.000123456789012345, so
        // the buffer is large enough and the error code need not be read.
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
    // U+066B takes two bytes in UTF-8, so the separator has to be handled as a string and not as
    // one char.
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
    // For this row the tolerance in roundTrip underflows to zero, so the value must come back
    // exactly. It can, since neighbouring subnormals lie much further apart than the rounding to
    // 15 digits moves the figure.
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
    // Rounding to 15 digits moves a figure by at most half a unit in the last digit, which is
    // 5e-15 of its size at worst, when the leading digits are 1.0. The bound of 1e-14 leaves room
    // for the reading back.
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
    // 1658 needs four characters, so the exponent form is taken with one mantissa digit. Its five
    // characters are too wide as well, and it is still what is returned.
    QTest::newRow("whole part too wide") << 1658.3125 << "." << 3 << "2e+03";
    QTest::newRow("negative keeps its sign") << -1658.3125 << "." << 7 << "-1658.3";
    QTest::newRow("comma separator") << 1658.3125 << "," << 6 << "1658,3";
    // The digits 1658, the separator and the 3 are six characters but seven bytes in UTF-8, so
    // this row fails if the width is counted in bytes.
    QTest::newRow("two-byte separator") << 1658.3125 << "\u066b" << 6 << "1658\u066b3";
    QTest::newRow("rounds up to a whole number") << 9.96875 << "." << 3 << "10";
    QTest::newRow("exponent: mantissa digits that fit") << 123456789.0 << "." << 7 << "1.2e+08";
    QTest::newRow("exponent: one digit") << 123456789.0 << "." << 6 << "1e+08";
    QTest::newRow("small: fewer digits") << 0.000123 << "." << 6 << "0.0001";
    // 0.0001 needs six characters, and one digit less would leave 0.000, which reads as zero. The
    // exponent form keeps the leading digit.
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

    // The predicate gets UTF-8 and counts UTF-16 units after decoding, so U+066B counts once.
    // FitFigureText learns the width only from its answers.
    const auto fits = [width](std::string_view text) {
        return QString::fromUtf8(text.data(), qsizetype(text.size())).size() <= width;
    };
    QCOMPARE(QString::fromStdString(FitFigureText(figure, separator.toStdString(), fits)), shown);
}

QTEST_APPLESS_MAIN(TestFigureText)
#include "tst_figuretext.moc"
