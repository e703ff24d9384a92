// How each figure was made, the amount as read and the result as copied,
// as the tooltips, the breakdown box and the clipboard show them.
#include "words/breakdown.h"

#include "calc/fees.h"
#include "calc/figuretable.h"
#include "calc/figuretext.h"
#include "words/words.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The functions under test return UTF-8 in std::string, while the expected values are QString.
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Takes text through the real reader, so the tests start from what a user types. A refusal is not
// checked here; callers pass texts that can be read.
AmountReading Read(const QString& text)
{
    return ReadAmount({reinterpret_cast<const char16_t*>(text.constData()), std::size_t(text.size())});
}

// Rows of FigureTable by their headings.
std::size_t Kind(const QString& heading)
{
    // The search goes by heading, so rows of the test table do not depend on the order of
    // FigureTable.
    for (std::size_t i = 0; i < FigureCount; ++i)
        if (Text(std::string(FigureHeading(FigureTable[i].Key))) == heading)
            return i;
    // A heading that matches nothing is a mistake in the test itself. qFatal ends the program,
    // which is why no return follows.
    qFatal("no figure %s", qPrintable(heading));
}

} // namespace

// The tests compare whole strings, so a change of wording, spacing or order of steps needs the
// same change here. figureBreakdown also ties the text to CalculateFees, so that the explanation
// and the figure shown cannot drift apart.
class TestBreakdown : public QObject
{
    Q_OBJECT
private slots:
    void figureBreakdown_data();
    void figureBreakdown();
    void amountText_data();
    void amountText();
    void yenText_data();
    void yenText();
    void resultText();
    void resultHtml();
    void calculationReport();
};

