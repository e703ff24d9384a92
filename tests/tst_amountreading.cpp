/*
 * Runs the amount reader over texts in Western, full-width and Japanese notation and pins down
 * both the doubles it returns and the texts it turns down. QtTest fills a table from the function
 * ending in _data, then calls the test of the same name once for each row. Accepted rows compare
 * the parsed value exactly and require that ReadAmount set no refusal. Refused rows require a
 * refusal, a NaN amount, the exact Japanese message and an exception from ParseAmount, so both
 * entry points must agree on every text.
 */
#include "calc/amountreading.h"
#include "exact.h"
#include "words/amountwords.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The view borrows the string's own buffer, so the QString must outlive it; a temporary lasts to
// the end of the full expression, which is enough for the calls here. The length is passed
// explicitly, so a NUL inside the text does not end the view.
std::u16string_view View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.constData()), std::size_t(text.size())};
}

double Parse(const QString& text) { return ParseAmount(View(text)); }

// Counts characters: 1 << 20 is 1,048,576 UTF-16 units, which take two bytes each in a QString.
constexpr int Megabyte = 1 << 20;
const double Infinity = std::numeric_limits<double>::infinity();

} // namespace

// QtTest pairs a test slot with its table by name alone, so readAmount and readAmount_data have to
// be renamed together.
class TestAmountReading : public QObject
{
    Q_OBJECT

private slots:
    void readAmount_data();
    void readAmount();
    void refused_data();
    void refused();
};

