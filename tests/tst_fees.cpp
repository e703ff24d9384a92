/*
 * Checks the fee calculation against worked figures, and then what such figures can't show: the
 * exact doubles, the refusal of amounts that are not finite and the shape of the fee table. A test
 * with a _data slot runs once for each of its rows, so amounts and expected values stand in the
 * rows. The six figures are handled as an array in one fixed order, and a band is known by its
 * place in FeeSchedule, counted from 1. Where the last bit matters, values are compared as texts
 * made by Exact, since Qt Test compares doubles only approximately.
 */
#include "calc/fees.h"
#include "calc/figuretext.h"
#include "exact.h"

#include <QtTest>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The expected lists and the index in exactDoubles depend on this order: 0 to 2 are the retainer's
// standard, minimum and maximum, 3 to 5 the success fee's.
std::array<double, 6> AsArray(const FeeFigures& figures)
{
    return {figures.StandardRetainer,   figures.MinimumRetainer,   figures.MaximumRetainer,
            figures.StandardSuccessFee, figures.MinimumSuccessFee, figures.MaximumSuccessFee};
}

QStringList FigureTexts(const FeeFigures& figures)
{
    QStringList texts;
    for (double figure : AsArray(figures))
        texts << QString::fromStdString(FormatFigure(figure));
    return texts;
}

// Takes the distance from the table's start, so the band must be a reference into FeeSchedule
// itself; with a copy the subtraction would be undefined.
int BandNumber(const FeeBand& band) { return int(&band - FeeSchedule.data()) + 1; }

} // namespace

class TestFees : public QObject
{
    Q_OBJECT

private slots:
    void workedExamples_data();
    void workedExamples();
    void selectFeeBand_data();
    void selectFeeBand();
    void exactDoubles_data();
    void exactDoubles();
    void oneBandForAllSixFigures_data();
    void oneBandForAllSixFigures();
    void nonFiniteAmountIsRefused_data();
    void nonFiniteAmountIsRefused();
    void extremeFiniteAmounts_data();
    void extremeFiniteAmounts();
    void scheduleReadsLikeTheTable();
    void neighbouringBandsMeet_data();
    void neighbouringBandsMeet();
};

