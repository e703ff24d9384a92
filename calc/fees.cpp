#include "calc/fees.h"

#include <cmath>
#include <string>

FeeArithmeticError::FeeArithmeticError(double amount)
    : std::domain_error("no finite fee for the amount " + std::to_string(amount))
    , m_amount(amount)
{ }

const FeeBand& SelectFeeBand(double amount)
{
    if (amount < *FeeSchedule[1].LowerBound)
        return FeeSchedule[0];
    if (amount < *FeeSchedule[2].LowerBound)
        return FeeSchedule[1];
    if (amount < *FeeSchedule[3].LowerBound)
        return FeeSchedule[2];
    return FeeSchedule[3];
}

namespace {

// The order of the steps is the fee standard's: the range factor acts on the
// sum in yen, the tax on the figure. This file is built without contraction
// so that no fused multiply-add skips a rounding.
double Figure(double amount, double rate, std::optional<double> addend, std::optional<double> rangeFactor, bool WithTax)
{
    double x = amount * rate;
    if (addend)
        x = x + *addend;
    if (rangeFactor)
        x = x * *rangeFactor;
    x = x / FigureUnit;
    if (WithTax)
        x = x * TaxFactor;
    if (!std::isfinite(x))
        throw FeeArithmeticError(amount);
    return x;
}

} // namespace

FeeFigures CalculateFees(double amount, bool WithTax)
{
    if (!std::isfinite(amount))
        throw FeeArithmeticError(amount);

    const FeeBand& band = SelectFeeBand(amount);
    const auto retainer = [&](std::optional<double> rangeFactor) {
        return Figure(amount, band.RetainerRate, band.RetainerAddend, rangeFactor, WithTax);
    };
    const auto successFee = [&](std::optional<double> rangeFactor) {
        return Figure(amount, band.SuccessFeeRate, band.SuccessFeeAddend, rangeFactor, WithTax);
    };
    const std::optional<double> standard;

    // A braced list is evaluated left to right: the figures come in order.
    return {
        retainer(standard),   retainer(MinimumFactor),   retainer(MaximumFactor),
        successFee(standard), successFee(MinimumFactor), successFee(MaximumFactor),
    };
}