void TestBreakdown::figureBreakdown_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("withTax");
    // Holds the heading as users see it; Kind() turns it into an index of FigureTable.
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("breakdown");

    const bool tax = true;
    const bool noTax = false;
    // clang-format off
    QTest::newRow("band 2 standard retainer") << 8e6 << noTax << u"標準着手金額"_s
        << u"8,000,000円 × 5% + 90,000円 = 490,000円 = 49万円 (300万円以上3,000万円未満)"_s;
    // Brackets appear because the 70% applies to the sum: (400,000 + 90,000) × 70% = 343,000.
    QTest::newRow("band 2 minimum retainer") << 8e6 << noTax << u"最低着手金額"_s
        << u"(8,000,000円 × 5% + 90,000円) × 70% = 343,000円 = 34.3万円 (300万円以上3,000万円未満)"_s;
    QTest::newRow("band 2 standard success fee") << 8e6 << noTax << u"標準報酬金額"_s
        << u"8,000,000円 × 10% + 180,000円 = 980,000円 = 98万円 (300万円以上3,000万円未満)"_s;
    // Tax comes last and multiplies the figure already given in 万円: 127.4 × 1.1 = 140.14.
    QTest::newRow("band 2 maximum success fee with tax") << 8e6 << tax << u"最高報酬金額"_s
        << u"(8,000,000円 × 10% + 180,000円) × 130% = 1,274,000円 = 127.4万円 × 1.1 (消費税10%) = 140.14万円 (300万円以上3,000万円未満)"_s;
    // One yen below the edge of the next band. The 0.92 yen is kept, not rounded away.
    QTest::newRow("band 1, no addend") << 2999999.0 << noTax << u"標準着手金額"_s
        << u"2,999,999円 × 8% = 239,999.92円 = 23.999992万円 (300万円未満)"_s;
    // With no addend the percentages simply chain, 2,999,999 × 8% × 130%, so brackets would be
    // idle.
    QTest::newRow("band 1 maximum, no brackets") << 2999999.0 << tax << u"最高着手金額"_s
        << u"2,999,999円 × 8% × 130% = 311,999.896円 = 31.1999896万円 × 1.1 (消費税10%) = 34.31998856万円 (300万円未満)"_s;
    // The note only informs: the figure stays at 8万円 and is not raised to the minimum of 10万円. It
    // goes on a second line.
    QTest::newRow("band 1 below the noted minimum") << 1e6 << noTax << u"標準着手金額"_s
        << u"1,000,000円 × 8% = 80,000円 = 8万円 (300万円未満)\n但し、最低額は10万円（計算額8万円はこれを下回ります）"_s;
    QTest::newRow("band 1 below the noted minimum, with tax") << 1e6 << tax << u"標準着手金額"_s
        << u"1,000,000円 × 8% = 80,000円 = 8万円 × 1.1 (消費税10%) = 8.8万円 (300万円未満)\n但し、最低額は10万円（税抜の計算額8万円はこれを下回ります）"_s;
    // 5.6万円 is below 10万円 as well, yet no note follows, because this is the minimum retainer.
    QTest::newRow("the note is for the standard retainer") << 1e6 << noTax << u"最低着手金額"_s
        << u"1,000,000円 × 8% × 70% = 56,000円 = 5.6万円 (300万円未満)"_s;
    // 1,250,000 × 8% is exactly 100,000, and equal is not below.
    QTest::newRow("at the noted minimum, no note") << 1.25e6 << noTax << u"標準着手金額"_s
        << u"1,250,000円 × 8% = 100,000円 = 10万円 (300万円未満)"_s;
    // The comparison uses the figure before tax: 9.6万円 is below 10万円 although 10.56万円 with tax is
    // above it.
    QTest::newRow("below the minimum only before tax") << 1.2e6 << tax << u"標準着手金額"_s
        << u"1,200,000円 × 8% = 96,000円 = 9.6万円 × 1.1 (消費税10%) = 10.56万円 (300万円未満)\n但し、最低額は10万円（税抜の計算額9.6万円はこれを下回ります）"_s;
    QTest::newRow("fractional yen") << 100000.5 << noTax << u"標準報酬金額"_s
        << u"100,000.5円 × 16% = 16,000.08円 = 1.600008万円 (300万円未満)"_s;
    // 30,000,000 is the lower edge of band 3 and belongs to it: (1,800,000 + 1,380,000) × 70% =
    // 2,226,000.
    QTest::newRow("band 3 minimum success fee") << 3e7 << noTax << u"最低報酬金額"_s
        << u"(30,000,000円 × 6% + 1,380,000円) × 70% = 2,226,000円 = 222.6万円 (3,000万円以上3億円未満)"_s;
    // The last yen below band 4: 8,999,999.97 + 690,000 = 9,689,999.97. Yen are grouped with
    // commas, figures in 万円 are not.
    QTest::newRow("band 3 top edge with tax") << 299999999.0 << tax << u"標準着手金額"_s
        << u"299,999,999円 × 3% + 690,000円 = 9,689,999.97円 = 968.999997万円 × 1.1 (消費税10%) = 1065.8999967万円 (3,000万円以上3億円未満)"_s;
    QTest::newRow("band 4 minimum retainer with tax") << 1e9 << tax << u"最低着手金額"_s
        << u"(1,000,000,000円 × 2% + 3,690,000円) × 70% = 16,583,000円 = 1658.3万円 × 1.1 (消費税10%) = 1824.13万円 (3億円以上)"_s;
    QTest::newRow("band 4 has no cap") << 1e12 << noTax << u"標準着手金額"_s
        << u"1,000,000,000,000円 × 2% + 3,690,000円 = 20,003,690,000円 = 2000369万円 (3億円以上)"_s;
    // Negative amounts fall into band 1, and the sign is carried through each step.
    QTest::newRow("negative amount") << -1e6 << tax << u"最高報酬金額"_s
        << u"-1,000,000円 × 16% × 130% = -208,000円 = -20.8万円 × 1.1 (消費税10%) = -22.88万円 (300万円未満)"_s;
    QTest::newRow("negative amount, standard retainer") << -3e6 << noTax << u"標準着手金額"_s
        << u"-3,000,000円 × 8% = -240,000円 = -24万円 (300万円未満)\n但し、最低額は10万円（計算額-24万円はこれを下回ります）"_s;
    QTest::newRow("zero") << 0.0 << tax << u"標準報酬金額"_s
        << u"0円 × 16% = 0円 = 0万円 × 1.1 (消費税10%) = 0万円 (300万円未満)"_s;
    // clang-format on
}