void TestAmountReading::readAmount_data()
{
    // QFETCH looks columns up by these names and types at run time; a change here needs the same
    // change in readAmount().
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
    // Blanks are skipped between the exponent letter, its sign and its digits too: 5 × 10^3 =
    // 5000.
    QTest::newRow("blanks inside the exponent") << "5 e + 3" << 5e3;
    QTest::newRow("second exponent ends it") << "1e5e3" << 1e5;

    // The same texts without a unit, numeral or group: read up to the first
    // character that cannot continue the number.
    QTest::newRow("near miss: a range") << "800-900" << 800.0;
    // Plain digits may leave a tail unread, but 800~900万 is refused in refused_data: stopping at
    // 800 there would lose the far larger part.
    QTest::newRow("near miss: a range with a tilde") << "800~900" << 800.0;
    QTest::newRow("near miss: one digit after a comma") << "1,5" << 1.0;

    // No digit: zero, whatever signs or points came first.
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("minus only") << "-" << 0.0;
    QTest::newRow("two signs") << "--5" << 0.0;
    QTest::newRow("exponent without mantissa") << "e5" << 0.0;
    // A line feed was skipped in the row of tabs above; a carriage return stops the reading before
    // it reaches the 8.
    QTest::newRow("carriage return is no blank") << "\r8" << 0.0;
    // fromUtf16 without a length stops at a NUL, so the NUL is joined on as a QChar of its own.
    QTest::newRow("NUL, line and paragraph separators are blanks")
        << "8" + QString(QChar(u'\0')) + QString::fromUtf16(u"000\u2028000\u2029") << 8e6;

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
    // No digit follows the second comma, so the grouping before it stands and 1,000 is read.
    QTest::newRow("comma after a group ends it") << "1,000,x" << 1000.0;
    QTest::newRow("comma in the fraction ends it") << "1.234,567" << 1.234;
    QTest::newRow("near miss: group of two") << "12,34" << 12.0;
    // Here digits do follow the second comma, but only two. That undoes the grouping as a whole,
    // so the first comma ends the number and the result is 1, not 1000.
    QTest::newRow("near miss: last group short") << "1,000,00" << 1.0;
    QTest::newRow("near miss: group of four") << "1,2345" << 1.0;
    // The first group may hold at most three digits; with four, the comma is no separator and 1234
    // is left.
    QTest::newRow("near miss: first group of four") << "1234,567" << 1234.0;
    QTest::newRow("near miss: comma first") << ",500" << 0.0;
    QTest::newRow("near miss: two commas") << "1,,000" << 1.0;

    // Units in falling order; the digits after the last are ones.
    QTest::newRow("oku and man") << "1億2000万円" << 1.2e8;
    // Commas are checked within each part on its own: 1 × 10^8 + 2,345 × 10^4 + 6,789 =
    // 123,456,789.
    QTest::newRow("oku, man and ones, grouped") << "1億2,345万6,789円" << 123456789.0;
    QTest::newRow("fraction of oku") << "2.5億" << 2.5e8;
    QTest::newRow("cho") << "1兆" << 1e12;
    QTest::newRow("cho to ones") << "1兆500" << 1000000000500.0;
    QTest::newRow("grouped before man") << "12,345万" << 123450000.0;
    QTest::newRow("negative man") << "-800万" << -8e6;
    // The exponent belongs to the digits before the unit: 10^3 × 10^4 = 10^7.
    QTest::newRow("exponent before a unit") << "1e3万" << 1e7;
    // 10^312 exceeds the largest double, about 1.8 × 10^308. Overflow is read as infinity and is
    // not a refusal.
    QTest::newRow("exponent before a unit, beyond a double") << "1e308万" << Infinity;
    QTest::newRow("formal man") << "800萬" << 8e6;

    // Kanji numerals, and digits with 千.
    QTest::newRow("sanzen man") << "三千万円" << 3e7;
    // The places 千, 百 and 十 add up below each large unit: 1 × 10^8, then 2345 × 10^4, then 6789.
    QTest::newRow("every kanji place") << "一億二千三百四十五万六千七百八十九円" << 123456789.0;
    QTest::newRow("digit with sen, man") << "5千万円" << 5e7;
    // Both places are summed before 万 multiplies them: (2000 + 500) × 10^4 = 25,000,000.
    QTest::newRow("digits with sen and hyaku") << "2千5百万" << 2.5e7;
    QTest::newRow("thousands of yen") << "1,500千円" << 1.5e6;
    QTest::newRow("ones after sen") << "5千500" << 5500.0;
    // 十 with no digit before it counts as one ten, as 百 does in 百万 below; 万 with nothing before it
    // is refused.
    QTest::newRow("ju alone") << "十" << 10.0;
    // A single digit after 十 can only be ones, so it needs no 円 to settle its place, unlike the 五
    // of 二万五.
    QTest::newRow("ju and ones") << "十五" << 15.0;
    QTest::newRow("hyaku man") << "百万" << 1e6;
    // Kanji digits may also stand in decimal places like Arabic ones: 一〇〇 is 100, times 10^4.
    QTest::newRow("kanji digits in place") << "一〇〇万" << 1e6;
    QTest::newRow("fraction before sen") << "2.5千万" << 2.5e7;
    QTest::newRow("formal numerals") << "金壱千万円" << 1e7;
    QTest::newRow("formal ni") << "弐百万" << 2e6;
    QTest::newRow("formal ju") << "拾万" << 1e5;
    QTest::newRow("formal san ju") << "参拾萬円也" << 3e5;

    // After a unit, the ones as written: several digits, or one before 円.
    QTest::newRow("one digit and sen after man") << "2万5千" << 25000.0;
    QTest::newRow("four digits after man") << "2万5000" << 25000.0;
    // The closing 円 settles that the 5 is five yen. Without it, 2万5 is refused as ambiguous.
    QTest::newRow("one digit before yen") << "2万5円" << 20005.0;
    QTest::newRow("one digit, a blank, yen") << "2万5 円" << 20005.0;
    QTest::newRow("two digits after man") << "2万50" << 20050.0;
    // A lone zero adds nothing whichever place it is meant for, so it is not ambiguous.
    QTest::newRow("zero after man") << "2万0" << 20000.0;
    QTest::newRow("one digit after ju") << "十五万" << 150000.0;

    // What may close a written amount: words without digits or units.
    QTest::newRow("yen nari") << "800万円也" << 8e6;
    QTest::newRow("tax included") << "800万円（税込）" << 8e6;
    QTest::newRow("desu") << "800万円です" << 8e6;
    QTest::newRow("grouped, yen nari") << "8,000,000円也" << 8e6;
    QTest::newRow("comma after a group") << "1,000,x" << 1000.0;

    // Words of legal and accounting writing before the number.
    QTest::newRow("kin") << "金800万円" << 8e6;
    QTest::newRow("yaku") << "約800万" << 8e6;
    QTest::newRow("kin and yaku") << "金約800万円" << 8e6;
    QTest::newRow("black triangle for minus") << "▲500000" << -5e5;
    QTest::newRow("white triangle for minus") << "△800万" << -8e6;
    QTest::newRow("triangle, a blank, grouped") << "▲ 1,000" << -1000.0;
    QTest::newRow("ideographic commas between groups") << "8、000、000" << 8e6;
    // A prefix with no number after it reads as zero, like any text without digits, and is not
    // refused.
    QTest::newRow("near miss: kin alone") << "金" << 0.0;
    QTest::newRow("near miss: yaku alone") << "約" << 0.0;

    // The decimal value written, as the nearest double, not a product of doubles.
    QTest::newRow("1.1 man is exact") << "1.1万" << 11000.0;
    // Multiplying doubles would miss this: 0.07 * 1e8 gives 7000000.000000001. The unit has to
    // shift the decimal digits before the one rounding to a double.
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
    // One minus and one yen sign are accepted in either order; a second yen sign, as in ¥¥500
    // below, leaves no number.
    QTest::newRow("minus before the yen sign") << "-¥500" << -500.0;
    QTest::newRow("yen sign before the minus") << "¥-500" << -500.0;
    QTest::newRow("minus sign") << QString::fromUtf16(u"\u2212500000") << -5e5;
    QTest::newRow("minus sign in the exponent") << QString::fromUtf16(u"25e\u22121") << 2.5;
    QTest::newRow("near miss: two yen signs") << "¥¥500" << 0.0;
    QTest::newRow("near miss: yen sign after the number") << "500¥" << 500.0;

    // Exponents left unfinished, and ranges beyond a double.
    QTest::newRow("exponent letter at the end") << "5E" << 5.0;
    // An exponent without digits is dropped whole, sign included, and the mantissa stands.
    QTest::newRow("exponent sign at the end") << "5E+" << 5.0;
    QTest::newRow("exponent sign then letters") << "5e-x" << 5.0;
    QTest::newRow("too large") << "1e400" << Infinity;
    QTest::newRow("too large, negative") << "-1e400" << -Infinity;
    QTest::newRow("too large by its digits") << "1" + QString(400, u'0') << Infinity;
    QTest::newRow("too small") << "1e-400" << 0.0;
    // Negative zero is expected here. It equals 0.0 under ==, so a plain comparison would not
    // notice a lost sign.
    QTest::newRow("too small, negative") << "-1e-400" << -0.0;
    QTest::newRow("too small by its zeros") << "0." + QString(400, u'0') << 0.0;
    // The 1 stands at the 401st decimal place, so the value is 10^-401 × 10^50 = 10^-351, still
    // below the smallest subnormal, about 4.9 × 10^-324.
    QTest::newRow("too small despite many digits") << "0." + QString(400, u'0') + "1e+50" << 0.0;
    QTest::newRow("subnormal") << "5e-324" << std::numeric_limits<double>::denorm_min();
    QTest::newRow("largest finite") << "1.7976931348623157e308" << std::numeric_limits<double>::max();
    // The exponent has twenty nines, more than an unsigned 64-bit integer holds, so it must not
    // wrap round while it is gathered.
    QTest::newRow("huge exponent") << "1e99999999999999999999" << Infinity;
    QTest::newRow("huge negative exponent") << "1e-99999999999999999999" << 0.0;
    // What counts is the exponent's value, not its length: 500 zeros and a 5 still mean 10^5.
    QTest::newRow("exponent with leading zeros") << "1e" + QString(500, u'0') + "5" << 1e5;

    // No radix prefixes: the ampersand ends the number at once.
    QTest::newRow("hexadecimal prefix") << "&H10" << 0.0;
    QTest::newRow("octal prefix") << "&O17" << 0.0;
    // Unlike the rows with an ampersand, this one does read a digit: the 0, before the x stops it.
    QTest::newRow("C prefix") << "0x10" << 0.0;

    // Correct rounding however many digits: 2^53 + 1 lies halfway between
    // two doubles and goes to the even one; a 1 far behind tips it up.
    QTest::newRow("halfway goes to even") << "9007199254740993" << 9007199254740992.0;
    // The exponent moves the point back over the thousand zeros and the final 1, giving
    // 9007199254740993.000…1. That is just above halfway, so it rounds up to …994; dropping far
    // digits would give …992.
    QTest::newRow("a far digit tips it") << "9007199254740993" + QString(1000, u'0') + "1e-1001" << 9007199254740994.0;
    QTest::newRow("a far digit after the point")
        << "9007199254740993." + QString(1000, u'0') + "1" << 9007199254740994.0;

    // A megabyte of text, read in one pass.
    QTest::newRow("megabyte of blanks first") << QString(Megabyte, u' ') + "8000000" << 8e6;
    QTest::newRow("megabyte of text after") << "8000000" + QString(Megabyte, u'x') << 8e6;
    QTest::newRow("megabyte of leading zeros") << QString(Megabyte, u'0') + "8000000" << 8e6;
    QTest::newRow("megabyte of threes") << "0." + QString(Megabyte, u'3') << 1.0 / 3.0;
    // 209,715 repeats hold 838,860 digits once the blanks are skipped. Blanks, unlike commas, do
    // not require groups of three.
    QTest::newRow("megabyte of digit groups") << QString("1234 ").repeated(Megabyte / 5) << Infinity;
    // Digits and exponent cancel to exactly 1. Clamping the exponent to a double's range before
    // counting the digits would give infinity instead.
    QTest::newRow("megabyte of zeros and a far exponent")
        << "1" + QString(Megabyte, u'0') + "e-" + QString::number(Megabyte) << 1.0;
    QTest::newRow("megabyte of ideographic spaces") << QString(Megabyte, QChar(0x3000)) + "８" << 8.0;
}

