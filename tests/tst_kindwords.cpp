/*
 * Pins the Japanese wording of the yen fee calculation, from single figures up to the full report.
 * A benefit given as digits is read by ReadAmount into a request, CalculateYenFees works out the
 * fees, and YenFeeBreakdown or YenFeesReport turns request and result into text. The texts are
 * compared with their figures, so a changed rate, limit or rounding fails here just as a changed
 * word does.
 */
#include "calc/amountreading.h"
#include "calc/yenfees.h"
#include "words/kindwords.h"

#include <QtTest>

#include <string>

Q_DECLARE_METATYPE(YenFeeRequest)

namespace {

YenFeeRequest Request(MatterKind kind, const std::string& benefit)
{
    // Fields not set here keep the defaults of YenFeeRequest, and the expected texts depend on
    // them: rates of 100%, minimum and reduction applied, no tax, no withholding, fractions cut
    // off.
    YenFeeRequest request;
    request.Kind = kind;
    // Copies each byte into one UTF-16 unit, which is correct for ASCII digits but not for
    // full-width ones.
    request.Amount = ReadAmount(std::u16string(benefit.begin(), benefit.end()));
    return request;
}

} // namespace

// The breakdown of a fee in yen, as a lawyer checks it by hand.
class TestKindWords : public QObject
{
    Q_OBJECT

private slots:
    void breakdown_data();
    void breakdown();
    void notes();
    void texts_data();
    void texts();
};

void TestKindWords::breakdown_data()
{
    QTest::addColumn<YenFeeRequest>("request");
    QTest::addColumn<bool>("successFee");
    QTest::addColumn<QString>("lines");

    // The fraction is carried as far as the rounding step; tax and withholding are then both taken
    // from the rounded fee. 226,666 × 10.21% is 23,142.5986, cut to 23,142.
    YenFeeRequest mediation = Request(MatterKind::Mediation, "5000000");
    mediation.WithTax = mediation.Withholding = true;
    QTest::newRow("mediation: each step, the exact third")
        << mediation << false
        << "基準額: 5,000,000円 × 5% + 90,000円 = 340,000円（300万円以上3,000万円未満）\n"
           "増減: 340,000円 × 100% = 340,000円\n"
           "減額: 340,000円 × 3分の2 = 226,666.666666…円\n"
           "最低額: 100,000円（計算額はこれを下回りません）\n"
           "端数処理: 1円未満切捨て = 226,666円\n"
           "消費税: 226,666円 × 10% = 22,666円（1円未満切捨て）\n"
           "源泉徴収: 226,666円 × 10.21% = 23,142円（1円未満切捨て）\n"
           "支払額: 226,666円 + 22,666円 − 23,142円 = 226,190円";
    // The row above already holds its own copy of the request, so changing the variable affects
    // later rows alone.
    mediation.Reduction = false;
    mediation.WithTax = mediation.Withholding = false;
    // The success fee rows have no 最低額 line, while the retainer rows all have one, even when the
    // minimum is switched off.
    QTest::newRow("mediation not reduced")
        << mediation << true
        << "基準額: 5,000,000円 × 10% + 180,000円 = 680,000円（300万円以上3,000万円未満）\n"
           "増減: 680,000円 × 100% = 680,000円\n"
           "減額: なし\n"
           "端数処理: 1円未満切捨て = 680,000円\n"
           "消費税: なし\n"
           "源泉徴収: なし\n"
           "支払額: 680,000円 = 680,000円";
    const YenFeeRequest demand = Request(MatterKind::Demand, "1000000");
    // 20,000 lies below the minimum, so the fee becomes 50,000 and the rounding step reads なし
    // instead of naming a direction.
    QTest::newRow("demand: the minimum raises the retainer") << demand << false
                                                             << "基準額: 1,000,000円 × 2% = 20,000円（300万円未満）\n"
                                                                "増減: 20,000円 × 100% = 20,000円\n"
                                                                "最低額: 50,000円（計算額がこれを下回るため）\n"
                                                                "端数処理: なし = 50,000円\n"
                                                                "消費税: なし\n"
                                                                "源泉徴収: なし\n"
                                                                "支払額: 50,000円 = 50,000円";
    // The same request as the row above with the other fee chosen. The table's result is halved
    // before the percentage is applied, and the halving has its own line.
    QTest::newRow("demand: half the civil success fee") << demand << true
                                                        << "基準額: 1,000,000円 × 16% = 160,000円（300万円未満）\n"
                                                           "表の2分の1: 160,000円 × 2分の1 = 80,000円\n"
                                                           "増減: 80,000円 × 100% = 80,000円\n"
                                                           "端数処理: 1円未満切捨て = 80,000円\n"
                                                           "消費税: なし\n"
                                                           "源泉徴収: なし\n"
                                                           "支払額: 80,000円 = 80,000円";
    // The amount is picked to give round steps: 2,000,000 × 70% = 1,400,000. The 400,000 above the
    // first million gives 81,680, which with 102,100 makes 183,780. The mediation row covers the
    // single rate below that limit.
    YenFeeRequest above = Request(MatterKind::Litigation, "18200000");
    above.SuccessFeePercent = 70;
    above.Withholding = true;
    QTest::newRow("withholding above 1,000,000")
        << above << true
        << "基準額: 18,200,000円 × 10% + 180,000円 = 2,000,000円（300万円以上3,000万円未満）\n"
           "増減: 2,000,000円 × 70% = 1,400,000円\n"
           "端数処理: 1円未満切捨て = 1,400,000円\n"
           "消費税: なし\n"
           "源泉徴収: 102,100円 + (1,400,000円 − 1,000,000円) × 20.42% = 183,780円（1円未満切捨て）\n"
           "支払額: 1,400,000円 − 183,780円 = 1,216,220円";
    // Exactly the lower bound of the top row, which includes it (以上). The result is already whole
    // yen, so rounding up must leave it alone rather than add a yen.
    YenFeeRequest contract = Request(MatterKind::Contract, "300000000");
    contract.Minimum = false;
    contract.Rounding = YenRounding::Up;
    contract.RetainerPercent = 77;
    QTest::newRow("contract's top row, no minimum, rounded up")
        << contract << false
        << "基準額: 300,000,000円 × 0.3% + 780,000円 = 1,680,000円（3億円以上）\n"
           "増減: 1,680,000円 × 77% = 1,293,600円\n"
           "最低額: 適用なし（事情により減額）\n"
           "端数処理: 1円未満切上げ = 1,293,600円\n"
           "消費税: なし\n"
           "源泉徴収: なし\n"
           "支払額: 1,293,600円 = 1,293,600円";
    // An odd amount whose fee keeps four decimals. 35,061.7028 goes to 35,062 by rounding to
    // nearest, where cutting off would give 35,061.
    YenFeeRequest fraction = Request(MatterKind::Contract, "1234567");
    fraction.Rounding = YenRounding::Nearest;
    fraction.SuccessFeePercent = 71;
    QTest::newRow("fractions of a yen shown exactly") << fraction << true
                                                      << "基準額: 1,234,567円 × 4% = 49,382.68円（300万円未満）\n"
                                                         "増減: 49,382.68円 × 71% = 35,061.7028円\n"
                                                         "端数処理: 1円未満四捨五入 = 35,062円\n"
                                                         "消費税: なし\n"
                                                         "源泉徴収: なし\n"
                                                         "支払額: 35,062円 = 35,062円";
}