void TestBreakdown::figureBreakdown()
{
    QFETCH(double, amount);
    QFETCH(bool, withTax);
    QFETCH(QString, figure);
    QFETCH(QString, breakdown);

    const std::size_t kind = Kind(figure);
    QCOMPARE(Text(FigureBreakdown(amount, withTax, kind)), breakdown);
    // Its last step is the figure the window shows.
    const QString shown = Text(FormatFigure(CalculateFees(amount, withTax).*FigureTable[kind].Member));
    // Only the first line counts, as a note may follow on a second. The "= " before and "万円 ("
    // after tie the match to the whole last number: with tax, the earlier figure is followed by "
    // ×" instead, so it cannot match.
    QVERIFY(breakdown.section(u'\n', 0, 0).contains(u"= "_s + shown + u"万円 ("_s));
}

void TestBreakdown::amountText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read");

    QTest::newRow("plain") << u"8000000"_s << u"8,000,000"_s;
    QTest::newRow("kanji") << u"一億二千三百四十五万六千七百八十九円"_s << u"123,456,789"_s;
    // The zero at the end of 1234.50 is dropped; the text shows the value, not the typing.
    QTest::newRow("fraction") << u"-1234.50"_s << u"-1,234.5"_s;
    QTest::newRow("below one") << u"0.0012"_s << u"0.0012"_s;
    QTest::newRow("exponent") << u"1.5e6"_s << u"1,500,000"_s;
    // A double keeps about 17 significant digits and could not give back these 20, so the text has
    // to come from the decimal digits read.
    QTest::newRow("exact beyond a double") << u"12345678901234567890"_s << u"12,345,678,901,234,567,890"_s;
    // 約 is kept in front of the number, so the result still says that the amount was approximate.
    QTest::newRow("approximate") << u"約800万円"_s << u"約8,000,000"_s;
    QTest::newRow("nothing read") << u"abc"_s << u"0"_s;
    QTest::newRow("negative zero") << u"-0"_s << u"0"_s;
    // As a double this amount is infinite; the text still shows its decimal value.
    QTest::newRow("beyond the widest") << u"1.5e400"_s << u"1.5e+400"_s;
    QTest::newRow("tiny") << u"-2e-40"_s << u"-2e-40"_s;
    // The first digit that is not zero stands at the 41st decimal place, hence e-41. Of the 34
    // digits 30 are shown, and … marks the cut.
    QTest::newRow("many digits, tiny") << u"0."_s + QString(40, u'0') + u"1234567890123456789012345678901234"_s
                                       << u"1.23456789012345678901234567890…e-41"_s;
}

void TestBreakdown::amountText()
{
    QFETCH(QString, typed);
    QFETCH(QString, read);
    QCOMPARE(Text(AmountText(Read(typed))), read);
}

void TestBreakdown::yenText_data()
{
    // The figure is text in 万円. Yen are 10,000 times that, so the point moves four places right:
    // 23.999992 becomes 239,999.92.
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("yen");

    QTest::newRow("whole") << u"49"_s << u"490,000"_s;
    QTest::newRow("exact, not rounded") << u"23.999992"_s << u"239,999.92"_s;
    QTest::newRow("fraction of a yen") << u"1065.8999967"_s << u"10,658,999.967"_s;
    // Moving the point leaves 00056, and the leading zeros must go.
    QTest::newRow("below one") << u"0.0056"_s << u"56"_s;
    QTest::newRow("negative") << u"-22.88"_s << u"-228,800"_s;
    QTest::newRow("zero") << u"0"_s << u"0"_s;
    // The result has 19 digits, beyond the 2^53 up to which doubles hold every integer.
    QTest::newRow("fifteen digits") << u"308000000000568"_s << u"3,080,000,000,005,680,000"_s;
    // Small figures arrive in exponent form: 9.99e-05 is 0.0000999, times 10,000 is 0.999.
    QTest::newRow("exponent form") << u"9.99e-05"_s << u"0.999"_s;
}

void TestBreakdown::yenText()
{
    QFETCH(QString, figure);
    QFETCH(QString, yen);
    QCOMPARE(Text(YenText(figure.toStdString())), yen);
}

