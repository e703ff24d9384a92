/*
 * Checks how a kind of matter and a benefit in whole yen become a retainer and a success fee, with
 * tax, withholding and the sum to pay. Most tests build a request from an amount read as text,
 * change the options under test and compare the resulting figures. Together they fix the order of
 * the sum: the table's exact figure, mediation's two thirds and the percent, one rounding, the
 * retainer's minimum, then tax and withholding on the resulting fee. Other tests hold the tables
 * to the window's calculation and to the examples in the fees page. No state passes from one test
 * to the next.
 */
#include "calc/amountreading.h"
#include "calc/fees.h"
#include "calc/yenfees.h"
#include "words/kindwords.h"

#include <QtTest>

#include <string>

// These stand at global scope, outside the unnamed namespace below, because the macro specialises
// a Qt template. They let the enum values be stored in the columns of the data tables and fetched
// again.
Q_DECLARE_METATYPE(MatterKind)
Q_DECLARE_METATYPE(YenRounding)

namespace {

using Steps = QList<qint64>; // before tax, tax, withholding, payable

// Puts a fee's figures in the order in which the tables write them. A failed comparison of two
// lists names the first index that differs, so index 2 means the withholding. Changing the order
// here means changing every expected list below.
Steps StepsOf(const YenFee& fee) { return {fee.BeforeTax, fee.Tax, fee.Withholding, fee.Payable}; }

// Widens the text one char at a time, which is right for ASCII and for nothing else. Text with
// kanji has to reach ReadAmount as real UTF-16, as refused() does it.
AmountReading Reading(const std::string& text) { return ReadAmount(std::u16string(text.begin(), text.end())); }

// Writes the benefit out as digits and has it read back, so the figures tested have passed through
// the same reader as typed text. A whole number up to the limit of 10^15 must survive that trip
// exactly.
YenFeeRequest Request(MatterKind kind, qint64 benefit)
{
    // Fields not set here keep their defaults, and the tests lean on them: 100 percent, the
    // minimum on, mediation's reduction on. A changed default shows up as wrong figures in tests
    // that never name the option.
    YenFeeRequest request;
    request.Kind = kind;
    request.Amount = Reading(std::to_string(benefit));
    return request;
}

} // namespace

// The class holds no fields, so the tests can run alone or in any order. Each _data slot fills the
// table for the slot that shares the rest of its name; a slot without such a partner, such as
// minimumLowered, runs once.
class TestYenFees : public QObject
{
    Q_OBJECT

private slots:
    void everyKindInEveryBand_data();
    void everyKindInEveryBand();
    void publishedExamples_data();
    void publishedExamples();
    void withholding_data();
    void withholding();
    void roundingOnceAtHalfAYen_data();
    void roundingOnceAtHalfAYen();
    void minimumLowered();
    void unassessable();
    void refused_data();
    void refused();
    void tablesMeetAtTheirEdges_data();
    void tablesMeetAtTheirEdges();
    void civilTableIsTheWindows_data();
    void civilTableIsTheWindows();
    void notes();
    void examplesOfTheFeesPage_data();
    void examplesOfTheFeesPage();
};

