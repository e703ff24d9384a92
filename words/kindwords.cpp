/*
 * Gives the words for kinds of matter and for their fees in whole yen: headings, amounts, notes,
 * problems and the step-by-step breakdown. Small formatters turn integers and exact fractions into
 * text without floating point. YenFeeBreakdown strings them together from a request and its
 * finished fees, and YenFeesReport joins both breakdowns with the notes that apply. Limits and
 * minimums are read from the fee rules' constants, so the sentences follow when those change.
 */
#include "words/kindwords.h"

#include "words/words.h"

#include <stdexcept>

namespace {

std::string Grouped(std::int64_t value) { return GroupedDigits(std::to_string(value)); }

// A rate in ten-thousandths as a percentage: 50 gives "0.5%".
std::string PercentText(std::int64_t tenThousandths)
{
    std::string text = std::to_string(tenThousandths / 100);
    // The two decimals are written one by one to keep a leading zero and drop a trailing one: 1005
    // gives 10.05%, 1050 gives 10.5%.
    if (const std::int64_t fraction = tenThousandths % 100; fraction != 0) {
        text += '.' + std::to_string(fraction / 10);
        if (fraction % 10 != 0)
            text += std::to_string(fraction % 10);
    }
    return text + "%";
}

// 2/3 reads 3分の2.
std::string FractionText(YenFraction fraction)
{
    return std::to_string(fraction.Denominator) + "分の" + std::to_string(fraction.Numerator);
}

std::string BandText(const YenTable& table, std::size_t band)
{
    // A band ends where the next row begins, so the table has to be in ascending order. The first
    // band shows no lower bound and the last no upper one.
    std::string text;
    if (band > 0)
        text = RoundYenText(table[band].LowerBound) + "以上";
    if (band + 1 < table.size())
        text += RoundYenText(table[band + 1].LowerBound) + "未満";
    return text;
}

// Shared by the rounding text and by the tax and withholding steps, which state it whatever
// rounding the request asks for.
constexpr std::string_view Dropped = "1円未満切捨て";

} // namespace

const MatterKindWords& KindWords(MatterKind kind)
{
    // The reference returned points into MatterKindNames, not to a copy. A kind added without a
    // row there ends in the exception.
    for (const MatterKindWords& words : MatterKindNames)
        if (words.Kind == kind)
            return words;
    throw std::invalid_argument("no words for the kind of matter");
}

std::optional<MatterKind> KindByOption(std::string_view option)
{
    // The option has to match exactly; an unknown one gives no value instead of an exception, so
    // the caller can report it.
    for (const MatterKindWords& words : MatterKindNames)
        if (words.Option == option)
            return words.Kind;
    return std::nullopt;
}

std::string YenFeeColumnHeading(bool successFee, const YenFeeColumn& column)
{
    return std::string(successFee ? SuccessFeeHeading : RetainerHeading) + "の" + std::string(column.Word);
}

std::string ManFigureText(std::int64_t yen)
{
    constexpr std::int64_t Man = 10'000;
    std::string text = std::to_string(yen / Man);
    // Adding Man keeps the leading zeros: for 1,230,500 yen the rest is 500, 10500 without its
    // first digit is "0500", and the result is 123.05. This holds for yen of zero or more.
    std::string fraction = std::to_string(Man + yen % Man).substr(1);
    // For "0000" nothing is found, and npos + 1 wraps to 0, so the whole fraction is erased and no
    // point is written.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction.empty() ? text : text + '.' + fraction;
}

std::string YenAmountText(std::int64_t yen) { return Grouped(yen) + std::string(YenWord); }

std::string YenExactText(const YenExact& amount)
{
    constexpr int Places = 6;
    std::string text = Grouped(amount.Whole);
    if (amount.Numerator != 0) {
        text += '.';
        // Long division, one decimal a turn: 1/4 gives .25 and stops, 1/3 gives .333333 and the
        // mark for what is left. The numerator has to be below the denominator, or a turn would
        // yield more than one digit.
        std::int64_t remainder = amount.Numerator;
        for (int i = 0; i < Places && remainder != 0; ++i) {
            remainder *= 10;
            text += char('0' + remainder / amount.Denominator);
            remainder %= amount.Denominator;
        }
        if (remainder != 0)
            text += "…";
    }
    return text + std::string(YenWord);
}