void TestBreakdown::resultText()
{
    // The amount is typed in full-width digits but copied as the value read. Tabs separate the
    // cells, and each figure's row holds heading, 万円 figure, unit and yen, so 53.9 stands beside
    // 539,000.
    QCOMPARE(Text(ResultText(Read(u"８，０００，０００"_s), true)), u"経済的利益 8,000,000円\t消費税10%加算\n"
                                                                    "標準着手金額\t53.9\t万円\t539,000\n"
                                                                    "最低着手金額\t37.73\t万円\t377,300\n"
                                                                    "最高着手金額\t70.07\t万円\t700,700\n"
                                                                    "標準報酬金額\t107.8\t万円\t1,078,000\n"
                                                                    "最低報酬金額\t75.46\t万円\t754,600\n"
                                                                    "最高報酬金額\t140.14\t万円\t1,401,400"_s);
    // Sections 0 to 1 are the first two lines, enough to see the wording without tax and a yen
    // value with its fraction.
    QCOMPARE(Text(ResultText(Read(u"2999999"_s), false)).section(u'\n', 0, 1),
             u"経済的利益 2,999,999円\t消費税なし\n標準着手金額\t23.999992\t万円\t239,999.92"_s);
}

// A word processor pastes it as a table of seven rows of four cells.
void TestBreakdown::resultHtml()
{
    const QString html = Text(ResultHtml(Read(u"800万"_s), true));
    QTextDocument document;
    document.setHtml(html);
    QTextCursor cursor(&document);
    // The cursor starts in the block before the table; one block on is its first cell.
    // currentTable() returns null outside a table.
    cursor.movePosition(QTextCursor::NextBlock);
    QTextTable* table = cursor.currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 7);
    QCOMPARE(table->columns(), 4);
    // Selects from a cell's first position to its last, so the text is compared without any
    // markup.
    const auto cell = [table](int row, int column) {
        QTextTableCell c = table->cellAt(row, column);
        QTextCursor from = c.firstCursorPosition();
        from.setPosition(c.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return from.selectedText();
    };
    QCOMPARE(cell(0, 0), u"経済的利益 8,000,000円"_s);
    QCOMPARE(cell(0, 2), u"消費税10%加算"_s);
    // The extra parentheses are needed: QCOMPARE is a macro, and braces do not keep the commas of
    // a list from splitting its arguments.
    QCOMPARE((QStringList{cell(2, 0), cell(2, 1), cell(2, 2), cell(2, 3)}),
             (QStringList{u"最低着手金額"_s, u"37.73"_s, u"万円"_s, u"377,300"_s}));
    QCOMPARE(cell(6, 3), u"1,401,400"_s);
}

void TestBreakdown::calculationReport()
{
    // The typed text is passed beside the reading, so the report can show both. Each figure then
    // takes one line; 8,000,000 gives a standard retainer of 49万円, above the noted minimum, so no
    // note adds a line.
    QCOMPARE(
        Text(CalculationReport("八百万円", Read(u"八百万円"_s), true)),
        u"入力された金額: 八百万円\n"
        "読み取った金額: 8,000,000円\n"
        "段階: 300万円以上3,000万円未満\n"
        "消費税10%加算\n"
        "\n"
        "標準着手金額: 8,000,000円 × 5% + 90,000円 = 490,000円 = 49万円 × 1.1 (消費税10%) = 53.9万円 "
        "(300万円以上3,000万円未満)\n"
        "最低着手金額: (8,000,000円 × 5% + 90,000円) × 70% = 343,000円 = 34.3万円 × 1.1 (消費税10%) = 37.73万円 "
        "(300万円以上3,000万円未満)\n"
        "最高着手金額: (8,000,000円 × 5% + 90,000円) × 130% = 637,000円 = 63.7万円 × 1.1 (消費税10%) = 70.07万円 "
        "(300万円以上3,000万円未満)\n"
        "標準報酬金額: 8,000,000円 × 10% + 180,000円 = 980,000円 = 98万円 × 1.1 (消費税10%) = 107.8万円 "
        "(300万円以上3,000万円未満)\n"
        "最低報酬金額: (8,000,000円 × 10% + 180,000円) × 70% = 686,000円 = 68.6万円 × 1.1 (消費税10%) = 75.46万円 "
        "(300万円以上3,000万円未満)\n"
        "最高報酬金額: (8,000,000円 × 10% + 180,000円) × 130% = 1,274,000円 = 127.4万円 × 1.1 (消費税10%) = 140.14万円 (300万円以上3,000万円未満)"_s);
}

// The HTML test builds a QTextDocument, which works with fonts and needs an application object.
QTEST_MAIN(TestBreakdown)
#include "tst_breakdown.moc"
