#pragma once

#include "calc/yenfees.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The words of the fees in yen: the kinds of matter, the notes, the steps of
// a fee's breakdown and the reasons a request is refused. UTF-8.

struct MatterKindWords {
    MatterKind Kind;
    std::string_view Option; // as the command line takes it
    std::string_view Name;
};
inline constexpr std::array<MatterKindWords, 4> MatterKindNames{{
    {MatterKind::Litigation, "litigation", "訴訟事件（民事）"},
    {MatterKind::Mediation, "mediation", "調停事件・示談交渉事件"},
    {MatterKind::Contract, "contract", "契約締結交渉"},
    {MatterKind::Demand, "demand", "督促手続事件"},
}};
const MatterKindWords& KindWords(MatterKind kind);

// The roundings as the command line and the estimate file name them.
struct RoundingKeyword {
    YenRounding Rounding;
    std::string_view Option;
};
inline constexpr std::array<RoundingKeyword, 3> RoundingKeywords{{
    {YenRounding::Down, "down"},
    {YenRounding::Nearest, "nearest"},
    {YenRounding::Up, "up"},
}};
std::optional<MatterKind> KindByOption(std::string_view option);

// The fee headings and, for each fee, its figures in yen in the order of
// YenFeeColumns, each headed by the fee's heading, "の" and its word.
inline constexpr std::string_view KindHeading = "事件の種類";
inline constexpr std::string_view RetainerHeading = "着手金";
inline constexpr std::string_view SuccessFeeHeading = "報酬金";
inline constexpr std::string_view BreakdownHeading = "内訳";
struct YenFeeColumn {
    std::string_view Word;
    std::int64_t YenFee::* Figure;
};
inline constexpr std::array<YenFeeColumn, 4> YenFeeColumns{{
    {"税抜額", &YenFee::BeforeTax},
    {"消費税", &YenFee::Tax},
    {"源泉徴収額", &YenFee::Withholding},
    {"支払額", &YenFee::Payable},
}};
std::string YenFeeColumnHeading(bool successFee, const YenFeeColumn& column);

// Whole yen grouped in threes with the unit: "1,234,567円".
std::string YenAmountText(std::int64_t yen);
// An exact amount: the whole yen grouped, then up to six places of the
// fraction and "…" where more follow: "226,666.666666…円".
std::string YenExactText(const YenExact& amount);
// Whole yen in units of 10,000 yen, exactly, ungrouped: 226666 gives
// "22.6666".
std::string ManFigureText(std::int64_t yen);
// A round amount in the largest unit that divides it: "300万円", "3億円".
std::string RoundYenText(std::int64_t yen);

std::string_view MatterNoteText(MatterNote note);
std::string_view RoundingText(YenRounding rounding);
std::string YenFeeProblemText(YenFeeProblem problem);

// How one fee of the request is computed, a step a line, each with its
// figure: the table's row, the kind's share, the percentage, the reduction,
// the minimum, the rounding, tax, withholding and the amount to be paid.
std::string YenFeeBreakdown(const YenFeeRequest& request, const YenFees& fees, bool successFee);

// Both fees' breakdowns under their headings, then the notes under theirs,
// a step or a note a line.
std::string YenFeesReport(const YenFeeRequest& request, const YenFees& fees);
