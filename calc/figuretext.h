#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The text of the whole number 0, written by the clear command and given by
// FormatFigure for a zero figure.
inline constexpr std::string_view ZeroText = "0";

// The amount exactly as the text writes it, ±Digits × 10^Exponent, and the
// double nearest to it. Digits has no leading or trailing zero and is empty
// for zero, or when the text holds no number.
struct AmountReading {
    bool Negative = false;
    std::string Digits;
    std::int64_t Exponent = 0;
    double Amount = 0;
};

// Reads the amount, in yen, from the leading number of the text, as people
// write amounts:
// - an optional currency sign ¥ or ￥ and an optional sign, either first;
// - digits with at most one point "." and an optional exponent E or e with
//   optional sign and digits ("5E" is 5: an exponent without digits is left
//   out); commas between digit groups ("8,000,000") when the whole integer
//   part is grouped in threes, else the first comma ends the number;
// - or units 兆, 億 and 万 in falling order, each after a part below the unit
//   before it ("1億2,345万6,789", "2.5億"), and kanji numerals with 十, 百 and
//   千 ("八百万", "5千万"); a fraction ends the number after its unit.
// Full-width digits, signs, point, comma and E read as their ASCII forms, and
// U+2212 as minus. Tabs, line feeds, every space separator and the
// zero-width and bidirectional marks are skipped wherever they stand.
// Reading stops at the first character that cannot continue the number; what
// follows ("円") is ignored. No digit gives 0; a number beyond the range of a
// double gives infinity, one too small zero, each with the number's sign.
// Otherwise the result is the double nearest to the decimal number written
// ("1.1万" is exactly 11000), however many digits it has. Time is linear in
// the length of the text.
double ParseAmount(std::u16string_view text);
AmountReading ReadAmount(std::u16string_view text);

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
