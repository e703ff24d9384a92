#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
