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
    MatterKind kind = MatterKind::Litigation;
    AmountReading amount; // as read; ignored when unassessable
    bool unassessable = false; // the benefit is taken as UnassessableBenefitYen
    int retainerPercent = 100; // LowestPercent..HighestPercent
    int successFeePercent = 100;
    bool reduction = true; // where the kind has one
    bool minimum = true; // false: the minimum lowered, as a note says
    bool withTax = false; // 10 % consumption tax
    bool withholding = false; // income tax withheld by a company client
    YenRounding rounding = YenRounding::Down;
};

// One fee, every step in whole yen.
struct YenFee {
    std::int64_t table; // the table's figure for the benefit, rounded
    std::int64_t beforeTax; // after percentage, reduction and minimum
    bool reduced; // the kind's reduction was applied
    bool minimumApplied; // the minimum raised the fee
    std::int64_t tax; // consumption tax on beforeTax, fractions dropped
    std::int64_t withholding; // withheld on beforeTax, fractions dropped
    std::int64_t payable; // beforeTax + tax - withholding
};

struct YenFees {
    std::int64_t benefit; // the benefit in whole yen as computed
    YenFee retainer;
    YenFee successFee;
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
