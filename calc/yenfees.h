#pragma once

#include "calc/amountreading.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

// Fees in whole yen for each kind of matter of the former standard: the
// chosen percentage, the reduction, the minimum, one rounding to the yen,
// consumption tax and withholding. Numbers only; the words are in words/.

// The kinds of matter, each one row of MatterKinds (calc/yenfees.cpp).
enum class MatterKind { Litigation, Mediation, Contract, Demand };
inline constexpr std::array<MatterKind, 4> AllMatterKinds{MatterKind::Litigation, MatterKind::Mediation,
                                                          MatterKind::Contract, MatterKind::Demand};

// How the fee before tax is rounded to the yen.
enum class YenRounding { Down, Nearest, Up };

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

// One fee, every step in whole yen.
struct YenFee {
    std::int64_t Table; // the table's figure for the benefit, rounded
    std::int64_t BeforeTax; // after percentage, reduction and minimum
    bool Reduced; // the kind's reduction was applied
    bool MinimumApplied; // the minimum raised the fee
    std::int64_t Tax; // consumption tax on BeforeTax, fractions dropped
    std::int64_t Withholding; // withheld on BeforeTax, fractions dropped
    std::int64_t Payable; // BeforeTax + Tax - Withholding
};

struct YenFees {
    std::int64_t Benefit; // the benefit in whole yen as computed
    YenFee Retainer;
    YenFee SuccessFee;
};

// Thrown for a request that cannot be computed exactly: a percentage out of
// range, a negative benefit, or one beyond LargestYenAmount.
class YenFeeError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

YenFees CalculateYenFees(const YenFeeRequest& request);

// Withholding on a fee before tax: 10.21 % up to 1,000,000 yen, 102,100 yen
// and 20.42 % of the excess above it; fractions dropped.
std::int64_t WithholdingYen(std::int64_t feeBeforeTax);