std::string RoundYenText(std::int64_t yen)
{
    struct Unit {
        std::int64_t Yen;
        std::string_view Word;
    };
    static constexpr std::array<Unit, 3> Units{{{1'000'000'000'000, "兆"}, {100'000'000, "億"}, {10'000, "万"}}};
    // The largest unit that divides the amount exactly is taken, so nothing is rounded: 3,000,000
    // gives 300万円, and 150,000,000 gives 15,000万円 because it is no whole number of 億. Zero is
    // divisible by every unit and is kept out, to read 0円.
    for (const Unit& unit : Units)
        if (yen != 0 && yen % unit.Yen == 0)
            return Grouped(yen / unit.Yen) + std::string(unit.Word) + std::string(YenWord);
    return YenAmountText(yen);
}

std::string_view MatterNoteText(MatterNote note)
{
    switch (note) {
    case MatterNote::MovesOnHalfRetainer:
        return "示談交渉から調停へ、または示談交渉・調停から訴訟へ移行するときの着手金は、その段階の着手金の2分の1です"
               "（この計算には含めていません）。";
    case MatterNote::MovesOnLessRetainer:
        return "督促手続から訴訟へ移行するときの訴訟の着手金は、督促手続の着手金を差し引いた額です"
               "（この計算には含めていません）。";
    case MatterNote::SuccessFeeOnRecovery:
        return "督促手続事件の報酬金は、金銭等を現実に回収したときに限り請求できます。";
    case MatterNote::MinimumLowered:
        // Static because the function returns a view: a local string would be gone by the time the
        // caller reads it. It is built once, on first use.
        static const std::string lowered = "着手金の最低額を適用していません。経済的利益が"
                                           + RoundYenText(MinimumLoweredBelowYen)
                                           + "未満のときは、事情により最低額を減額できます。";
        return lowered;
    case MatterNote::Unassessable:
        static const std::string unassessable
            = "経済的利益を算定できないため、" + RoundYenText(UnassessableBenefitYen) + "として計算しています。";
        return unassessable;
    }
    throw std::invalid_argument("no text for the note");
}

std::string_view RoundingText(YenRounding rounding)
{
    switch (rounding) {
    case YenRounding::Down:
        return Dropped;
    case YenRounding::Nearest:
        return "1円未満四捨五入";
    case YenRounding::Up:
        return "1円未満切上げ";
    }
    throw std::invalid_argument("no text for the rounding");
}

std::string YenFeeProblemText(YenFeeProblem problem)
{
    switch (problem) {
    case YenFeeProblem::Percent:
        return "増減の割合は" + std::to_string(LowestPercent) + "%から" + std::to_string(HighestPercent)
               + "%までの整数で指定してください。";
    case YenFeeProblem::Unreadable:
        return "経済的利益の金額を読み取れません。";
    case YenFeeProblem::Negative:
        return "経済的利益が負の金額のため、計算できません。";
    case YenFeeProblem::Fraction:
        return "経済的利益に1円未満の端数があるため、計算できません。";
    case YenFeeProblem::TooLarge:
        return "経済的利益が" + RoundYenText(LargestYenAmount) + "を超えるため、計算できません。";
    }
    throw std::invalid_argument("no text for the problem");
}

// The fees have to be those computed for this very request: rates, shares and percentages come
// from the request and its rule, the results from the fees. Each line starts from the value the
// line before ended with, from the table amount through share, percentage and reduction to
// rounding, tax and withholding.
std::string YenFeeBreakdown(const YenFeeRequest& request, const YenFees& fees, bool successFee)
{
    const MatterKindRule& kind = KindRule(request.Kind);
    const YenFeeRule& rule = successFee ? kind.SuccessFee : kind.Retainer;
    const YenFee& fee = successFee ? fees.SuccessFee : fees.Retainer;
    // fee.Band is an index into this rule's own table; the retainer and the success fee may each
    // have another.
    const YenBand& band = (*rule.Table)[fee.Band];
    const int percent = successFee ? request.SuccessFeePercent : request.RetainerPercent;

    std::string lines = "基準額: " + YenAmountText(fees.Benefit) + " × " + PercentText(band.RatePerTenThousand);
    if (band.Addend != 0)
        lines += " + " + YenAmountText(band.Addend);
    lines += " = " + YenExactText(fee.TableExact) + "（" + BandText(*rule.Table, fee.Band) + "）\n";
    // A share of one, with equal numerator and denominator, changes nothing and gets no line.
    if (rule.Share.Numerator != rule.Share.Denominator)
        lines += "表の" + FractionText(rule.Share) + ": " + YenExactText(fee.TableExact) + " × "
                 + FractionText(rule.Share) + " = " + YenExactText(fee.ShareExact) + "\n";
    lines += "増減: " + YenExactText(fee.ShareExact) + " × " + std::to_string(percent)
             + "% = " + YenExactText(fee.PercentExact) + "\n";
    // A kind that knows no reduction gets no line at all; one that does but was not reduced says
    // so.
    if (kind.Reduction) {
        if (fee.Reduced)
            lines += "減額: " + YenExactText(fee.PercentExact) + " × " + FractionText(*kind.Reduction) + " = "
                     + YenExactText(fee.ReducedExact) + "\n";
        else
            lines += "減額: なし\n";
    }
    // The minimum concerns the retainer alone. The three texts tell apart a minimum waived by the
    // request, one that replaced the computed amount, and one that was checked but not needed.
    if (!successFee) {
        if (!request.Minimum)
            lines += "最低額: 適用なし（事情により減額）\n";
        else if (fee.MinimumApplied)
            lines += "最低額: " + YenAmountText(kind.MinimumRetainer) + "（計算額がこれを下回るため）\n";
        else
            lines += "最低額: " + YenAmountText(kind.MinimumRetainer) + "（計算額はこれを下回りません）\n";
    }
    // The minimum is already whole yen, so there is nothing to round once it has been applied.
    if (fee.MinimumApplied)
        lines += "端数処理: なし = " + YenAmountText(fee.BeforeTax) + "\n";
    else
        lines
            += "端数処理: " + std::string(RoundingText(request.Rounding)) + " = " + YenAmountText(fee.BeforeTax) + "\n";
    // Both lines begin with the text of TaxStepPrefix in words/estimatewords.h, which marks this
    // step; change the two together. The rate's numerator is printed as a percentage, so its
    // denominator has to be 100.
    if (request.WithTax)
        lines += "消費税: " + YenAmountText(fee.BeforeTax) + " × " + std::to_string(TaxRate.Numerator)
                 + "% = " + YenAmountText(fee.Tax) + "（" + std::string(Dropped) + "）\n";
    else
        lines += "消費税: なし\n";
    if (request.Withholding) {
        std::string withheld;
        // Up to and including the step one rate covers the whole fee. Above it, the withholding on
        // the step itself is shown as a finished amount, and the second rate applies only to the
        // excess. The base is the fee before tax. Both numerators go through PercentText and so
        // have to be in ten-thousandths.
        if (fee.BeforeTax <= WithholdingStepYen)
            withheld = YenAmountText(fee.BeforeTax) + " × " + PercentText(WithholdingRate.Numerator);
        else
            withheld = YenAmountText(WithholdingYen(WithholdingStepYen)) + " + (" + YenAmountText(fee.BeforeTax) + " − "
                       + YenAmountText(WithholdingStepYen) + ") × " + PercentText(WithholdingRateAbove.Numerator);
        lines
            += "源泉徴収: " + withheld + " = " + YenAmountText(fee.Withholding) + "（" + std::string(Dropped) + "）\n";
    } else {
        lines += "源泉徴収: なし\n";
    }
    // Repeats only the parts the request asked for; with neither tax nor withholding the fee
    // stands directly before the payable amount.
    lines += "支払額: " + YenAmountText(fee.BeforeTax);
    if (request.WithTax)
        lines += " + " + YenAmountText(fee.Tax);
    if (request.Withholding)
        lines += " − " + YenAmountText(fee.Withholding);
    // No line break at the end: the caller adds its own.
    return lines + " = " + YenAmountText(fee.Payable);
}

std::string YenFeesReport(const YenFeeRequest& request, const YenFees& fees)
{
    std::string report;
    // False comes first, so the retainer precedes the success fee, and the blank line goes only
    // between the two.
    for (const bool successFee : {false, true})
        report += std::string(successFee ? "\n" : "") + std::string(successFee ? SuccessFeeHeading : RetainerHeading)
                  + "\n" + YenFeeBreakdown(request, fees, successFee) + "\n";
    const std::vector<MatterNote> notes = YenFeeNotes(request);
    // The heading is written only where a note applies, so it never stands over an empty list.
    if (!notes.empty()) {
        report += "\n注記\n";
        for (const MatterNote note : notes)
            report += std::string(MatterNoteText(note)) + "\n";
    }
    return report;
}
