#pragma once

#include <array>
#include <optional>
#include <stdexcept>

// Attorneys' fees of civil matters by the economic benefit (経済的利益),
// article 16 of the former fee standard. Amounts are in yen, figures in
// units of 10,000 yen (万円).

// One row of the fee table. The first band has no lower bound and no
// addends: it takes every amount below the second band, and its figures
// have no addition step at all (not even of a zero).
struct FeeBand {
    std::optional<double> LowerBound;
    double RetainerRate;
    std::optional<double> RetainerAddend;
    double SuccessFeeRate;
    std::optional<double> SuccessFeeAddend;
};

inline constexpr std::array<FeeBand, 4> FeeSchedule{{
    //  LowerBound    RetainerRate  RetainerAddend  SuccessFeeRate  SuccessFeeAddend
    {std::nullopt, 0.08, std::nullopt, 0.16, std::nullopt}, // below 3,000,000
    {3'000'000, 0.05, 90'000, 0.1, 180'000}, // to below 30,000,000
    {30'000'000, 0.03, 690'000, 0.06, 1'380'000}, // to below 300,000,000
    {300'000'000, 0.02, 3'690'000, 0.04, 7'380'000}, // and above
}};

inline constexpr double MinimumFactor = 0.7;
inline constexpr double MaximumFactor = 1.3;
inline constexpr double FigureUnit = 10'000;
inline constexpr double TaxFactor = 1.1; // 10 % consumption tax

struct FeeFigures {
    double StandardRetainer;
    double MinimumRetainer;
    double MaximumRetainer;
    double StandardSuccessFee;
    double MinimumSuccessFee;
    double MaximumSuccessFee;
};

// Thrown instead of returning a figure that is not a finite number; only a
// non-finite amount (such as one typed beyond the range of a double) gets
// here. It says what went wrong; how to tell the user is the window's.
class FeeArithmeticError : public std::domain_error
{
public:
    explicit FeeArithmeticError(double amount);
    double amount() const { return m_amount; }

private:
    double m_amount;
};

// The band the amount falls into, by the signed amount: each lower bound
// belongs to the band that begins there. A NaN compares false with every
// bound and lands in the last band; CalculateFees refuses it first.
const FeeBand& SelectFeeBand(double amount);

// The six figures for the amount, each computed on its own from the amount,
// every step rounded to double, never rounded further.
FeeFigures CalculateFees(double amount, bool WithTax);
