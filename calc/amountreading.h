#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Why a written amount was not read, and what of it: the text without the
// blanks at either end, and the part that could not be placed.
struct AmountRefusal {
    enum Kind {
        Unreadable, // digits or units left after the number, or before it
        Ambiguous, // one digit after a unit, "2万5": 20,005 or 25,000
    };
    Kind Reason = Unreadable;
    std::u16string Text;
    std::u16string Unread;
};

// The amount exactly as the text writes it, ±Digits × 10^Exponent, and the
// double nearest to it. Digits has no leading or trailing zero and is empty
// for zero, or when the text holds no number. A refused text has no amount:
// Digits empty and Amount NaN, which no calculation takes.
struct AmountReading {
    bool Negative = false;
    std::string Digits;
    std::int64_t Exponent = 0;
    double Amount = 0;
    bool Approximate = false; // written after 約
    std::optional<AmountRefusal> Refused;
};

// Reads the amount, in yen, from the leading number of the text, as people
// write amounts:
// - first, each at most once and in any order, 金, 約, a currency sign ¥ or
//   ￥ and a sign: plus, minus, or ▲ or △ for minus as accountants write it;
// - digits with at most one point "." and an optional exponent E or e with
//   optional sign and digits ("5E" is 5: an exponent without digits is left
//   out); commas or 、 between digit groups ("8,000,000") when the whole
//   integer part is grouped in threes, else the first comma ends the number;
// - or units 兆, 億 and 万 (萬) in falling order, each after a part below the
//   unit before it ("1億2,345万6,789", "2.5億", "1e3万"), and kanji numerals
//   with 十 (拾), 百 and 千 ("八百万", "5千万", "壱千万"); a fraction or an
//   exponent ends the number after its unit.
// Full-width digits, signs, point, comma and E read as their ASCII forms, and
// U+2212 as minus. Tabs, line feeds, NUL, every space and line separator and
// the zero-width and bidirectional marks are skipped wherever they stand.
//
// A plain text reads up to the first character that cannot continue the
// number and ignores the rest ("800-900" is 800, "abc" 0). A text that holds
// a unit, a kanji numeral, 、 or ，, a digit group read, or begins with 金,
// 約, ▲ or △ is read whole: after its number only text without digits,
// numerals or units may follow ("円", "円也", "円（税込）"), or it is refused
// as Unreadable ("3千万5百万", "800～900万", "億1万"). One digit right after
// 万, 億 or 兆 at the end ("2万5") is refused as Ambiguous unless 円
// follows.
//
// No digit gives 0; a number beyond the range of a double gives infinity,
// one too small zero, each with the number's sign. Otherwise the result is
// the double nearest to the decimal number written ("1.1万" is exactly
// 11000), however many digits it has. Time is linear in the length of the
// text.
AmountReading ReadAmount(std::u16string_view text);

// Thrown for a text ReadAmount refuses; the words for the user are in
// words/amountwords.h.
class AmountTextError : public std::invalid_argument
{
public:
    explicit AmountTextError(AmountRefusal refusal);
    const AmountRefusal& refusal() const { return m_refusal; }

private:
    AmountRefusal m_refusal;
};

// ReadAmount's amount; throws AmountTextError for a refused text.
double ParseAmount(std::u16string_view text);