// Expected figures worked out from the rules of each kind with exact
// fractions, independently of this code.
void TestYenFees::everyKindInEveryBand_data()
{
    // The order of these columns is the order in which Row below streams its values. Qt Test
    // checks each value's type against its column, so two neighbours of the same type, such as the
    // two percents, can be swapped without its noticing.
    QTest::addColumn<MatterKind>("kind");
    QTest::addColumn<qint64>("benefit");
    QTest::addColumn<int>("retainerPercent");
    QTest::addColumn<int>("successFeePercent");
    QTest::addColumn<bool>("reduction");
    QTest::addColumn<YenRounding>("rounding");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<bool>("withholding");
    QTest::addColumn<Steps>("retainer");
    QTest::addColumn<Steps>("successFee");

    // A braced list cannot stand to the right of <<, so the rows go through parameters of type
    // Steps, which accept one. The parameters also turn the plain integer literals into qint64,
    // the type that the column and the fetch expect.
    const auto Row
        = [](const char* name, MatterKind kind, qint64 benefit, int retainerPercent, int successFeePercent,
             bool reduction, YenRounding rounding, bool tax, bool withholding, Steps retainer, Steps successFee) {
              QTest::newRow(name) << kind << benefit << retainerPercent << successFeePercent << reduction << rounding
                                  << tax << withholding << retainer << successFee;
          };
    // clang-format off
    Row("litigation 0 100/100% down", MatterKind::Litigation, 0, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {0, 0, 0, 0});
    // A benefit of zero still costs the minimum retainer of 100,000, while the success fee has no
    // minimum and stays 0. Payable is fee plus tax less withholding: 100,000 + 10,000 - 10,210 =
    // 99,790. The withholding is taken from the fee before tax.
    Row("litigation 0 70/130% no-reduction nearest tax withholding", MatterKind::Litigation, 0, 70, 130, false, YenRounding::Nearest, true, true, {100000, 10000, 10210, 99790}, {0, 0, 0, 0});
    Row("litigation 1,000,000 100/100% down", MatterKind::Litigation, 1000000, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {160000, 0, 0, 160000});
    // The minimum is compared after the percent: 8% of 1,000,000 is 80,000, and 130% of that is
    // 104,000, which already clears 100,000. Raising to the minimum first would give 130,000
    // instead.
    Row("litigation 1,000,000 130/87% up tax", MatterKind::Litigation, 1000000, 130, 87, true, YenRounding::Up, true, false, {104000, 10400, 0, 114400}, {139200, 13920, 0, 153120});
    Row("litigation 1,249,999 100/100% down", MatterKind::Litigation, 1249999, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {199999, 0, 0, 199999});
    // The exact retainer is 99,999.92, and 99% of it falls below the minimum, so 100,000 stands.
    // The success fee is 199,999.84 x 70% = 139,999.888, which the nearest yen makes 140,000.
    Row("litigation 1,249,999 99/70% nearest withholding", MatterKind::Litigation, 1249999, 99, 70, true, YenRounding::Nearest, false, true, {100000, 0, 10210, 89790}, {140000, 0, 14294, 125706});
    Row("litigation 1,250,000 100/100% down", MatterKind::Litigation, 1250000, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {200000, 0, 0, 200000});
    // 70% of 100,000 would be 70,000, so the minimum lifts the retainer back to 100,000: a lowered
    // percent does not lower the minimum with it. Turning the reduction off changes nothing for
    // litigation.
    Row("litigation 1,250,000 70/130% no-reduction nearest tax withholding", MatterKind::Litigation, 1250000, 70, 130, false, YenRounding::Nearest, true, true, {100000, 10000, 10210, 99790}, {260000, 26000, 26546, 259454});
    Row("litigation 2,999,999 100/100% down", MatterKind::Litigation, 2999999, 100, 100, true, YenRounding::Down, false, false, {239999, 0, 0, 239999}, {479999, 0, 0, 479999});
    Row("litigation 2,999,999 130/87% up tax", MatterKind::Litigation, 2999999, 130, 87, true, YenRounding::Up, true, false, {312000, 31200, 0, 343200}, {417600, 41760, 0, 459360});
    // The second band begins here, and both rows give the same fee: 8% of 3,000,000 is 240,000,
    // and so is 5% plus 90,000. The row one yen below gives 239,999.92, which rounding down cuts
    // to 239,999.
    Row("litigation 3,000,000 100/100% down", MatterKind::Litigation, 3000000, 100, 100, true, YenRounding::Down, false, false, {240000, 0, 0, 240000}, {480000, 0, 0, 480000});
    Row("litigation 3,000,000 99/70% nearest withholding", MatterKind::Litigation, 3000000, 99, 70, true, YenRounding::Nearest, false, true, {237600, 0, 24258, 213342}, {336000, 0, 34305, 301695});
    Row("litigation 5,000,000 100/100% down", MatterKind::Litigation, 5000000, 100, 100, true, YenRounding::Down, false, false, {340000, 0, 0, 340000}, {680000, 0, 0, 680000});
    // Withholding drops its fraction: 10.21% of 238,000 is 24,299.8 and 24,299 is withheld,
    // although the fee itself is rounded to the nearest yen in this row.
    Row("litigation 5,000,000 70/130% no-reduction nearest tax withholding", MatterKind::Litigation, 5000000, 70, 130, false, YenRounding::Nearest, true, true, {238000, 23800, 24299, 237501}, {884000, 88400, 90256, 882144});
    Row("litigation 29,999,999 100/100% down", MatterKind::Litigation, 29999999, 100, 100, true, YenRounding::Down, false, false, {1589999, 0, 0, 1589999}, {3179999, 0, 0, 3179999});
    Row("litigation 29,999,999 130/87% up tax", MatterKind::Litigation, 29999999, 130, 87, true, YenRounding::Up, true, false, {2067000, 206700, 0, 2273700}, {2766600, 276660, 0, 3043260});
    Row("litigation 30,000,000 100/100% down", MatterKind::Litigation, 30000000, 100, 100, true, YenRounding::Down, false, false, {1590000, 0, 0, 1590000}, {3180000, 0, 0, 3180000});
    // The retainer passes 1,000,000, where the withholding rate changes. The first million gives
    // 102,100 and the other 574,100 give 20.42%, which is 117,231.22, so 219,331 is withheld in
    // all.
    Row("litigation 30,000,000 99/70% nearest withholding", MatterKind::Litigation, 30000000, 99, 70, true, YenRounding::Nearest, false, true, {1574100, 0, 219331, 1354769}, {2226000, 0, 352449, 1873551});
    Row("litigation 123,456,789 100/100% down", MatterKind::Litigation, 123456789, 100, 100, true, YenRounding::Down, false, false, {4393703, 0, 0, 4393703}, {8787407, 0, 0, 8787407});
    // This row tells one rounding from two. The exact success fee is 8,787,407.34, and 130% of it
    // is 11,423,629.542, which becomes 11,423,630. Rounding to 8,787,407 before the percent would
    // give 11,423,629.1 and end one yen lower.
    Row("litigation 123,456,789 70/130% no-reduction nearest tax withholding", MatterKind::Litigation, 123456789, 70, 130, false, YenRounding::Nearest, true, true, {3075593, 307559, 525936, 2857216}, {11423630, 1142363, 2230605, 10335388});
    Row("litigation 299,999,999 100/100% down", MatterKind::Litigation, 299999999, 100, 100, true, YenRounding::Down, false, false, {9689999, 0, 0, 9689999}, {19379999, 0, 0, 19379999});
    Row("litigation 299,999,999 130/87% up tax", MatterKind::Litigation, 299999999, 130, 87, true, YenRounding::Up, true, false, {12597000, 1259700, 0, 13856700}, {16860600, 1686060, 0, 18546660});
    Row("litigation 300,000,000 100/100% down", MatterKind::Litigation, 300000000, 100, 100, true, YenRounding::Down, false, false, {9690000, 0, 0, 9690000}, {19380000, 0, 0, 19380000});
    Row("litigation 300,000,000 99/70% nearest withholding", MatterKind::Litigation, 300000000, 99, 70, true, YenRounding::Nearest, false, true, {9593100, 0, 1856811, 7736289}, {13566000, 0, 2668077, 10897923});
    // The highest band has no upper edge of its own: 2% of 1,000,000,000 plus 3,690,000 is
    // 23,690,000 for the retainer, and the success fee is twice that.
    Row("litigation 1,000,000,000 100/100% down", MatterKind::Litigation, 1000000000, 100, 100, true, YenRounding::Down, false, false, {23690000, 0, 0, 23690000}, {47380000, 0, 0, 47380000});
    Row("litigation 1,000,000,000 70/130% no-reduction nearest tax withholding", MatterKind::Litigation, 1000000000, 70, 130, false, YenRounding::Nearest, true, true, {16583000, 1658300, 3284148, 14957152}, {61594000, 6159400, 12475394, 55278006});
    // 10^15 yen is the largest benefit accepted, and one yen more is refused in refused_data. The
    // added 3,690,000 must still show in full beside 20,000,000,000,000, so no digit may be lost
    // at this size.
    Row("litigation 1,000,000,000,000,000 100/100% down", MatterKind::Litigation, 1000000000000000, 100, 100, true, YenRounding::Down, false, false, {20000003690000, 0, 0, 20000003690000}, {40000007380000, 0, 0, 40000007380000});
    Row("litigation 1,000,000,000,000,000 130/87% up tax", MatterKind::Litigation, 1000000000000000, 130, 87, true, YenRounding::Up, true, false, {26000004797000, 2600000479700, 0, 28600005276700}, {34800006420600, 3480000642060, 0, 38280007062660});
    Row("mediation 0 100/100% down", MatterKind::Mediation, 0, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {0, 0, 0, 0});
    // Mediation keeps the full minimum of 100,000. The reduction to two thirds applies to the
    // figure from the table and leaves the minimum as it is.
    Row("mediation 0 99/70% nearest withholding", MatterKind::Mediation, 0, 99, 70, true, YenRounding::Nearest, false, true, {100000, 0, 10210, 89790}, {0, 0, 0, 0});
    Row("mediation 1,000,000 100/100% down", MatterKind::Mediation, 1000000, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {106666, 0, 0, 106666});
    // With the reduction off, mediation is charged as litigation: 16% of 1,000,000 is 160,000, and
    // 130% of that is 208,000. The reduced figure would have been 106,666.67 before the percent.
    Row("mediation 1,000,000 70/130% no-reduction nearest tax withholding", MatterKind::Mediation, 1000000, 70, 130, false, YenRounding::Nearest, true, true, {100000, 10000, 10210, 99790}, {208000, 20800, 21236, 207564});
    Row("mediation 1,249,999 100/100% down", MatterKind::Mediation, 1249999, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {133333, 0, 0, 133333});
    // Reduction and percent both come before the minimum: 99,999.92 x 2/3 x 130% is about
    // 86,666.60, so the retainer is lifted to 100,000. The success fee of about 115,999.90 is
    // rounded up to 116,000.
    Row("mediation 1,249,999 130/87% up tax", MatterKind::Mediation, 1249999, 130, 87, true, YenRounding::Up, true, false, {100000, 10000, 0, 110000}, {116000, 11600, 0, 127600});
    Row("mediation 1,250,000 100/100% down", MatterKind::Mediation, 1250000, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {133333, 0, 0, 133333});
    Row("mediation 1,250,000 99/70% nearest withholding", MatterKind::Mediation, 1250000, 99, 70, true, YenRounding::Nearest, false, true, {100000, 0, 10210, 89790}, {93333, 0, 9529, 83804});
    Row("mediation 2,999,999 100/100% down", MatterKind::Mediation, 2999999, 100, 100, true, YenRounding::Down, false, false, {159999, 0, 0, 159999}, {319999, 0, 0, 319999});
    Row("mediation 2,999,999 70/130% no-reduction nearest tax withholding", MatterKind::Mediation, 2999999, 70, 130, false, YenRounding::Nearest, true, true, {168000, 16800, 17152, 167648}, {624000, 62400, 63710, 622690});
    Row("mediation 3,000,000 100/100% down", MatterKind::Mediation, 3000000, 100, 100, true, YenRounding::Down, false, false, {160000, 0, 0, 160000}, {320000, 0, 0, 320000});
    Row("mediation 3,000,000 130/87% up tax", MatterKind::Mediation, 3000000, 130, 87, true, YenRounding::Up, true, false, {208000, 20800, 0, 228800}, {278400, 27840, 0, 306240});
    // Two thirds of 340,000 is 226,666.67 and two thirds of 680,000 is 453,333.33. Rounding down
    // drops both fractions, so the success fee is one yen more than twice the retainer.
    Row("mediation 5,000,000 100/100% down", MatterKind::Mediation, 5000000, 100, 100, true, YenRounding::Down, false, false, {226666, 0, 0, 226666}, {453333, 0, 0, 453333});
    Row("mediation 5,000,000 99/70% nearest withholding", MatterKind::Mediation, 5000000, 99, 70, true, YenRounding::Nearest, false, true, {224400, 0, 22911, 201489}, {317333, 0, 32399, 284934});
    Row("mediation 29,999,999 100/100% down", MatterKind::Mediation, 29999999, 100, 100, true, YenRounding::Down, false, false, {1059999, 0, 0, 1059999}, {2119999, 0, 0, 2119999});
    Row("mediation 29,999,999 70/130% no-reduction nearest tax withholding", MatterKind::Mediation, 29999999, 70, 130, false, YenRounding::Nearest, true, true, {1113000, 111300, 125174, 1099126}, {4134000, 413400, 742062, 3805338});
    Row("mediation 30,000,000 100/100% down", MatterKind::Mediation, 30000000, 100, 100, true, YenRounding::Down, false, false, {1060000, 0, 0, 1060000}, {2120000, 0, 0, 2120000});
    Row("mediation 30,000,000 130/87% up tax", MatterKind::Mediation, 30000000, 130, 87, true, YenRounding::Up, true, false, {1378000, 137800, 0, 1515800}, {1844400, 184440, 0, 2028840});
    Row("mediation 123,456,789 100/100% down", MatterKind::Mediation, 123456789, 100, 100, true, YenRounding::Down, false, false, {2929135, 0, 0, 2929135}, {5858271, 0, 0, 5858271});
    // Thirds, a percent and a fraction from the table meet in one figure: 4,393,703.67 x 2/3 is
    // 2,929,135.78, and 99% of that is 2,899,844.42, rounded once to 2,899,844.
    Row("mediation 123,456,789 99/70% nearest withholding", MatterKind::Mediation, 123456789, 99, 70, true, YenRounding::Nearest, false, true, {2899844, 0, 490048, 2409796}, {4100790, 0, 735281, 3365509});
    Row("mediation 299,999,999 100/100% down", MatterKind::Mediation, 299999999, 100, 100, true, YenRounding::Down, false, false, {6459999, 0, 0, 6459999}, {12919999, 0, 0, 12919999});
    Row("mediation 299,999,999 70/130% no-reduction nearest tax withholding", MatterKind::Mediation, 299999999, 70, 130, false, YenRounding::Nearest, true, true, {6783000, 678300, 1282988, 6178312}, {25194000, 2519400, 5042514, 22670886});
    Row("mediation 300,000,000 100/100% down", MatterKind::Mediation, 300000000, 100, 100, true, YenRounding::Down, false, false, {6460000, 0, 0, 6460000}, {12920000, 0, 0, 12920000});
    Row("mediation 300,000,000 130/87% up tax", MatterKind::Mediation, 300000000, 130, 87, true, YenRounding::Up, true, false, {8398000, 839800, 0, 9237800}, {11240400, 1124040, 0, 12364440});
    Row("mediation 1,000,000,000 100/100% down", MatterKind::Mediation, 1000000000, 100, 100, true, YenRounding::Down, false, false, {15793333, 0, 0, 15793333}, {31586666, 0, 0, 31586666});
    // The exact success fee before the percent is 31,586,666 and two thirds; 70% of it is
    // 22,110,666.67, which goes up to 22,110,667.
    Row("mediation 1,000,000,000 99/70% nearest withholding", MatterKind::Mediation, 1000000000, 99, 70, true, YenRounding::Nearest, false, true, {15635400, 0, 3090648, 12544752}, {22110667, 0, 4412898, 17697769});
    Row("mediation 1,000,000,000,000,000 100/100% down", MatterKind::Mediation, 1000000000000000, 100, 100, true, YenRounding::Down, false, false, {13333335793333, 0, 0, 13333335793333}, {26666671586666, 0, 0, 26666671586666});
    // The largest benefit with tax and withholding together. Withholding is 102,100 plus 20.42% of
    // all above 1,000,000, and the whole chain has to stay exact to the yen in figures of fourteen
    // digits.
    Row("mediation 1,000,000,000,000,000 70/130% no-reduction nearest tax withholding", MatterKind::Mediation, 1000000000000000, 70, 130, false, YenRounding::Nearest, true, true, {14000002583000, 1400000258300, 2858800425348, 12541202415952}, {52000009594000, 5200000959400, 10618401856994, 46581608696406});
    Row("contract 0 100/100% down", MatterKind::Contract, 0, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {0, 0, 0, 0});
    Row("contract 0 130/87% up tax", MatterKind::Contract, 0, 130, 87, true, YenRounding::Up, true, false, {100000, 10000, 0, 110000}, {0, 0, 0, 0});
    Row("contract 1,000,000 100/100% down", MatterKind::Contract, 1000000, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {40000, 0, 0, 40000});
    // The contract table starts at 2% for the retainer and 4% for the success fee. Here 2% is
    // 20,000, far under the minimum, while the success fee is simply 40,000 x 70% = 28,000.
    Row("contract 1,000,000 99/70% nearest withholding", MatterKind::Contract, 1000000, 99, 70, true, YenRounding::Nearest, false, true, {100000, 0, 10210, 89790}, {28000, 0, 2858, 25142});
    Row("contract 1,249,999 100/100% down", MatterKind::Contract, 1249999, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {49999, 0, 0, 49999});
    Row("contract 1,249,999 70/130% no-reduction nearest tax withholding", MatterKind::Contract, 1249999, 70, 130, false, YenRounding::Nearest, true, true, {100000, 10000, 10210, 99790}, {65000, 6500, 6636, 64864});
    Row("contract 1,250,000 100/100% down", MatterKind::Contract, 1250000, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {50000, 0, 0, 50000});
    Row("contract 1,250,000 130/87% up tax", MatterKind::Contract, 1250000, 130, 87, true, YenRounding::Up, true, false, {100000, 10000, 0, 110000}, {43500, 4350, 0, 47850});
    Row("contract 2,999,999 100/100% down", MatterKind::Contract, 2999999, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {119999, 0, 0, 119999});
    Row("contract 2,999,999 99/70% nearest withholding", MatterKind::Contract, 2999999, 99, 70, true, YenRounding::Nearest, false, true, {100000, 0, 10210, 89790}, {84000, 0, 8576, 75424});
    Row("contract 3,000,000 100/100% down", MatterKind::Contract, 3000000, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {120000, 0, 0, 120000});
    Row("contract 3,000,000 70/130% no-reduction nearest tax withholding", MatterKind::Contract, 3000000, 70, 130, false, YenRounding::Nearest, true, true, {100000, 10000, 10210, 99790}, {156000, 15600, 15927, 155673});
    Row("contract 5,000,000 100/100% down", MatterKind::Contract, 5000000, 100, 100, true, YenRounding::Down, false, false, {100000, 0, 0, 100000}, {160000, 0, 0, 160000});
    // At 5,000,000 the contract table gives 1% plus 30,000, which is 80,000. The row above is
    // lifted to the minimum, but 130% makes 104,000 here and the minimum no longer matters.
    Row("contract 5,000,000 130/87% up tax", MatterKind::Contract, 5000000, 130, 87, true, YenRounding::Up, true, false, {104000, 10400, 0, 114400}, {139200, 13920, 0, 153120});
    Row("contract 29,999,999 100/100% down", MatterKind::Contract, 29999999, 100, 100, true, YenRounding::Down, false, false, {329999, 0, 0, 329999}, {659999, 0, 0, 659999});
    Row("contract 29,999,999 99/70% nearest withholding", MatterKind::Contract, 29999999, 99, 70, true, YenRounding::Nearest, false, true, {326700, 0, 33356, 293344}, {462000, 0, 47170, 414830});
    Row("contract 30,000,000 100/100% down", MatterKind::Contract, 30000000, 100, 100, true, YenRounding::Down, false, false, {330000, 0, 0, 330000}, {660000, 0, 0, 660000});
    Row("contract 30,000,000 70/130% no-reduction nearest tax withholding", MatterKind::Contract, 30000000, 70, 130, false, YenRounding::Nearest, true, true, {231000, 23100, 23585, 230515}, {858000, 85800, 87601, 856199});
    Row("contract 123,456,789 100/100% down", MatterKind::Contract, 123456789, 100, 100, true, YenRounding::Down, false, false, {797283, 0, 0, 797283}, {1594567, 0, 0, 1594567});
    // The fee is rounded up but its tax is not: the success fee becomes 1,387,275, 10% of it is
    // 138,727.5, and 138,727 is charged. The chosen rounding reaches the fee before tax and goes
    // no further.
    Row("contract 123,456,789 130/87% up tax", MatterKind::Contract, 123456789, 130, 87, true, YenRounding::Up, true, false, {1036470, 103647, 0, 1140117}, {1387275, 138727, 0, 1526002});
    Row("contract 299,999,999 100/100% down", MatterKind::Contract, 299999999, 100, 100, true, YenRounding::Down, false, false, {1679999, 0, 0, 1679999}, {3359999, 0, 0, 3359999});
    Row("contract 299,999,999 99/70% nearest withholding", MatterKind::Contract, 299999999, 99, 70, true, YenRounding::Nearest, false, true, {1663200, 0, 237525, 1425675}, {2352000, 0, 378178, 1973822});
    Row("contract 300,000,000 100/100% down", MatterKind::Contract, 300000000, 100, 100, true, YenRounding::Down, false, false, {1680000, 0, 0, 1680000}, {3360000, 0, 0, 3360000});
    Row("contract 300,000,000 70/130% no-reduction nearest tax withholding", MatterKind::Contract, 300000000, 70, 130, false, YenRounding::Nearest, true, true, {1176000, 117600, 138039, 1155561}, {4368000, 436800, 789845, 4014955});
    Row("contract 1,000,000,000 100/100% down", MatterKind::Contract, 1000000000, 100, 100, true, YenRounding::Down, false, false, {3780000, 0, 0, 3780000}, {7560000, 0, 0, 7560000});
    Row("contract 1,000,000,000 130/87% up tax", MatterKind::Contract, 1000000000, 130, 87, true, YenRounding::Up, true, false, {4914000, 491400, 0, 5405400}, {6577200, 657720, 0, 7234920});
    Row("contract 1,000,000,000,000,000 100/100% down", MatterKind::Contract, 1000000000000000, 100, 100, true, YenRounding::Down, false, false, {3000000780000, 0, 0, 3000000780000}, {6000001560000, 0, 0, 6000001560000});
    // Withholding at the limit: 20.42% of 2,969,999,772,200 is 606,473,953,483.24, and the 102,100
    // from the first million makes 606,474,055,583 once the fraction is dropped.
    Row("contract 1,000,000,000,000,000 99/70% nearest withholding", MatterKind::Contract, 1000000000000000, 99, 70, true, YenRounding::Nearest, false, true, {2970000772200, 0, 606474055583, 2363526716617}, {4200001092000, 0, 857640120886, 3342360971114});
    Row("demand 0 100/100% down", MatterKind::Demand, 0, 100, 100, true, YenRounding::Down, false, false, {50000, 0, 0, 50000}, {0, 0, 0, 0});
    // A demand has a lower minimum, 50,000, and tax and withholding follow from it: 5,000 and
    // 5,105. As with the other kinds, the success fee for a benefit of zero stays 0.
    Row("demand 0 70/130% no-reduction nearest tax withholding", MatterKind::Demand, 0, 70, 130, false, YenRounding::Nearest, true, true, {50000, 5000, 5105, 49895}, {0, 0, 0, 0});
    Row("demand 1,000,000 100/100% down", MatterKind::Demand, 1000000, 100, 100, true, YenRounding::Down, false, false, {50000, 0, 0, 50000}, {80000, 0, 0, 80000});
    // A demand draws on two tables. Its retainer follows the contract retainer, 2% here, while its
    // success fee follows the civil retainer: 8% of 1,000,000 is 80,000, and 87% of that is
    // 69,600.
    Row("demand 1,000,000 130/87% up tax", MatterKind::Demand, 1000000, 130, 87, true, YenRounding::Up, true, false, {50000, 5000, 0, 55000}, {69600, 6960, 0, 76560});
    Row("demand 1,249,999 100/100% down", MatterKind::Demand, 1249999, 100, 100, true, YenRounding::Down, false, false, {50000, 0, 0, 50000}, {99999, 0, 0, 99999});
    Row("demand 1,249,999 99/70% nearest withholding", MatterKind::Demand, 1249999, 99, 70, true, YenRounding::Nearest, false, true, {50000, 0, 5105, 44895}, {70000, 0, 7147, 62853});
    Row("demand 1,250,000 100/100% down", MatterKind::Demand, 1250000, 100, 100, true, YenRounding::Down, false, false, {50000, 0, 0, 50000}, {100000, 0, 0, 100000});
    Row("demand 1,250,000 70/130% no-reduction nearest tax withholding", MatterKind::Demand, 1250000, 70, 130, false, YenRounding::Nearest, true, true, {50000, 5000, 5105, 49895}, {130000, 13000, 13273, 129727});
    Row("demand 2,999,999 100/100% down", MatterKind::Demand, 2999999, 100, 100, true, YenRounding::Down, false, false, {59999, 0, 0, 59999}, {239999, 0, 0, 239999});
    Row("demand 2,999,999 130/87% up tax", MatterKind::Demand, 2999999, 130, 87, true, YenRounding::Up, true, false, {78000, 7800, 0, 85800}, {208800, 20880, 0, 229680});
    Row("demand 3,000,000 100/100% down", MatterKind::Demand, 3000000, 100, 100, true, YenRounding::Down, false, false, {60000, 0, 0, 60000}, {240000, 0, 0, 240000});
    // The first demand row in which a lowered percent stays above the minimum: 60,000 x 99% is
    // 59,400, so 50,000 plays no part.
    Row("demand 3,000,000 99/70% nearest withholding", MatterKind::Demand, 3000000, 99, 70, true, YenRounding::Nearest, false, true, {59400, 0, 6064, 53336}, {168000, 0, 17152, 150848});
    Row("demand 5,000,000 100/100% down", MatterKind::Demand, 5000000, 100, 100, true, YenRounding::Down, false, false, {80000, 0, 0, 80000}, {340000, 0, 0, 340000});
    Row("demand 5,000,000 70/130% no-reduction nearest tax withholding", MatterKind::Demand, 5000000, 70, 130, false, YenRounding::Nearest, true, true, {56000, 5600, 5717, 55883}, {442000, 44200, 45128, 441072});
    Row("demand 29,999,999 100/100% down", MatterKind::Demand, 29999999, 100, 100, true, YenRounding::Down, false, false, {329999, 0, 0, 329999}, {1589999, 0, 0, 1589999});
    Row("demand 29,999,999 130/87% up tax", MatterKind::Demand, 29999999, 130, 87, true, YenRounding::Up, true, false, {429000, 42900, 0, 471900}, {1383300, 138330, 0, 1521630});
    Row("demand 30,000,000 100/100% down", MatterKind::Demand, 30000000, 100, 100, true, YenRounding::Down, false, false, {330000, 0, 0, 330000}, {1590000, 0, 0, 1590000});
    Row("demand 30,000,000 99/70% nearest withholding", MatterKind::Demand, 30000000, 99, 70, true, YenRounding::Nearest, false, true, {326700, 0, 33356, 293344}, {1113000, 0, 125174, 987826});
    Row("demand 123,456,789 100/100% down", MatterKind::Demand, 123456789, 100, 100, true, YenRounding::Down, false, false, {797283, 0, 0, 797283}, {4393703, 0, 0, 4393703});
    // With rounding to the nearest yen, tax and withholding still drop their fractions. The tax on
    // 5,711,815 is 571,181.5 and becomes 571,181; the withholding is about 1,064,252.6 and becomes
    // 1,064,252.
    Row("demand 123,456,789 70/130% no-reduction nearest tax withholding", MatterKind::Demand, 123456789, 70, 130, false, YenRounding::Nearest, true, true, {558099, 55809, 56981, 556927}, {5711815, 571181, 1064252, 5218744});
    Row("demand 299,999,999 100/100% down", MatterKind::Demand, 299999999, 100, 100, true, YenRounding::Down, false, false, {1679999, 0, 0, 1679999}, {9689999, 0, 0, 9689999});
    Row("demand 299,999,999 130/87% up tax", MatterKind::Demand, 299999999, 130, 87, true, YenRounding::Up, true, false, {2184000, 218400, 0, 2402400}, {8430300, 843030, 0, 9273330});
    Row("demand 300,000,000 100/100% down", MatterKind::Demand, 300000000, 100, 100, true, YenRounding::Down, false, false, {1680000, 0, 0, 1680000}, {9690000, 0, 0, 9690000});
    Row("demand 300,000,000 99/70% nearest withholding", MatterKind::Demand, 300000000, 99, 70, true, YenRounding::Nearest, false, true, {1663200, 0, 237525, 1425675}, {6783000, 0, 1282988, 5500012});
    Row("demand 1,000,000,000 100/100% down", MatterKind::Demand, 1000000000, 100, 100, true, YenRounding::Down, false, false, {3780000, 0, 0, 3780000}, {23690000, 0, 0, 23690000});
    Row("demand 1,000,000,000 70/130% no-reduction nearest tax withholding", MatterKind::Demand, 1000000000, 70, 130, false, YenRounding::Nearest, true, true, {2646000, 264600, 438213, 2472387}, {30797000, 3079700, 6186647, 27690053});
    Row("demand 1,000,000,000,000,000 100/100% down", MatterKind::Demand, 1000000000000000, 100, 100, true, YenRounding::Down, false, false, {3000000780000, 0, 0, 3000000780000}, {20000003690000, 0, 0, 20000003690000});
    // The two tables of a demand at the limit: 0.3% plus 780,000 for the retainer and 2% plus
    // 3,690,000 for the success fee, taken at 130% and 87%.
    Row("demand 1,000,000,000,000,000 130/87% up tax", MatterKind::Demand, 1000000000000000, 130, 87, true, YenRounding::Up, true, false, {3900001014000, 390000101400, 0, 4290001115400}, {17400003210300, 1740000321030, 0, 19140003531330});
    // clang-format on
}

