/*
 * Computes the retainer and success fee of a matter in exact integer arithmetic, from fee tables
 * whose civil half is derived from FeeSchedule when the program is built. CalculateYenFees checks
 * the percentages, finds the kind's row, turns the amount into whole yen and runs Fee once for
 * each fee. Inside Fee the value stays an unreduced 128-bit fraction through table, share,
 * percentage and reduction; the snapshots taken on the way do not feed the next step. Only
 * constant tables are shared, so calls do not affect each other, and requests that cannot be
 * computed end in a YenFeeError.
 */
#include "calc/yenfees.h"

#include "calc/fees.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace {

constexpr std::int64_t TenThousand = 10'000;

// A rate of FeeSchedule in ten-thousandths; only a rate that reads back as
// the same double is taken.
constexpr std::int64_t TenThousandths(double rate) { return std::int64_t(rate * TenThousand + 0.5); }
// The added 0.5 makes the cast round to nearest, so a product a hair below a whole number is not
// cut to the one before. 0.08 gives 800 and reads back as 0.08; 0.12345 has no whole number of
// ten-thousandths and fails.
constexpr bool Exact(double rate) { return double(TenThousandths(rate)) / TenThousand == rate; }

// The civil table is the window's: each row of FeeSchedule in yen, the first
// band's missing bound and addend as zero.
constexpr YenTable CivilTable(bool successFee)
{
    YenTable table{};
    // Relies on FeeSchedule having as many rows as YenTable: a row left at zero would have the
    // bound 0, which BandOf steps onto.
    for (std::size_t i = 0; i < FeeSchedule.size(); ++i) {
        const FeeBand& band = FeeSchedule[i];
        const double rate = successFee ? band.SuccessFeeRate : band.RetainerRate;
        const std::optional<double> addend = successFee ? band.SuccessFeeAddend : band.RetainerAddend;
        table[i] = {std::int64_t(band.LowerBound.value_or(0)), TenThousandths(rate), std::int64_t(addend.value_or(0))};
    }
    return table;
}

constexpr bool CivilTableIsExact()
{
    for (const FeeBand& band : FeeSchedule) {
        // A missing value passes because CivilTable writes it as zero.
        const auto whole = [](std::optional<double> value) { return !value || double(std::int64_t(*value)) == *value; };
        if (!Exact(band.RetainerRate) || !Exact(band.SuccessFeeRate) || !whole(band.LowerBound)
            || !whole(band.RetainerAddend) || !whole(band.SuccessFeeAddend))
            return false;
    }
    return true;
}
static_assert(CivilTableIsExact(), "every figure of FeeSchedule is a whole number of yen or ten-thousandths");

constexpr YenFraction Whole{1, 1};

// The window's tax is this tax.
static_assert(double(TaxRate.Denominator + TaxRate.Numerator) / TaxRate.Denominator == TaxFactor);
// The window's range is the range of the percentage.
static_assert(LowestPercent == int(MinimumFactor * 100 + 0.5) && HighestPercent == int(MaximumFactor * 100 + 0.5));

} // namespace

const YenTable CivilRetainerTable = CivilTable(false);
const YenTable CivilSuccessFeeTable = CivilTable(true);

