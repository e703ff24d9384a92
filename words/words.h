#pragma once

#include <string_view>

// Texts shared by the window, the command line and the tests, in UTF-8.

// The unit of the six figures.
inline constexpr std::string_view FigureUnitWord = "万円";
// The unit of an amount.
inline constexpr std::string_view YenWord = "円";
// Said of figures that include the 10 % consumption tax.
inline constexpr std::string_view WithTaxWords = "消費税10%加算";
