#pragma once

#include "calc/figuretable.h"

#include <string>
#include <string_view>

// Texts shared by the window, the command line and the tests, in UTF-8.

// The unit of the six figures.
inline constexpr std::string_view FigureUnitWord = "万円";
// The unit of an amount.
inline constexpr std::string_view YenWord = "円";
// Said of figures that include the 10 % consumption tax.
inline constexpr std::string_view WithTaxWords = "消費税10%加算";

// The heading the window and the command line give the amount.
inline constexpr std::string_view AmountHeading = "経済的利益の金額";

// Each figure's heading, as the window heads its field.
constexpr std::string_view FigureHeading(FigureKey key)
{
    switch (key) {
    case FigureKey::StandardRetainer:
        return "標準着手金額";
    case FigureKey::MinimumRetainer:
        return "最低着手金額";
    case FigureKey::MaximumRetainer:
        return "最高着手金額";
    case FigureKey::StandardSuccessFee:
        return "標準報酬金額";
    case FigureKey::MinimumSuccessFee:
        return "最低報酬金額";
    case FigureKey::MaximumSuccessFee:
        return "最高報酬金額";
    }
    return {};
}

// What the user reads for an amount with no figures.
inline constexpr std::string_view AmountOutOfRangeMessage = "金額が大きすぎるか正しくないため、計算できません。";

// An integer's digits grouped in threes: "8000000" gives "8,000,000".
std::string GroupedDigits(std::string_view integer);

// Refusals of a text longer than MaximumAmountTextLength: a batch's line,
// an amount on the command line, an edit of the window's amount field.
const std::string& TooLongLineMessage();
const std::string& TooLongAmountMessage();
const std::string& TooLongForFieldMessage();
