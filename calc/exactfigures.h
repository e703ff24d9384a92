#pragma once

#include "calc/calculation.h"

#include <array>

// The figures of a whole-yen amount are exact decimals: the amount times a
// rate in hundredths, plus a whole addend, times a factor in tenths, in
// units of 10,000 yen, times 1.1 with tax. Their texts are written here from
// those integer digits, which costs a fraction of a general conversion of
// the double, wherever the double figure is known to round to that value at
// 15 digits, so that WriteFigure would write the same text.

// Whether the amount is a whole number of yen small enough for the integer
// digits of its figures.
bool IsWholeYen(double amount);

// Writes each figure's text as WriteFigure writes it, from the exact digits
// where they are known to be its text, else by WriteFigure; returns how many
// were written from the exact digits. figures are CalculateFees's for the
// amount, which IsWholeYen accepts.
int WriteWholeYenFigures(double amount, bool withTax, const FeeFigures& figures,
                         std::array<FigureText, FigureCount>& texts);