void TestAmountReading::readAmount()
{
    QFETCH(QString, text);
    QFETCH(double, amount);

    // QCOMPARE on bare doubles allows a small relative difference, and 7000000.000000001 would
    // pass for 7e6; hence Exact on both sides.
    QCOMPARE(Exact(Parse(text)), Exact(amount));
    // Rows that expect 0.0 for texts such as abc rely on this check: a text without a number is a
    // reading of zero, not a refusal.
    QVERIFY(!ReadAmount(View(text)).Refused);
}

// A text that holds a unit, a numeral or a group is read whole, or refused
// with the part that could not be read.
void TestAmountReading::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Builds the expected message, which quotes first the whole text and then the part that was
    // not read.
    const auto unread = [](const QString& text, const QString& part) {
        return u"「"_s + text + u"」の「"_s + part + u"」を金額として読み取れません。"_s;
    };
    // Units and places must fall, and each part must stay below the unit before it. 1億20000万 fails
    // because 20000万 is itself 2億.
    const struct {
        const char* name;
        QString text;
        // Begins where the reading stopped and leaves out a closing 円: 800万～900万円 gives ～900万. A 円
        // with digits after it stays, as in 円5.
        QString part;
    } rows[] = {
        // Parts after the number that make it larger, or another number.
        {"a second part after man", u"3千万5百万"_s, u"5百万"_s},
        {"a part after a fraction", u"1.5億3000万"_s, u"3000万"_s},
        {"a unit twice", u"300万5000万"_s, u"5000万"_s},
        {"a part too large for its place", u"1億20000万"_s, u"20000万"_s},
        {"oku twice", u"2億3億"_s, u"3億"_s},
        {"rising units", u"1万2億"_s, u"2億"_s},
        {"ones too large", u"1万23456"_s, u"23456"_s},
        {"ones too large after sen", u"5千5000"_s, u"5000"_s},
        {"places rising", u"十百"_s, u"百"_s},
        {"an exponent ends the number at its unit", u"1e3万5"_s, u"5"_s},
        // A unit with nothing before it.
        {"man after man", u"1万万"_s, u"万"_s},
        {"man after oku", u"1億万"_s, u"万"_s},
        {"cho after cho", u"1兆兆"_s, u"兆"_s},
        {"man alone, yen", u"万円"_s, u"万"_s},
        // Ranges and commas that would leave the larger part unread.
        {"range, full-width tilde", u"800～900万"_s, u"～900万"_s},
        {"range, tilde", u"800~900万"_s, u"~900万"_s},
        {"range with units on both", u"800万～900万円"_s, u"～900万"_s},
        {"comma, one digit, man", u"1,5万"_s, u",5万"_s},
        {"full-width comma, two digits", u"１２，３４"_s, u"，３４"_s},
        {"range after yaku", u"約800-900"_s, u"-900"_s},
        {"digits after yen", u"金壱千万円5"_s, u"円5"_s},
        {"two triangles", u"▲▲5"_s, u"▲5"_s},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.text << unread(row.text, row.part);

    // Nothing read: the whole text is quoted once.
    QTest::newRow("oku first") << u"億1万"_s << u"「億1万」を金額として読み取れません。"_s;
    // Compare 万円 in the table above: there the text 万円 and the part 万 differ, so both are quoted.
    QTest::newRow("man alone") << u"万"_s << u"「万」を金額として読み取れません。"_s;

    // The quotes as the text shows: blanks at the ends, controls and
    // invisible marks left out; a long one cut.
    QTest::newRow("blanks around") << u"  3千万5百万　"_s << unread(u"3千万5百万"_s, u"5百万"_s);
    QTest::newRow("a tab and a right-to-left override inside")
        << QString::fromUtf16(u"1万\t\u202E万") << unread(u"1万万"_s, u"万"_s);
    // Each quote is cut on its own after 30 characters, then marked with …: 1万万 and 27 zeros for
    // the text, 万 and 29 zeros for the part.
    QTest::newRow("long quotes cut") << u"1万万"_s + QString(40, u'0')
                                     << unread(u"1万万"_s + QString(27, u'0') + u"…"_s,
                                               u"万"_s + QString(29, u'0') + u"…"_s);

    // One digit after a unit, at the end: 5 yen, or 5 of the next place down.
    const auto ambiguous = [](const QString& text, const QString& digit) {
        // 2万5 could be 25,000 or 20,005. The hint at the end shows the same two examples whatever
        // was typed, even for 3億5.
        return u"「"_s + text + u"」の「"_s + digit
               + u"」がどの位の数か分からないため、金額として読み取れません。「2万5千」や「2万5円」のように書いて下さい。"_s;
    };
    QTest::newRow("one digit after man") << u"2万5"_s << ambiguous(u"2万5"_s, u"5"_s);
    QTest::newRow("one digit after oku, a blank") << u"3億5 "_s << ambiguous(u"3億5"_s, u"5"_s);
    QTest::newRow("one kanji digit after man") << u"二万五"_s << ambiguous(u"二万五"_s, u"五"_s);
    // Words after the digit settle nothing; only a place or 円 does. The digit is quoted in the
    // width it was typed in.
    QTest::newRow("one full-width digit, then words") << u"2万５です"_s << ambiguous(u"2万５です"_s, u"５"_s);
}

void TestAmountReading::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    const AmountReading reading = ReadAmount(View(text));
    // QVERIFY returns from the test when it fails, so Refused is dereferenced below only when it
    // holds a value.
    QVERIFY(reading.Refused);
    // A refused reading carries NaN, which cannot be taken for an amount. NaN never equals itself,
    // hence isnan and not a comparison.
    QVERIFY(std::isnan(reading.Amount));
    QCOMPARE(QString::fromStdString(AmountRefusalMessage(*reading.Refused)), message);
    QVERIFY_THROWS_EXCEPTION(AmountTextError, ParseAmount(View(text)));
}

// Needs no application object, since the tests use only strings and numbers.
QTEST_APPLESS_MAIN(TestAmountReading)
#include "tst_amountreading.moc"
