#pragma once

#include "calc/amountreading.h"
#include "calc/fees.h"
#include "calc/figuretable.h"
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

// FormatFigure's text, full stop for the point, held without an allocation:
// a batch makes six of them for every line.
struct FigureText {
    std::array<char, FigureTextCapacity> Characters;
    std::uint8_t Length;
    std::string_view view() const { return {Characters.data(), Length}; }
};

struct Calculation {
    double Amount; // as ParseAmount read it
    FeeFigures Figures;
    std::array<FigureText, FigureCount> Texts; // in the order of FigureTable
};

// Throws AmountTextError for a text that is not read, FeeArithmeticError for
// an amount beyond the range of a double.
Calculation CalculateAmountText(std::u16string_view amountText, bool withTax);
// The same from an amount already read.
Calculation CalculateAmount(const AmountReading& reading, bool withTax);
Calculation CalculateAmount(double amount, bool withTax);