void TestYenFees::everyKindInEveryBand()
{
    QFETCH(MatterKind, kind);
    QFETCH(qint64, benefit);
    QFETCH(int, retainerPercent);
    QFETCH(int, successFeePercent);
    QFETCH(bool, reduction);
    QFETCH(YenRounding, rounding);
    QFETCH(bool, tax);
    QFETCH(bool, withholding);
    QFETCH(Steps, retainer);
    QFETCH(Steps, successFee);

    // Minimum is the one option that no column sets, so it stays on for all these rows. The tests
    // that need it off switch it off themselves.
    YenFeeRequest request = Request(kind, benefit);
    request.RetainerPercent = retainerPercent;
    request.SuccessFeePercent = successFeePercent;
    request.Reduction = reduction;
    request.Rounding = rounding;
    request.WithTax = tax;
    request.Withholding = withholding;
    const YenFees fees = CalculateYenFees(request);
    // The benefit returned must be the number asked for, which also shows that reading it from
    // text lost nothing.
    QCOMPARE(fees.Benefit, benefit);
    QCOMPARE(StepsOf(fees.Retainer), retainer);
    QCOMPARE(StepsOf(fees.SuccessFee), successFee);
    // Reduced tells that the two thirds were applied, not that they changed the result. It must be
    // true for a mediation with a benefit of 0 as well, where the minimum hides the reduced
    // figure, and false for other kinds even when the option is on.
    QCOMPARE(fees.Retainer.Reduced, kind == MatterKind::Mediation && reduction);
}

