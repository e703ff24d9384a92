#pragma once

#include "calc/amountreading.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Fees in whole yen for each kind of matter of the former standard: the
// chosen percentage, the reduction, the minimum, one rounding to the yen,
// consumption tax and withholding. Numbers only; the words are in words/.

// The kinds of matter, each one row of MatterKinds (calc/yenfees.cpp).
enum class MatterKind { Litigation, Mediation, Contract, Demand };
inline constexpr std::array<MatterKind, 4> AllMatterKinds{MatterKind::Litigation, MatterKind::Mediation,
                                                          MatterKind::Contract, MatterKind::Demand};

// How the fee before tax is rounded to the yen: fractions dropped, rounded
// half up (四捨五入), or raised to the next yen.
enum class YenRounding { Down, Nearest, Up };
inline constexpr std::array<YenRounding, 3> AllYenRoundings{YenRounding::Down, YenRounding::Nearest, YenRounding::Up};

// One row of a fee table in yen: from LowerBound up, RatePerTenThousand
// ten-thousandths of the benefit plus Addend yen.
struct YenBand {
    std::int64_t LowerBound;
    std::int64_t RatePerTenThousand;
    std::int64_t Addend;
};
using YenTable = std::array<YenBand, 4>;

// The civil table, FeeSchedule's rows in yen, and the table of contract
// negotiation.
extern const YenTable CivilRetainerTable;
extern const YenTable CivilSuccessFeeTable;
extern const YenTable ContractRetainerTable;
extern const YenTable ContractSuccessFeeTable;

struct YenFraction {
    std::int64_t Numerator;
    std::int64_t Denominator;
};

// What a note in a fee's breakdown says; the texts are in words/.
enum class MatterNote {
    MovesOnHalfRetainer, // a negotiation moving on: the new retainer is 1/2
    MovesOnLessRetainer, // a demand moving on to a lawsuit: less the demand's retainer
    SuccessFeeOnRecovery, // a demand's success fee only where money is recovered
    MinimumLowered, // the minimum lowered below a benefit of 1,250,000 yen
    Unassessable, // the benefit taken as 8,000,000 yen
};

// One fee of a kind: its table and the share of the table's figure taken.
struct YenFeeRule {
    const YenTable* Table;
    YenFraction Share;
};

// A kind of matter, one row of MatterKinds.
struct MatterKindRule {
    MatterKind Kind;
    YenFeeRule Retainer;
    YenFeeRule SuccessFee;
    std::optional<YenFraction> Reduction; // may be applied to each fee
    std::int64_t MinimumRetainer;
    std::array<std::optional<MatterNote>, 2> Notes; // always in the kind's breakdown
};
extern const std::array<MatterKindRule, 4> MatterKinds;
const MatterKindRule& KindRule(MatterKind kind);

// Where the minimum may be lowered: a benefit below this many yen.
inline constexpr std::int64_t MinimumLoweredBelowYen = 1'250'000;

// Consumption tax and withholding, as fractions of the fee before tax.
inline constexpr YenFraction TaxRate{10, 100};
inline constexpr YenFraction WithholdingRate{1021, 10000};
inline constexpr YenFraction WithholdingRateAbove{2042, 10000};
inline constexpr std::int64_t WithholdingStepYen = 1'000'000;

// An economic benefit that cannot be assessed is taken as this many yen.
inline constexpr std::int64_t UnassessableBenefitYen = 8'000'000;

// The percentage a lawyer may choose for each fee, in whole percent.
inline constexpr int LowestPercent = 70;
inline constexpr int HighestPercent = 130;

// The largest economic benefit computed exactly, in yen.
inline constexpr std::int64_t LargestYenAmount = 1'000'000'000'000'000; // 10^15

struct YenFeeRequest {
    MatterKind Kind = MatterKind::Litigation;
    AmountReading Amount; // as read; ignored when unassessable
    bool Unassessable = false; // the benefit is taken as UnassessableBenefitYen
    int RetainerPercent = 100; // LowestPercent..HighestPercent
    int SuccessFeePercent = 100;
    bool Reduction = true; // where the kind has one
    bool Minimum = true; // false: the minimum lowered, as a note says
    bool WithTax = false; // 10 % consumption tax
    bool Withholding = false; // income tax withheld by a company client
    YenRounding Rounding = YenRounding::Down;
};

// An exact amount: Whole yen and Numerator / Denominator of one, the
// fraction below one yen and in lowest terms (0 / 1 for none).
struct YenExact {
    std::int64_t Whole;
    std::int64_t Numerator;
    std::int64_t Denominator;
};

// One fee, every step in whole yen.
struct YenFee {
    std::int64_t Table; // the table's figure for the benefit, rounded
    std::int64_t BeforeTax; // after percentage, reduction and minimum
    bool Reduced; // the kind's reduction was applied
    bool MinimumApplied; // the minimum raised the fee
    std::int64_t Tax; // consumption tax on BeforeTax, fractions dropped
    std::int64_t Withholding; // withheld on BeforeTax, fractions dropped
    std::int64_t Payable; // BeforeTax + Tax - Withholding
    std::size_t Band; // the row of the kind's table for the benefit
    // Each step exactly, a whole number of yen and a fraction of one:
    YenExact TableExact; // benefit × rate + addend
    YenExact ShareExact; // times the kind's share of the table
    YenExact PercentExact; // times the percentage
    YenExact ReducedExact; // times the reduction where applied: the fee before rounding
};

struct YenFees {
    std::int64_t Benefit; // the benefit in whole yen as computed
    YenFee Retainer;
    YenFee SuccessFee;
};

// Thrown for a request that cannot be computed exactly: a percentage out of
// range, an amount ReadAmount refused, a negative benefit, a fraction of a
// yen, or one beyond LargestYenAmount.
enum class YenFeeProblem { Percent, Unreadable, Negative, Fraction, TooLarge };
class YenFeeError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
    YenFeeError(YenFeeProblem problem, const std::string& what)
        : std::invalid_argument(what)
        , m_problem(problem)
    { }
    // What the request got wrong, for the words that tell the user.
    YenFeeProblem problem() const { return m_problem; }

private:
    YenFeeProblem m_problem = YenFeeProblem::TooLarge;
};

YenFees CalculateYenFees(const YenFeeRequest& request);

// The benefit in whole yen the request is computed on. Throws YenFeeError for
// a refused amount, a negative benefit, a fraction of a yen, or one beyond
// LargestYenAmount.
std::int64_t BenefitYen(const YenFeeRequest& request);

// The notes of the request's breakdown: the kind's own, then the lowered
// minimum and the unassessable benefit where they apply.
std::vector<MatterNote> YenFeeNotes(const YenFeeRequest& request);

// Withholding on a fee before tax: 10.21 % up to 1,000,000 yen, 102,100 yen
// and 20.42 % of the excess above it; fractions dropped.
std::int64_t WithholdingYen(std::int64_t feeBeforeTax);
