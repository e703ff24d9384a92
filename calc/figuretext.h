#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The text of the whole number 0, written by the clear command and given by
// FormatFigure for a zero figure.
inline constexpr std::string_view ZeroText = "0";

// Writes the figure with at most 15 significant digits, rounded to nearest
// from its exact binary value (ties to even), trailing zeros dropped, no
// grouping and no plus sign; zero (negative zero too) gives ZeroText.
// Magnitudes from 1e-4 up to below 1e15, after the rounding, are written in
// fixed form ("1658.3", "0.0001"); others in exponent form: a mantissa with
// one digit before the separator, then "e", the exponent's sign and at least
// two digits ("1.5e+20", "2.5e-07"). The text is UTF-8; decimalSeparator
// replaces the full stop. Infinity and NaN, which no figure is, give the
// texts of std::to_chars ("inf", "-inf", "nan").
std::string FormatFigure(double figure, std::string_view decimalSeparator = ".");

// FormatFigure's text with the full stop, written to out without an
// allocation; returns its end. It may write, though not use, up to
// FigureTextCapacity characters.
inline constexpr std::size_t FigureTextCapacity = 40;
char* WriteFigure(double figure, char* out);

// The figure's text for a field that may be too narrow for it: FormatFigure's
// text when fits accepts it; otherwise the figure rounded to nearest at fewer
// fraction digits, the most that fit; and only when its whole-number part
// cannot fit, the exponent form with the most mantissa digits that fit. The
// sign and the exponent are never dropped, and no digit is cut: every text
// reads as the figure rounded at its last digit. When nothing fits, the
// shortest exponent form.
std::string FitFigureText(double figure, std::string_view decimalSeparator,
                          const std::function<bool(std::string_view)>& fits);
