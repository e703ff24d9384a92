#pragma once

#include "calc/yenfees.h"
#include "words/estimatewords.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A fee estimate as the dialog edits it and its file keeps it. The fees are
// not here: EstimateFigures has them from the core.

// A cost (stamps, postage, copies, travel) or a daily allowance, in yen.
struct CostRow {
    QString Label;
    std::int64_t Yen = 0;
    bool Taxable = false;
    bool operator==(const CostRow&) const = default;
};

struct OfficeBlock {
    QString Name;
    QString Lawyer;
    QString Address;
    QString Telephone;
    QString Registration;
    bool operator==(const OfficeBlock&) const = default;
};

struct Estimate {
    QString Client;
    EstimateHonorific Honorific = EstimateHonorific::Sama;
    QString Matter;
    QDate Date;
    bool Reiwa = false;
    MatterKind Kind = MatterKind::Litigation;
    QString Benefit; // as typed, read as the window reads it
    bool Unassessable = false;
    QString BenefitBasis; // how the benefit was set, e.g. 請求額
    int RetainerPercent = 100;
    int SuccessFeePercent = 100;
    bool Reduction = true;
    bool Minimum = true;
    bool WithTax = false;
    bool Withholding = false;
    YenRounding Rounding = YenRounding::Down;
    std::vector<CostRow> Costs;
    QString Notes = QString::fromUtf8(DefaultNotes.data(), DefaultNotes.size());
    OfficeBlock Office;
    bool operator==(const Estimate&) const = default;
};

// What the page shows, all from the core's yen fees.
struct EstimateFigures {
    YenFees Fees;
    std::int64_t CostsYen; // the cost rows before tax
    std::int64_t CostsTax; // consumption tax on the taxable rows
    std::int64_t AtEngagement; // the retainer payable, plus the costs and their tax
    std::int64_t AtEnd; // the success fee payable
};

// Throws YenFeeError for an estimate the core cannot compute.
YenFeeRequest FeeRequest(const Estimate& estimate);
EstimateFigures ComputeEstimate(const Estimate& estimate);

// Whether the kind has a reduction to choose.
bool KindHasReduction(MatterKind kind);

// A cost as typed in yen ("12,000", "1.2万"), read as the window reads an
// amount; nothing for a text that is not a whole number of yen from 0 to
// LargestCostYen.
inline constexpr std::int64_t LargestCostYen = 1'000'000'000'000;
std::optional<std::int64_t> ReadCostYen(const QString& text);
