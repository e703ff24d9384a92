#pragma once

#include "calc/amountreading.h"
#include "calc/fees.h"
#include "calc/figuretext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The one path from an amount text to the six figure texts, shared by the
// window, which fits each text to its field, and the command line, which
// writes them whole.

// The longest amount text taken, in UTF-16 units: far beyond any amount,
// short enough that no input field or line of a list holds megabytes.
inline constexpr std::size_t MaximumAmountTextLength = 100'000;

// The members of FeeFigures in their order, for tables that list them.
inline constexpr std::array<double FeeFigures::*, 6> FeeFigureMembers{
    &FeeFigures::StandardRetainer,   &FeeFigures::MinimumRetainer,   &FeeFigures::MaximumRetainer,
    &FeeFigures::StandardSuccessFee, &FeeFigures::MinimumSuccessFee, &FeeFigures::MaximumSuccessFee,
};

// FormatFigure's text, full stop for the point, held without an allocation:
// a batch makes six of them for every line.
struct FigureText {
    std::array<char, FigureTextCapacity> characters;
    std::uint8_t length;
    std::string_view view() const { return {characters.data(), length}; }
};

struct Calculation {
    double amount; // as ParseAmount read it
    FeeFigures figures;
    std::array<FigureText, 6> texts; // in the order of FeeFigureMembers
};

// Throws AmountTextError for a text that is not read, FeeArithmeticError for
// an amount beyond the range of a double.
Calculation CalculateAmountText(std::u16string_view amountText, bool withTax);
// The same from an amount already read.
Calculation CalculateAmount(const AmountReading& reading, bool withTax);
Calculation CalculateAmount(double amount, bool withTax);
