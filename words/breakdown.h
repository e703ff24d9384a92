#pragma once

#include "calc/amountreading.h"

#include <cstddef>
#include <string>
#include <string_view>

// How a calculation is told outside the figure fields: each figure's steps,
// the amount as read, and the result as copied. Texts are UTF-8; a figure's
// text is FormatFigure's, with the full stop as the point.

// The exact decimal number, grouped in threes: "8,000,000", "-1,234.5", and
// "約8,000,000" for an amount written after 約.
// Beyond 30 digits before or after the point, the exponent form "1.5e+400",
// with at most 30 digits and "…" where more follow.
std::string AmountText(const AmountReading& amount);

// The band of the fee table the amount falls into: "300万円以上3,000万円未満".
std::string BandText(double amount);

// A figure's text in units of 10,000 yen as yen, exactly: the point moved
// four places and the digits grouped ("23.999992" gives "239,999.92").
std::string YenText(std::string_view figureText);

// How one figure of FigureTable is computed from the amount, each step with
// its result, the band last: "8,000,000円 × 5% + 90,000円 = 490,000円 =
// 49万円 (300万円以上3,000万円未満)"; with tax one more step. Where the
// standard retainer is below 10万円, its breakdown has a second line with
// the window's note on the minimum. Throws FeeArithmeticError as
// CalculateFees does.
std::string FigureBreakdown(double amount, bool withTax, std::size_t figure);

// The result as copied: a line for the amount read and the tax, then a line
// a figure with its heading, text, 万円 and yen, separated by tabs.
std::string ResultText(const AmountReading& amount, bool withTax);
// The same as an HTML table.
std::string ResultHtml(const AmountReading& amount, bool withTax);

// The whole calculation: the amount as typed and as read, the band, the tax
// and all six breakdowns.
std::string CalculationReport(std::string_view typed, const AmountReading& amount, bool withTax);
