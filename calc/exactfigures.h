#pragma once

#include "calc/calculation.h"

#include <array>
#include <cmath>
#include <cstdint>

// The figures of a whole-yen amount are exact decimals: the amount times a
// rate in hundredths, plus a whole addend, times a factor in tenths, in
// units of 10,000 yen, times 1.1 with tax. Their texts are written here from
// those integer digits, which costs a fraction of a general conversion of
// the double, wherever the double figure is known to round to that value at
// 15 digits, so that WriteFigure would write the same text.

// Amounts below this (17.6 trillion yen) are small enough for the integer
// digits of their figures.
inline constexpr double WholeYenLimit = 17'592'186'044'416.0;

// Whether the amount is a whole number of yen below WholeYenLimit.
inline bool IsWholeYen(double amount)
{
    return std::fabs(amount) < WholeYenLimit && amount == double(std::int64_t(amount));
}

// Writes each figure's text as WriteFigure writes it, from the exact digits
// where they are known to be its text, else by WriteFigure; returns how many
// were written from the exact digits. figures are CalculateFees's for the
// amount, which IsWholeYen accepts.
int WriteWholeYenFigures(double amount, bool withTax, const FeeFigures& figures,
                         std::array<FigureText, FigureCount>& texts);
// The same texts in a row, each after the separator, from out on; returns
// the end. It may write, though not use, up to FigureTextCapacity
// characters past it.
char* WriteWholeYenFigures(double amount, bool withTax, const FeeFigures& figures, char separator, char* out);