// Contract negotiation: 2 %, 1 % + 30,000, 0.5 % + 180,000, 0.3 % + 780,000
// for the retainer, twice that for the success fee.
const YenTable ContractRetainerTable{{
    //  LowerBound   Rate  Addend
    {0, 200, 0}, // below 3,000,000
    {3'000'000, 100, 30'000}, // to below 30,000,000
    {30'000'000, 50, 180'000}, // to below 300,000,000
    {300'000'000, 30, 780'000}, // and above
}};
// The addends make neighbouring bands meet: at 3,000,000 yen both 4 % and 2 % + 60,000 give
// 120,000. A changed rate needs its addends worked out again, or the fee jumps at a bound.
const YenTable ContractSuccessFeeTable{{
    {0, 400, 0},
    {3'000'000, 200, 60'000},
    {30'000'000, 100, 360'000},
    {300'000'000, 60, 1'560'000},
}};

const std::array<MatterKindRule, 4> MatterKinds{{
    //  Kind    Retainer    SuccessFee    Reduction    MinimumRetainer    Notes
    {MatterKind::Litigation, {&CivilRetainerTable, Whole}, {&CivilSuccessFeeTable, Whole}, std::nullopt, 100'000, {}},
    {MatterKind::Mediation,
     {&CivilRetainerTable, Whole},
     {&CivilSuccessFeeTable, Whole},
     YenFraction{2, 3},
     100'000,
     {MatterNote::MovesOnHalfRetainer}},
    {MatterKind::Contract,
     {&ContractRetainerTable, Whole},
     {&ContractSuccessFeeTable, Whole},
     std::nullopt,
     100'000,
     {}},
    {MatterKind::Demand,
     {&ContractRetainerTable, Whole},
     {&CivilSuccessFeeTable, {1, 2}},
     std::nullopt,
     50'000,
     {MatterNote::SuccessFeeOnRecovery, MatterNote::MovesOnLessRetainer}},
}};

const MatterKindRule& KindRule(MatterKind kind)
{
    for (const MatterKindRule& rule : MatterKinds)
        if (rule.Kind == kind)
            return rule;
    // A plain std::invalid_argument, which a handler for YenFeeError does not catch.
    throw std::invalid_argument("no rule for the kind of matter");
}

namespace {

using Wide = __int128;

// numerator / denominator of a yen, both positive or the numerator zero.
struct Ratio {
    // Needs 128 bits: 10^15 yen at 60 ten-thousandths is about 6 × 10^16 here, 7.8 × 10^18 after
    // 130 %, and the doubling in Rounded then passes the 64-bit range.
    Wide Numerator;
    Wide Denominator;
};

Ratio Times(Ratio value, YenFraction factor)
{
    return {value.Numerator * factor.Numerator, value.Denominator * factor.Denominator};
}

// Splits off the whole yen and reduces the rest: 246,913,400 / 10,000 becomes 24,691 and 3,400 /
// 10,000, which the common divisor 200 brings to 17 / 50.
YenExact ToExact(Ratio value)
{
    const Wide whole = value.Numerator / value.Denominator;
    Wide remainder = value.Numerator % value.Denominator;
    Wide denominator = value.Denominator;
    if (remainder == 0)
        denominator = 1;
    // The denominators are products of 10,000, 100 and small fractions: the
    // reduced fraction fits in 64 bits.
    const std::int64_t common = std::gcd(std::int64_t(remainder), std::int64_t(denominator));
    if (common > 1) {
        remainder /= common;
        denominator /= common;
    }
    return {std::int64_t(whole), std::int64_t(remainder), std::int64_t(denominator)};
}

// The numerator is never negative here, so integer division rounds down. For 5 / 2, Nearest
// computes 12 / 4 = 3 and Up 6 / 2 = 3; for 4 / 2, Up computes 5 / 2 = 2 and leaves a whole amount
// alone.
std::int64_t Rounded(Ratio value, YenRounding rounding)
{
    switch (rounding) {
    case YenRounding::Down:
        break;
    case YenRounding::Nearest:
        return std::int64_t((2 * value.Numerator + value.Denominator) / (2 * value.Denominator));
    case YenRounding::Up:
        return std::int64_t((value.Numerator + value.Denominator - 1) / value.Denominator);
    }
    return std::int64_t(value.Numerator / value.Denominator);
}

std::int64_t Dropped(std::int64_t yen, YenFraction rate)
{
    return std::int64_t(Wide(yen) * rate.Numerator / rate.Denominator);
}

// Bounds must ascend and belong to the upper band: 2,999,999 yen is in band 0 of a contract table,
// 3,000,000 in band 1. The first row's bound is not compared.
std::size_t BandOf(const YenTable& table, std::int64_t benefit)
{
    std::size_t band = 0;
    while (band + 1 < table.size() && benefit >= table[band + 1].LowerBound)
        ++band;
    return band;
}

YenFee Fee(const YenFeeRequest& request, const MatterKindRule& kind, const YenFeeRule& rule, std::int64_t benefit,
           int percent, std::optional<std::int64_t> minimum)
{
    YenFee fee{};
    fee.Band = BandOf(*rule.Table, benefit);
    const YenBand& band = (*rule.Table)[fee.Band];

    // The addend is scaled to the rate's denominator: 5,000,000 yen at 100 plus 30,000 gives
    // 800,000,000 / 10,000 = 80,000 yen.
    Ratio value{Wide(benefit) * band.RatePerTenThousand + Wide(band.Addend) * TenThousand, TenThousand};
    fee.TableExact = ToExact(value);
    fee.Table = Rounded(value, request.Rounding);
    value = Times(value, rule.Share);
    fee.ShareExact = ToExact(value);
    value = Times(value, {percent, 100});
    fee.PercentExact = ToExact(value);
    fee.Reduced = kind.Reduction && request.Reduction;
    if (fee.Reduced)
        value = Times(value, *kind.Reduction);
    // Without a reduction this equals PercentExact; the minimum does not show in it.
    fee.ReducedExact = ToExact(value);

    // The minimum is whole yen: raising before or after the rounding is the same.
    fee.BeforeTax = Rounded(value, request.Rounding);
    fee.MinimumApplied = minimum && fee.BeforeTax < *minimum;
    if (fee.MinimumApplied)
        fee.BeforeTax = *minimum;

    // Tax and withholding both start from the fee after the minimum. A fee raised to 100,000 yen
    // has 10,000 tax and 10,210 withheld, so 99,790 is payable.
    fee.Tax = request.WithTax ? Dropped(fee.BeforeTax, TaxRate) : 0;
    fee.Withholding = request.Withholding ? WithholdingYen(fee.BeforeTax) : 0;
    fee.Payable = fee.BeforeTax + fee.Tax - fee.Withholding;
    return fee;
}

void CheckPercent(int percent)
{
    if (percent < LowestPercent || percent > HighestPercent)
        throw YenFeeError(YenFeeProblem::Percent, "the percentage " + std::to_string(percent) + " is outside "
                                                      + std::to_string(LowestPercent) + ".."
                                                      + std::to_string(HighestPercent));
}

} // namespace

std::int64_t BenefitYen(const YenFeeRequest& request)
{
    // Returns before the amount is looked at, so an unreadable text does no harm here.
    if (request.Unassessable)
        return UnassessableBenefitYen;
    const AmountReading& amount = request.Amount;
    if (amount.Refused)
        throw YenFeeError(YenFeeProblem::Unreadable, "an amount text that was not read");
    // No digits means zero, settled before the sign is tested, so a negative zero is not refused.
    if (amount.Digits.empty())
        return 0;
    if (amount.Negative)
        throw YenFeeError(YenFeeProblem::Negative, "a negative benefit");
    // Digits has no trailing zero: below the point there is a fraction.
    if (amount.Exponent < 0)
        throw YenFeeError(YenFeeProblem::Fraction, "a benefit with a fraction of a yen");
    constexpr std::int64_t LargestDigits = 16; // LargestYenAmount has 16
    // The count of digits before the point: "125" with exponent 4 has order 7 and becomes
    // 1,250,000. Limiting it first keeps the loops short and the result within 64 bits.
    const std::int64_t order = std::int64_t(amount.Digits.size()) + amount.Exponent;
    std::int64_t benefit = 0;
    if (order <= LargestDigits) {
        for (const char digit : amount.Digits)
            benefit = benefit * 10 + (digit - '0');
        for (std::int64_t i = 0; i < amount.Exponent; ++i)
            benefit *= 10;
    }
    // Both tests are needed: beyond 16 digits benefit is still 0, while 2 × 10^15 has 16 digits
    // and fails only the comparison.
    if (order > LargestDigits || benefit > LargestYenAmount)
        throw YenFeeError(YenFeeProblem::TooLarge, "a benefit beyond " + std::to_string(LargestYenAmount) + " yen");
    return benefit;
}

YenFees CalculateYenFees(const YenFeeRequest& request)
{
    CheckPercent(request.RetainerPercent);
    CheckPercent(request.SuccessFeePercent);
    const MatterKindRule& kind = KindRule(request.Kind);
    YenFees fees{};
    fees.Benefit = BenefitYen(request);
    // Only the retainer has a minimum, so a benefit of 0 can still cost a retainer while its
    // success fee is 0.
    fees.Retainer = Fee(request, kind, kind.Retainer, fees.Benefit, request.RetainerPercent,
                        request.Minimum ? std::optional(kind.MinimumRetainer) : std::nullopt);
    fees.SuccessFee = Fee(request, kind, kind.SuccessFee, fees.Benefit, request.SuccessFeePercent, std::nullopt);
    return fees;
}

std::int64_t WithholdingYen(std::int64_t feeBeforeTax)
{
    if (feeBeforeTax <= WithholdingStepYen)
        return Dropped(feeBeforeTax, WithholdingRate);
    // The first part is exactly 102,100 yen, so dropping fractions twice loses nothing more:
    // 1,500,000 gives 102,100 + 102,100 = 204,200.
    return Dropped(WithholdingStepYen, WithholdingRate)
           + Dropped(feeBeforeTax - WithholdingStepYen, WithholdingRateAbove);
}

// Reads no amount and no percentage, so it also works for a request that CalculateYenFees refuses
// on those grounds.
std::vector<MatterNote> YenFeeNotes(const YenFeeRequest& request)
{
    std::vector<MatterNote> notes;
    for (const std::optional<MatterNote>& note : KindRule(request.Kind).Notes)
        if (note)
            notes.push_back(*note);
    if (!request.Minimum)
        notes.push_back(MatterNote::MinimumLowered);
    if (request.Unassessable)
        notes.push_back(MatterNote::Unassessable);
    return notes;
}
