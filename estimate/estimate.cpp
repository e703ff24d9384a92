/*
 * Turns an Estimate into the core's fee request and adds the costs to the fees that come back.
 * ComputeEstimate lets the core's YenFeeError pass through to its caller.
 */
#include "estimate/estimate.h"

#include <cmath>

namespace {
// Consumption tax on a cost as on a fee, fractions of a yen dropped.
std::int64_t CostTaxYen(std::int64_t yen) { return yen * TaxRate.Numerator / TaxRate.Denominator; }
} // namespace

YenFeeRequest FeeRequest(const Estimate& estimate)
{
    YenFeeRequest request;
    request.Kind = estimate.Kind;
    request.Amount = ReadAmount(estimate.Benefit.toStdU16String());
    request.Unassessable = estimate.Unassessable;
    request.RetainerPercent = estimate.RetainerPercent;
    request.SuccessFeePercent = estimate.SuccessFeePercent;
    // The estimate may keep a reduction chosen for another kind; it counts only where the kind has
    // one.
    request.Reduction = estimate.Reduction && KindHasReduction(estimate.Kind);
    request.Minimum = estimate.Minimum;
    request.WithTax = estimate.WithTax;
    request.Withholding = estimate.Withholding;
    request.Rounding = estimate.Rounding;
    return request;
}

EstimateFigures ComputeEstimate(const Estimate& estimate)
{
    EstimateFigures figures{CalculateYenFees(FeeRequest(estimate)), 0, 0, 0, 0};
    for (const CostRow& row : estimate.Costs) {
        figures.CostsYen += row.Yen;
        if (row.Taxable && estimate.WithTax)
            figures.CostsTax += CostTaxYen(row.Yen);
    }
    figures.AtEngagement = figures.Fees.Retainer.Payable + figures.CostsYen + figures.CostsTax;
    figures.AtEnd = figures.Fees.SuccessFee.Payable;
    return figures;
}

bool KindHasReduction(MatterKind kind) { return KindRule(kind).Reduction.has_value(); }

std::optional<std::int64_t> ReadCostYen(const QString& text)
{
    const double yen = ParseAmount(text.toStdU16String());
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(yen >= 0 && yen <= double(LargestCostYen)) || yen != std::floor(yen))
        return std::nullopt;
    return std::int64_t(yen);
}