// The worked examples firms publish for the civil table and mediation.
void TestYenFees::publishedExamples_data()
{
    // One percent and one expected figure are enough here, since a row looks at either the
    // retainer or the success fee. The successFee column says which of the two.
    QTest::addColumn<MatterKind>("kind");
    QTest::addColumn<qint64>("benefit");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("tax");
    QTest::addColumn<bool>("successFee");
    QTest::addColumn<qint64>("fee"); // with tax where tax is asked

    const MatterKind civil = MatterKind::Litigation;
    QTest::newRow("1,000,000 retainer after the minimum")
        << civil << qint64(1'000'000) << 100 << false << false << qint64(100'000);
    QTest::newRow("1,000,000 success fee") << civil << qint64(1'000'000) << 100 << false << true << qint64(160'000);
    QTest::newRow("1,000,000 success fee at 70%")
        << civil << qint64(1'000'000) << 70 << false << true << qint64(112'000);
    QTest::newRow("1,000,000 success fee at 130%")
        << civil << qint64(1'000'000) << 130 << false << true << qint64(208'000);
    // 8% of 1,300,000 is 104,000, just over the minimum, so this row shows the bare first band. In
    // the first row the same 8% gives 80,000 and the minimum is what is left to see.
    QTest::newRow("1,300,000 retainer") << civil << qint64(1'300'000) << 100 << false << false << qint64(104'000);
    QTest::newRow("3,500,000 success fee") << civil << qint64(3'500'000) << 100 << false << true << qint64(530'000);
    // The band gives 10% of 3,500,000 plus 180,000, which is 530,000, and the tax of 53,000 makes
    // 583,000.
    QTest::newRow("3,500,000 success fee with tax")
        << civil << qint64(3'500'000) << 100 << true << true << qint64(583'000);
    QTest::newRow("5,000,000 retainer") << civil << qint64(5'000'000) << 100 << false << false << qint64(340'000);
    QTest::newRow("5,000,000 retainer with tax")
        << civil << qint64(5'000'000) << 100 << true << false << qint64(374'000);
    QTest::newRow("7,000,000 retainer") << civil << qint64(7'000'000) << 100 << false << false << qint64(440'000);
    QTest::newRow("7,000,000 retainer at 70%") << civil << qint64(7'000'000) << 70 << false << false << qint64(308'000);
    QTest::newRow("7,000,000 retainer at 130%")
        << civil << qint64(7'000'000) << 130 << false << false << qint64(572'000);
    QTest::newRow("10,000,000 retainer") << civil << qint64(10'000'000) << 100 << false << false << qint64(590'000);
    QTest::newRow("15,000,000 retainer") << civil << qint64(15'000'000) << 100 << false << false << qint64(840'000);
    // 5% of 10,200,000 plus 90,000 is exactly 600,000. The benefit is chosen so that the mediation
    // row after it can take the same one and show two thirds of that fee, 400,000.
    QTest::newRow("litigation retainer of 600,000")
        << civil << qint64(10'200'000) << 100 << false << false << qint64(600'000);
    QTest::newRow("mediation: 600,000 reduced to 400,000")
        << MatterKind::Mediation << qint64(10'200'000) << 100 << false << false << qint64(400'000);
}

void TestYenFees::publishedExamples()
{
    QFETCH(MatterKind, kind);
    QFETCH(qint64, benefit);
    QFETCH(int, percent);
    QFETCH(bool, tax);
    QFETCH(bool, successFee);
    QFETCH(qint64, fee);

    YenFeeRequest request = Request(kind, benefit);
    // Both percents are set although one fee is checked, so the row need not care which one
    // applies to it.
    request.RetainerPercent = request.SuccessFeePercent = percent;
    request.WithTax = tax;
    const YenFees fees = CalculateYenFees(request);
    const YenFee& figure = successFee ? fees.SuccessFee : fees.Retainer;
    // Adding the two fields serves rows with and without tax, as the tax field is expected to be 0
    // when tax was not asked for. Payable is left out of this test.
    QCOMPARE(figure.BeforeTax + figure.Tax, fee);
}

void TestYenFees::withholding_data()
{
    // The rate is 10.21% up to 1,000,000 and 20.42% on the part above. The change applies to that
    // part alone, so the sum withheld does not jump at the million.
    QTest::addColumn<qint64>("fee");
    QTest::addColumn<qint64>("withheld");

    QTest::newRow("100,000") << qint64(100'000) << qint64(10'210);
    QTest::newRow("1,000,000") << qint64(1'000'000) << qint64(102'100);
    QTest::newRow("1,000,001: 20.42% of the 1 above") << qint64(1'000'001) << qint64(102'100);
    // The 5 yen above the million give 1.021, so the total moves from 102,100 to 102,101. The row
    // before it has 0.2042 above the million and does not move.
    QTest::newRow("1,000,005") << qint64(1'000'005) << qint64(102'101);
    QTest::newRow("2,000,000") << qint64(2'000'000) << qint64(306'300);
    // 10.21% of 9 is 0.9189. Rounding to the nearest yen would give 1, so this row tells dropping
    // a fraction from rounding it.
    QTest::newRow("9 yen: fractions dropped") << qint64(9) << qint64(0);
    QTest::newRow("99,999") << qint64(99'999) << qint64(10'209);
    QTest::newRow("0") << qint64(0) << qint64(0);
}

void TestYenFees::withholding()
{
    QFETCH(qint64, fee);
    QFETCH(qint64, withheld);

    QCOMPARE(WithholdingYen(fee), withheld);
}

// One rounding, of the exact fee: half a yen goes up only when asked.
void TestYenFees::roundingOnceAtHalfAYen_data()
{
    QTest::addColumn<YenRounding>("rounding");
    QTest::addColumn<qint64>("retainer"); // contract, 25 yen: 2% is 0.5 yen
    QTest::addColumn<qint64>("reduced"); // mediation, 100,000: 8,000 × 2/3 is 5,333.33…

    QTest::newRow("down") << YenRounding::Down << qint64(0) << qint64(5'333);
    // The two columns part the modes. Nearest takes one half up to 1 but leaves 5,333.33 at 5,333,
    // while the mode in the next row raises both, as any fraction is enough for it.
    QTest::newRow("nearest") << YenRounding::Nearest << qint64(1) << qint64(5'333);
    QTest::newRow("up") << YenRounding::Up << qint64(1) << qint64(5'334);
}

void TestYenFees::roundingOnceAtHalfAYen()
{
    QFETCH(YenRounding, rounding);
    QFETCH(qint64, retainer);
    QFETCH(qint64, reduced);

    YenFeeRequest contract = Request(MatterKind::Contract, 25);
    // With the minimum on, the retainer would be 100,000 in all three modes and the half yen could
    // not be seen.
    contract.Minimum = false;
    contract.Rounding = rounding;
    const YenFee half = CalculateYenFees(contract).Retainer;
    QCOMPARE(half.BeforeTax, retainer);
    // The exact figure is a mixed number in lowest terms and does not depend on the rounding: 2%
    // of 25 is 50/100, kept as 0 and 1/2. It is checked in every mode to show that rounding does
    // not touch it.
    QCOMPARE(half.TableExact.Whole, 0);
    QCOMPARE(half.TableExact.Numerator, 1);
    QCOMPARE(half.TableExact.Denominator, 2);

    YenFeeRequest mediation = Request(MatterKind::Mediation, 100'000);
    mediation.Minimum = false;
    mediation.Rounding = rounding;
    const YenFee third = CalculateYenFees(mediation).Retainer;
    QCOMPARE(third.BeforeTax, reduced);
    // 8,000 x 2/3 is 16,000/3, kept as 5,333 and 1/3. A decimal or a double could not hold this
    // third exactly, which is why the whole part and the fraction are separate integers.
    QCOMPARE(third.ReducedExact.Whole, 5'333);
    QCOMPARE(third.ReducedExact.Numerator, 1);
    QCOMPARE(third.ReducedExact.Denominator, 3);
}

void TestYenFees::minimumLowered()
{
    YenFeeRequest request = Request(MatterKind::Demand, 1'000'000);
    QCOMPARE(CalculateYenFees(request).Retainer.BeforeTax, 50'000); // 2% is 20,000
    // The flag says that the minimum took the place of a lower figure. It has to go off again
    // below, where the same request is charged its plain 2%.
    QVERIFY(CalculateYenFees(request).Retainer.MinimumApplied);
    request.Minimum = false;
    QCOMPARE(CalculateYenFees(request).Retainer.BeforeTax, 20'000);
    QVERIFY(!CalculateYenFees(request).Retainer.MinimumApplied);
    // The minimum is the retainer's only.
    QCOMPARE(CalculateYenFees(Request(MatterKind::Litigation, 100'000)).SuccessFee.BeforeTax, 16'000);
}

void TestYenFees::unassessable()
{
    YenFeeRequest request = Request(MatterKind::Litigation, 0);
    // The amount is deliberately unreadable. With Unassessable set it must not be looked at,
    // otherwise the calculation would throw YenFeeError here and the test would fail.
    request.Amount = Reading("not a number");
    request.Unassessable = true;
    const YenFees fees = CalculateYenFees(request);
    // The fixed benefit is reported in place of the amount, and the fee is then taken from the
    // ordinary civil table: 5% of 8,000,000 plus 90,000 is 490,000.
    QCOMPARE(fees.Benefit, UnassessableBenefitYen);
    QCOMPARE(fees.Retainer.BeforeTax, 490'000); // the window's guidance: 49万円
}

void TestYenFees::refused_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("percent");
    QTest::addColumn<YenFeeProblem>("problem");

    // 69 and 131 lie one step outside the accepted range; 70 and 130 themselves are used as good
    // values in the tables above. The amounts in these two rows are fine, so the percent alone can
    // be the cause.
    QTest::newRow("69%") << "5000000" << 69 << YenFeeProblem::Percent;
    QTest::newRow("131%") << "5000000" << 131 << YenFeeProblem::Percent;
    QTest::newRow("not read") << "3千万5百万" << 100 << YenFeeProblem::Unreadable;
    QTest::newRow("negative") << "-1" << 100 << YenFeeProblem::Negative;
    // The amount reads well as a number, so the problem reported is Fraction and not Unreadable. A
    // part of a yen is refused, not rounded away.
    QTest::newRow("a fraction of a yen") << "1000000.5" << 100 << YenFeeProblem::Fraction;
    // The limit itself is accepted, as the rows for 1,000,000,000,000,000 show, so this row and
    // those pin it to the yen.
    QTest::newRow("10^15 + 1") << "1000000000000001" << 100 << YenFeeProblem::TooLarge;
    QTest::newRow("1e16") << "1e16" << 100 << YenFeeProblem::TooLarge;
    // A double ends near 1.8 x 10^308, so this number has no finite value there. It must still be
    // reported as too large and not as text that could not be read.
    QTest::newRow("beyond a double") << "1e400" << 100 << YenFeeProblem::TooLarge;
}

void TestYenFees::refused()
{
    QFETCH(QString, amount);
    QFETCH(int, percent);
    QFETCH(YenFeeProblem, problem);

    YenFeeRequest request;
    // The text goes over as UTF-16 directly, because one row holds kanji and Reading() copes with
    // ASCII alone.
    request.Amount = ReadAmount(amount.toStdU16String());
    // The retainer's percent stays at its default, so a refusal for 69 or 131 shows that the
    // success fee's percent is checked as well.
    request.SuccessFeePercent = percent;
    try {
        CalculateYenFees(request);
        // QFAIL records the failure and returns, so a request that is accepted cannot slip past
        // the comparison in the handler below.
        QFAIL("not refused");
    } catch (const YenFeeError& error) {
        QCOMPARE(error.problem(), problem);
    }
}

void TestYenFees::tablesMeetAtTheirEdges_data()
{
    // The column holds pointers to the tables themselves, so nothing is copied and the test reads
    // the very rows that the calculation uses.
    QTest::addColumn<const YenTable*>("table");

    QTest::newRow("civil retainer") << &CivilRetainerTable;
    QTest::newRow("civil success fee") << &CivilSuccessFeeTable;
    QTest::newRow("contract retainer") << &ContractRetainerTable;
    QTest::newRow("contract success fee") << &ContractSuccessFeeTable;
}

// At each lower bound the row below and the row that begins there agree.
void TestYenFees::tablesMeetAtTheirEdges()
{
    QFETCH(const YenTable*, table);

    // Starts at 1 because the first band has none below it. The bands have to be in rising order
    // for neighbours in the table to be neighbours in value.
    for (std::size_t i = 1; i < table->size(); ++i) {
        const YenBand& below = (*table)[i - 1];
        const YenBand& band = (*table)[i];
        // Both sides are fees times 10,000, which keeps them whole and the comparison exact. At
        // 3,000,000 in the civil retainer: 3,000,000 x 800 equals 3,000,000 x 500 + 90,000 x
        // 10,000. A gap here would make the fee jump at the edge of a band.
        QCOMPARE(band.LowerBound * below.RatePerTenThousand + below.Addend * 10'000,
                 band.LowerBound * band.RatePerTenThousand + band.Addend * 10'000);
    }
}

void TestYenFees::civilTableIsTheWindows_data()
{
    QTest::addColumn<qint64>("benefit");

    // The benefits include both sides of an edge, such as 299,999,999 and 300,000,000, so that a
    // band chosen one step wrong by either calculation shows up in the comparison of Band.
    for (const qint64 benefit : {0LL, 1'250'000LL, 2'999'999LL, 3'000'000LL, 8'000'000LL, 30'000'000LL, 299'999'999LL,
                                 300'000'000LL, 1'000'000'000'000LL})
        QTest::addRow("%lld", benefit) << benefit;
}

// With the minimum off and no fraction, litigation in yen is the window's
// standard figures times 10,000.
void TestYenFees::civilTableIsTheWindows()
{
    QFETCH(qint64, benefit);

    YenFeeRequest request = Request(MatterKind::Litigation, benefit);
    request.Minimum = false;
    const YenFees fees = CalculateYenFees(request);
    // The window's calculation takes the benefit as a double and gives its figures in units of
    // 10,000 yen. The benefits here are far below 2^53, so the conversion is exact.
    const FeeFigures window = CalculateFees(double(benefit), false);
    // The cast comes before the division because two integers would divide to 0 and lose the
    // fraction. For 299,999,999 the exact retainer is 9,689,999 and 97/100. QCOMPARE allows
    // doubles a tiny relative difference, which covers the rounding of the two ways of computing.
    QCOMPARE(double(fees.Retainer.TableExact.Whole)
                 + double(fees.Retainer.TableExact.Numerator) / fees.Retainer.TableExact.Denominator,
             window.StandardRetainer * FigureUnit);
    QCOMPARE(double(fees.SuccessFee.TableExact.Whole)
                 + double(fees.SuccessFee.TableExact.Numerator) / fees.SuccessFee.TableExact.Denominator,
             window.StandardSuccessFee * FigureUnit);
    // SelectFeeBand gives a reference to a row inside FeeSchedule, so subtracting the start of the
    // array gives the row's index. This would mean nothing if it returned a copy. The cast matches
    // the type of Band, as QCOMPARE wants both sides alike.
    QCOMPARE(fees.Retainer.Band, std::size_t(&SelectFeeBand(double(benefit)) - FeeSchedule.data()));
}

void TestYenFees::notes()
{
    YenFeeRequest request;
    request.Kind = MatterKind::Demand;
    // The order of the notes is part of the comparison. The extra parentheses are needed because
    // the preprocessor does not see braces as grouping and would split the macro's arguments at
    // the comma.
    QCOMPARE(YenFeeNotes(request), (std::vector{MatterNote::SuccessFeeOnRecovery, MatterNote::MovesOnLessRetainer}));
    request.Kind = MatterKind::Contract;
    QVERIFY(YenFeeNotes(request).empty());
    request.Minimum = false;
    request.Unassessable = true;
    // The kind is still Contract, which adds no notes of its own, so these two come from the
    // options alone, with the minimum before the benefit.
    QCOMPARE(YenFeeNotes(request), (std::vector{MatterNote::MinimumLowered, MatterNote::Unassessable}));
}

// The example table of docs/FEES.md, each row a fee: kind, benefit, options,
// fee, then before tax, tax, withheld and payable.
void TestYenFees::examplesOfTheFeesPage_data()
{
    QTest::addColumn<QStringList>("cells");

    // FEE_FEES_PAGE has to expand to a plain string literal, since QStringLiteral builds its text
    // at compile time. If the page cannot be opened, the test fails here with the reason given by
    // the file.
    QFile page(QStringLiteral(FEE_FEES_PAGE));
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.errorString()));
    bool inExamples = false;
    int rows = 0;
    for (const QString& line : QString::fromUtf8(page.readAll()).split(u'\n')) {
        // Any heading switches the state: the exact line for the examples turns reading on, and
        // the next heading of whatever level turns it off. Tables elsewhere on the page are
        // therefore passed over.
        if (line.startsWith(u'#'))
            inExamples = line == u"## Examples";
        if (!inExamples || !line.startsWith(u"| "))
            continue;
        QStringList cells = line.split(u'|');
        // A row begins and ends with a bar, so the split leaves an empty piece at both ends. A row
        // of eight cells gives ten pieces, and the middle eight are kept.
        cells = cells.mid(1, cells.size() - 2);
        for (QString& cell : cells)
            cell = cell.trimmed();
        // A row counts as an example when its first cell names a known kind. This leaves out the
        // column titles without the test having to know their words.
        if (!KindByOption(cells.first().toStdString()))
            continue; // the heading
        // An example needs at least its first four cells at this point, since the row's name is
        // made from them before the test itself counts all eight. The name leads a failure back to
        // its line on the page.
        QTest::addRow("%s %s %s %s", qPrintable(cells[0]), qPrintable(cells[1]), qPrintable(cells[2]),
                      qPrintable(cells[3]))
            << cells;
        ++rows;
    }
    // If the heading or the form of the table changes, no rows would be found and nothing would be
    // compared. Asking for more than 20 turns that silence into a failure.
    QVERIFY2(rows > 20, "the page's example table is read");
}

void TestYenFees::examplesOfTheFeesPage()
{
    QFETCH(QStringList, cells);
    QCOMPARE(cells.size(), 8);

    // Takes its text by value because remove() changes it: "1,234" becomes "1234" before it is
    // converted. QFAIL cannot be used here, as it returns without a value, so a cell that is not a
    // number gives 0 and a warning showing the cell.
    const auto yen = [](QString text) {
        bool ok = false;
        const qint64 value = text.remove(u',').toLongLong(&ok);
        if (!ok)
            qWarning() << "not an amount:" << text;
        return value;
    };
    YenFeeRequest request = Request(*KindByOption(cells[0].toStdString()), yen(cells[1]));
    // An empty cell yields no options at all, since empty parts are skipped, and the request then
    // keeps its defaults. The order of the options does not matter, as they set different fields,
    // apart from the two roundings, where the later one would win.
    for (const QString& option : cells[2].split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (option == u"tax")
            request.WithTax = true;
        else if (option == u"withholding")
            request.Withholding = true;
        else if (option == u"no reduction")
            request.Reduction = false;
        else if (option == u"no minimum")
            request.Minimum = false;
        else if (option == u"nearest")
            request.Rounding = YenRounding::Nearest;
        else if (option == u"up")
            request.Rounding = YenRounding::Up;
        else if (option.endsWith(u" %"))
            request.RetainerPercent = request.SuccessFeePercent = option.chopped(2).toInt();
        else
            QFAIL(qPrintable("unknown option " + option));
    }
    // Without this check a misspelt fourth cell would quietly be taken for a success fee by the
    // choice below.
    QVERIFY(cells[3] == u"retainer" || cells[3] == u"success fee");
    const YenFees fees = CalculateYenFees(request);
    const YenFee& fee = cells[3] == u"retainer" ? fees.Retainer : fees.SuccessFee;
    // The last four cells are in the order of StepsOf: before tax, tax, withheld, payable. The
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(StepsOf(fee), (Steps{yen(cells[4]), yen(cells[5]), yen(cells[6]), yen(cells[7])}));
}

// Runs without an application object, since the tests need neither an event loop nor a window. The
// moc file is included because the class with Q_OBJECT is declared in a source file, not a header.
QTEST_APPLESS_MAIN(TestYenFees)
#include "tst_yenfees.moc"