void TestKindWords::breakdown()
{
    QFETCH(YenFeeRequest, request);
    QFETCH(bool, successFee);
    QFETCH(QString, lines);

    QCOMPARE(QString::fromStdString(YenFeeBreakdown(request, CalculateYenFees(request), successFee)), lines);
}

void TestKindWords::notes()
{
    // A benefit of 1,000,000 is under the 1,250,000 named in the last note, and the minimum is
    // waived, so the report carries that note after the two on demand procedures.
    YenFeeRequest request = Request(MatterKind::Demand, "1000000");
    request.Minimum = false;
    const QString report = QString::fromStdString(YenFeesReport(request, CalculateYenFees(request)));
    QVERIFY(report.startsWith(u"着手金\n基準額: "));
    QVERIFY(report.contains(u"\n\n報酬金\n基準額: "));
    // endsWith fixes the order of the notes and the final line break, and shows that nothing
    // follows them.
    QVERIFY(report.endsWith(
        u"\n\n注記\n"
        "督促手続事件の報酬金は、金銭等を現実に回収したときに限り請求できます。\n"
        "督促手続から訴訟へ移行するときの訴訟の着手金は、督促手続の着手金を差し引いた額です"
        "（この計算には含めていません）。\n"
        "着手金の最低額を適用していません。経済的利益が125万円未満のときは、事情により最低額を減額できます。\n"));
    // Read directly, since the request above has an amount that can be assessed and so does not
    // lead to this note.
    QCOMPARE(QString::fromUtf8(MatterNoteText(MatterNote::Unassessable)),
             u"経済的利益を算定できないため、800万円として計算しています。");
}

void TestKindWords::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A unit is used where the amount is a whole number of it: 300,000,000 is 3 億, 30,000,000 is
    // no whole 億 but 3,000 万, and 12,345 is neither and stays in yen.
    QTest::newRow("round yen") << QString::fromStdString(RoundYenText(300'000'000)) << "3億円";
    QTest::newRow("round man") << QString::fromStdString(RoundYenText(30'000'000)) << "3,000万円";
    QTest::newRow("round cho") << QString::fromStdString(RoundYenText(LargestYenAmount)) << "1,000兆円";
    QTest::newRow("not round") << QString::fromStdString(RoundYenText(12'345)) << "12,345円";
    // Yen divided by 10,000. One yen is the fourth decimal, so four places show any amount
    // exactly, and trailing zeros are dropped.
    QTest::newRow("man figure") << QString::fromStdString(ManFigureText(226'666)) << "22.6666";
    QTest::newRow("man figure, whole") << QString::fromStdString(ManFigureText(490'000)) << "49";
    QTest::newRow("man figure, small") << QString::fromStdString(ManFigureText(5)) << "0.0005";
    // The message spells out the same 1,000兆円 that the LargestYenAmount row expects, so a new
    // limit has to change both.
    QTest::newRow("refused beyond") << QString::fromStdString(YenFeeProblemText(YenFeeProblem::TooLarge))
                                    << "経済的利益が1,000兆円を超えるため、計算できません。";
}

void TestKindWords::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(text, expected);
}

// Starts without an application object, which these tests of plain text do not need.
QTEST_APPLESS_MAIN(TestKindWords)
#include "tst_kindwords.moc"