void TestFees::workedExamples_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("withTax");
    QTest::addColumn<int>("band");
    QTest::addColumn<QStringList>("figures");

    struct Row {
        double amount;
        int band;
        QStringList figures;
    };

    // Figures are in units of 10,000 yen. In band 2, 8,000,000 yen gives 5 percent plus 90,000,
    // that is 490,000 yen or 49; the range factors 0.7 and 1.3 make it 34.3 and 63.7, and the
    // success fee doubles all three. Negative amounts stay in band 1 whatever their size, so
    // -3,000,000 gives -24.
    const Row withoutTax[] = {
        {0, 1, {"0", "0", "0", "0", "0", "0"}},
        {100'000, 1, {"0.8", "0.56", "1.04", "1.6", "1.12", "2.08"}},
        {100'000.5, 1, {"0.800004", "0.5600028", "1.0400052", "1.600008", "1.1200056", "2.0800104"}},
        {1'000'000, 1, {"8", "5.6", "10.4", "16", "11.2", "20.8"}},
        {1'250'000, 1, {"10", "7", "13", "20", "14", "26"}},
        {2'999'999, 1, {"23.999992", "16.7999944", "31.1999896", "47.999984", "33.5999888", "62.3999792"}},
        {3'000'000, 2, {"24", "16.8", "31.2", "48", "33.6", "62.4"}},
        {8'000'000, 2, {"49", "34.3", "63.7", "98", "68.6", "127.4"}},
        {29'999'999, 2, {"158.999995", "111.2999965", "206.6999935", "317.99999", "222.599993", "413.399987"}},
        {30'000'000, 3, {"159", "111.3", "206.7", "318", "222.6", "413.4"}},
        {299'999'999, 3, {"968.999997", "678.2999979", "1259.6999961", "1937.999994", "1356.5999958", "2519.3999922"}},
        {300'000'000, 4, {"969", "678.3", "1259.7", "1938", "1356.6", "2519.4"}},
        {1'000'000'000, 4, {"2369", "1658.3", "3079.7", "4738", "3316.6", "6159.4"}},
        {1'000'000'000'000, 4, {"2000369", "1400258.3", "2600479.7", "4000738", "2800516.6", "5200959.4"}},
        {-1'000'000, 1, {"-8", "-5.6", "-10.4", "-16", "-11.2", "-20.8"}},
        {-3'000'000, 1, {"-24", "-16.8", "-31.2", "-48", "-33.6", "-62.4"}},
    };
    // Tax multiplies the figures by 1.1 and leaves the band alone: for 8,000,000, 49 becomes 53.9.
    const Row withTax[] = {
        {0, 1, {"0", "0", "0", "0", "0", "0"}},
        {100'000, 1, {"0.88", "0.616", "1.144", "1.76", "1.232", "2.288"}},
        {1'000'000, 1, {"8.8", "6.16", "11.44", "17.6", "12.32", "22.88"}},
        {2'999'999, 1, {"26.3999912", "18.47999384", "34.31998856", "52.7999824", "36.95998768", "68.63997712"}},
        {3'000'000, 2, {"26.4", "18.48", "34.32", "52.8", "36.96", "68.64"}},
        {8'000'000, 2, {"53.9", "37.73", "70.07", "107.8", "75.46", "140.14"}},
        {30'000'000, 3, {"174.9", "122.43", "227.37", "349.8", "244.86", "454.74"}},
        {300'000'000, 4, {"1065.9", "746.13", "1385.67", "2131.8", "1492.26", "2771.34"}},
        {1'000'000'000, 4, {"2605.9", "1824.13", "3387.67", "5211.8", "3648.26", "6775.34"}},
        {-1'000'000, 1, {"-8.8", "-6.16", "-11.44", "-17.6", "-12.32", "-22.88"}},
    };

    for (const Row& row : withoutTax)
        QTest::addRow("%s without tax", qPrintable(Exact(row.amount)))
            << row.amount << false << row.band << row.figures;
    for (const Row& row : withTax)
        QTest::addRow("%s with tax", qPrintable(Exact(row.amount))) << row.amount << true << row.band << row.figures;
}

void TestFees::workedExamples()
{
    QFETCH(double, amount);
    QFETCH(bool, withTax);
    QFETCH(int, band);
    QFETCH(QStringList, figures);

    QCOMPARE(BandNumber(SelectFeeBand(amount)), band);
    // The formatted text hides differences in the last bits: 100,000 with tax reads 0.88 here but
    // is 0.8800000000000001 in exactDoubles.
    QCOMPARE(FigureTexts(CalculateFees(amount, withTax)), figures);
}

void TestFees::selectFeeBand_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("band");

    const double largest = std::numeric_limits<double>::max();
    QTest::newRow("lowest finite") << -largest << 1;
    QTest::newRow("-3,000,000") << -3e6 << 1;
    QTest::newRow("negative zero") << -0.0 << 1;
    // nextafter towards 0 gives the closest double under the bound, less than a billionth of a yen
    // away at 3,000,000, so these pairs show that a bound belongs to the band it opens.
    QTest::newRow("just below 3,000,000") << std::nextafter(3e6, 0.0) << 1;
    QTest::newRow("3,000,000") << 3e6 << 2;
    QTest::newRow("just below 30,000,000") << std::nextafter(3e7, 0.0) << 2;
    QTest::newRow("30,000,000") << 3e7 << 3;
    QTest::newRow("just below 300,000,000") << std::nextafter(3e8, 0.0) << 3;
    QTest::newRow("300,000,000") << 3e8 << 4;
    QTest::newRow("largest finite") << largest << 4;
}

void TestFees::selectFeeBand()
{
    QFETCH(double, amount);
    QFETCH(int, band);

    QCOMPARE(BandNumber(SelectFeeBand(amount)), band);
}

// Doubles that tell the order of the steps: each row goes wrong if a step is
// moved or fused, if a figure is derived from the standard one, or if band 1
// adds a zero (which turns -0 into +0).
void TestFees::exactDoubles_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("withTax");
    QTest::addColumn<int>("figure");
    QTest::addColumn<QString>("exact");

    // 100,000 gives 8,000 yen, then 0.8, and 0.8 times 1.1 is the double shown. With tax first,
    // 8,800 divided by 10,000 would give 0.88.
    QTest::newRow("tax after the unit") << 100'000.0 << true << 0 << "0.8800000000000001";
    QTest::newRow("range factor before the unit") << 1e9 << false << 1 << "1658.2999999999997";
    // 240,000 times 1.3 is 312,000, which gives 31.2; multiplying the finished 24 by 1.3 would
    // give 31.200000000000003.
    QTest::newRow("maximum not derived from the standard") << 3e6 << false << 2 << "31.2";
    QTest::newRow("no fused multiply-add") << 30'000'063.0 << false << 0 << "159.000189";
    QTest::newRow("no addition in band 1") << -0.0 << false << 0 << "-0";
}

void TestFees::exactDoubles()
{
    QFETCH(double, amount);
    QFETCH(bool, withTax);
    QFETCH(int, figure);
    QFETCH(QString, exact);

    QCOMPARE(Exact(AsArray(CalculateFees(amount, withTax))[figure]), exact);
}

// Every column of the success fee is twice that of the retainer, and doubling
// is exact in binary, so within one band each success-fee figure is exactly
// twice its retainer figure. A figure taken from a neighbouring band breaks it.
void TestFees::oneBandForAllSixFigures_data()
{
    QTest::addColumn<double>("amount");

    // The rows come from the schedule, so a band added there is tested at its edges without a
    // change here. The first band has no lower bound and is passed over.
    for (const FeeBand& band : FeeSchedule) {
        if (!band.LowerBound)
            continue;
        const double bound = *band.LowerBound;
        QTest::addRow("just below %.0f", bound) << std::nextafter(bound, 0.0);
        QTest::addRow("%.0f", bound) << bound;
        QTest::addRow("just above %.0f", bound) << std::nextafter(bound, 1e300);
    }
    QTest::newRow("-123,456.78") << -123'456.78;
    QTest::newRow("1e20") << 1e20;
}

void TestFees::oneBandForAllSixFigures()
{
    QFETCH(double, amount);

    // Multiplying by the same tax factor keeps an exact doubling exact, so the rule must hold with
    // tax as well.
    for (bool withTax : {false, true}) {
        const FeeFigures f = CalculateFees(amount, withTax);
        QCOMPARE(Exact(f.StandardSuccessFee), Exact(2 * f.StandardRetainer));
        QCOMPARE(Exact(f.MinimumSuccessFee), Exact(2 * f.MinimumRetainer));
        QCOMPARE(Exact(f.MaximumSuccessFee), Exact(2 * f.MaximumRetainer));
    }
}

void TestFees::nonFiniteAmountIsRefused_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("withTax");

    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (bool withTax : {false, true}) {
        const char* tax = withTax ? "with tax" : "without tax";
        QTest::addRow("+inf %s", tax) << infinity << withTax;
        QTest::addRow("-inf %s", tax) << -infinity << withTax;
        QTest::addRow("NaN %s", tax) << nan << withTax;
    }
}

void TestFees::nonFiniteAmountIsRefused()
{
    QFETCH(double, amount);
    QFETCH(bool, withTax);

    try {
        CalculateFees(amount, withTax);
        // Reached only if the call returns, and it leaves the slot. Only FeeArithmeticError is
        // caught below, so another exception is not taken for a refusal.
        QFAIL("no FeeArithmeticError");
    } catch (const FeeArithmeticError& error) {
        // The amount refused, to the bit (NaN to NaN).
        QCOMPARE(std::isnan(error.amount()), std::isnan(amount));
        // Infinities are compared by value, so -inf must not come back as +inf.
        if (!std::isnan(amount))
            QCOMPARE(error.amount(), amount);
    }
}

void TestFees::extremeFiniteAmounts_data()
{
    QTest::addColumn<double>("amount");

    // At this size the order of the factors matters: the maximum's 1.3 and the tax's 1.1 come to
    // 1.43, which would overflow if applied before the rate brings the amount down.
    const double largest = std::numeric_limits<double>::max();
    QTest::newRow("largest finite") << largest;
    QTest::newRow("lowest finite") << -largest;
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min();
}

void TestFees::extremeFiniteAmounts()
{
    QFETCH(double, amount);

    for (bool withTax : {false, true}) {
        const std::array<double, 6> figures = AsArray(CalculateFees(amount, withTax));
        for (double figure : figures)
            QVERIFY2(std::isfinite(figure), qPrintable(Exact(figure)));
    }
}

void TestFees::scheduleReadsLikeTheTable()
{
    const FeeBand& first = FeeSchedule.front();
    // These are empty optionals, not zeros: the first band reaches down without limit, and
    // exactDoubles needs -0 to come through it with nothing added.
    QVERIFY(!first.LowerBound && !first.RetainerAddend && !first.SuccessFeeAddend);

    for (std::size_t i = 1; i < FeeSchedule.size(); ++i) {
        const FeeBand& band = FeeSchedule[i];
        QVERIFY(band.LowerBound && band.RetainerAddend && band.SuccessFeeAddend);
        // The second band has no predecessor with a bound to dereference. Strictly rising bounds
        // rule out an empty band between two equal ones.
        if (i > 1)
            QVERIFY(*FeeSchedule[i - 1].LowerBound < *band.LowerBound);
    }
    for (const FeeBand& band : FeeSchedule) {
        QCOMPARE(Exact(band.SuccessFeeRate), Exact(2 * band.RetainerRate));
        // value_or(0) lets the first band take part, as 0 against twice 0.
        QCOMPARE(band.SuccessFeeAddend.value_or(0), 2 * band.RetainerAddend.value_or(0));
    }
}

void TestFees::neighbouringBandsMeet_data()
{
    QTest::addColumn<double>("bound");
    QTest::addColumn<double>("retainer");
    QTest::addColumn<double>("successFee");

    // The retainers are the figures 24, 159 and 969 of workedExamples in yen, before the division
    // by 10,000.
    QTest::newRow("3,000,000") << 3e6 << 240'000.0 << 480'000.0;
    QTest::newRow("30,000,000") << 3e7 << 1'590'000.0 << 3'180'000.0;
    QTest::newRow("300,000,000") << 3e8 << 9'690'000.0 << 19'380'000.0;
}

// At each lower bound the formula of the band below and that of the band
// that begins there give the same sum in yen.
void TestFees::neighbouringBandsMeet()
{
    QFETCH(double, bound);
    QFETCH(double, retainer);
    QFETCH(double, successFee);

    const FeeBand& above = SelectFeeBand(bound);
    const FeeBand& below = SelectFeeBand(std::nextafter(bound, 0.0));
    QCOMPARE(BandNumber(above), BandNumber(below) + 1);
    QCOMPARE(*above.LowerBound, bound);

    for (const FeeBand* band : {&below, &above}) {
        // Both formulas are worked out at the bound itself. At 3,000,000 band 1 gives 0.08 times
        // the amount and band 2 gives 0.05 times it plus 90,000, both 240,000; unequal sums would
        // make the fee jump there.
        QCOMPARE(Exact(bound * band->RetainerRate + band->RetainerAddend.value_or(0)), Exact(retainer));
        QCOMPARE(Exact(bound * band->SuccessFeeRate + band->SuccessFeeAddend.value_or(0)), Exact(successFee));
    }
}

// Nothing here needs an application object, so this macro creates none.
QTEST_APPLESS_MAIN(TestFees)
#include "tst_fees.moc"
