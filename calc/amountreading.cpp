#include "calc/amountreading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace {

// What a character of the text is to a number, one byte each: digits, signs,
// point and comma as in ASCII, letters of our own for the rest.
constexpr char Blank = ' ';
constexpr char Stop = '\0';
constexpr char Point = '.';
constexpr char Comma = ',';
constexpr char ExponentMark = 'e';
constexpr char Yen = 'Y';
constexpr char Ten = 'T', Hundred = 'H', Thousand = 'K'; // 十 百 千
constexpr char Man = 'M', Oku = 'O', Cho = 'C'; // 万 億 兆

template<typename Character>
bool IsDigit(Character c)
{
    return c >= '0' && c <= '9';
}

// Japanese input methods type full-width forms and kanji numerals; pasted
// text brings blanks of every width and invisible marks, which look like
// nothing or like a blank and so read as one.
char NumberCharacter(char16_t unit)
{
    if (unit < 0x80) {
        if (IsDigit(unit))
            return char(unit);
        switch (unit) {
        case u' ':
        case u'\t':
        case u'\n':
            return Blank;
        case u'+':
        case u'-':
        case u'.':
        case u',':
            return char(unit);
        case u'E':
        case u'e':
            return ExponentMark;
        default:
            return Stop;
        }
    }
    if (unit >= u'０' && unit <= u'９')
        return char('0' + (unit - u'０'));
    if ((unit >= 0x2000 && unit <= 0x200F) || (unit >= 0x202A && unit <= 0x202F) || (unit >= 0x2060 && unit <= 0x2069))
        return Blank; // spaces of every width, zero-width and bidirectional marks
    switch (unit) {
    case 0x00A0: // no-break space
    case 0x061C: // Arabic letter mark
    case 0x1680: // Ogham space mark
    case 0x180E: // Mongolian vowel separator
    case 0x205F: // medium mathematical space
    case 0x3000: // ideographic space
    case 0xFEFF: // zero-width no-break space
        return Blank;
    case u'＋':
        return '+';
    case u'－':
    case u'−':
        return '-';
    case u'．':
        return Point;
    case u'，':
        return Comma;
    case u'Ｅ':
    case u'ｅ':
        return ExponentMark;
    case u'¥':
    case u'￥':
        return Yen;
    case u'〇':
        return '0';
    case u'一':
        return '1';
    case u'二':
        return '2';
    case u'三':
        return '3';
    case u'四':
        return '4';
    case u'五':
        return '5';
    case u'六':
        return '6';
    case u'七':
        return '7';
    case u'八':
        return '8';
    case u'九':
        return '9';
    case u'十':
        return Ten;
    case u'百':
        return Hundred;
    case u'千':
        return Thousand;
    case u'万':
        return Man;
    case u'億':
        return Oku;
    case u'兆':
        return Cho;
    default:
        return Stop;
    }
}

// The powers of ten the units stand for; 0 for a character that is none.
int SmallUnit(char c) { return c == Thousand ? 3 : c == Hundred ? 2 : c == Ten ? 1 : 0; }
int LargeUnit(char c) { return c == Cho ? 12 : c == Oku ? 8 : c == Man ? 4 : 0; }

// An exact decimal: the whole number Digits times 10^Exponent.
struct Decimal {
    std::string Digits; // no leading zero; empty for zero
    std::int64_t Exponent = 0;
};

// n for a value from 10^(n-1) up to below 10^n.
std::int64_t Order(const Decimal& value) { return std::int64_t(value.Digits.size()) + value.Exponent; }

bool Below(const Decimal& value, int powerOfTen) { return value.Digits.empty() || Order(value) <= powerOfTen; }

// Adds value × 10^power to a total whose digits all stand above it, as the
// falling units and the bounds on each part of a number ensure.
void Place(Decimal& total, const Decimal& value, int power)
{
    if (value.Digits.empty())
        return;
    const std::int64_t lowest = value.Exponent + power;
    if (!total.Digits.empty())
        total.Digits.append(std::size_t(total.Exponent - lowest - std::int64_t(value.Digits.size())), '0');
    total.Digits += value.Digits;
    total.Exponent = lowest;
}

// One part of a number: digits, or digits before a unit.
struct Part {
    Decimal Value;
    bool PointRead = false; // a fraction ends the number after its unit
    bool ExponentRead = false; // an exponent ends the number at once
};

// Reads the leading number of the text with its characters already mapped
// and blanks dropped. Each read either takes characters or leaves the
// position where it was.
class NumberReader
{
public:
    explicit NumberReader(std::string_view characters)
        : m_text(characters)
    { }

    char peek(std::size_t ahead = 0) const
    {
        return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : Stop;
    }
    void skip() { ++m_position; }

    // Units in falling order, each after its part: 1億2,345万6,789 or
    // 一億二千三百四十五万. After the first unit a part must fit below the unit
    // before it (2,345 below 億 and above 万); a part that does not ends the
    // number before it.
    std::optional<Decimal> number()
    {
        Decimal total;
        int previous = 0;
        bool placed = false;
        for (;;) {
            const std::size_t start = m_position;
            const std::optional<Part> part = belowMan(!placed);
            if (!part)
                break;
            if (part->ExponentRead)
                return part->Value;
            const int unit = LargeUnit(peek());
            const int room = placed ? previous - unit : std::numeric_limits<int>::max();
            if (room <= 0 || !Below(part->Value, room)) {
                m_position = start;
                break;
            }
            Place(total, part->Value, unit);
            placed = true;
            if (unit == 0)
                break;
            skip();
            previous = unit;
            if (part->PointRead)
                break;
        }
        if (!placed)
            return std::nullopt;
        return total;
    }

private:
    // A number below 万 as written: digits, or 千, 百 and 十 in falling order,
    // each after a digit or alone (二千三百四十五, 5千, 百), then the ones.
    std::optional<Part> belowMan(bool exponentAllowed)
    {
        Part total;
        int previous = 0;
        bool placed = false;
        for (;;) {
            const std::size_t start = m_position;
            const std::optional<Part> digits = plain(exponentAllowed && !placed);
            if (digits && digits->ExponentRead)
                return digits;
            const int unit = SmallUnit(peek());
            if (!digits && unit == 0)
                break;
            const Decimal value = digits ? digits->Value : Decimal{"1", 0};
            const int room = placed ? previous - unit : std::numeric_limits<int>::max();
            if (room <= 0 || !Below(value, room)) {
                m_position = start;
                break;
            }
            Place(total.Value, value, unit);
            placed = true;
            total.PointRead = digits && digits->PointRead;
            if (unit == 0)
                break;
            skip();
            previous = unit;
            if (total.PointRead)
                break;
        }
        if (!placed)
            return std::nullopt;
        return total;
    }

    // Digits with at most one point, the integer part grouped by commas or
    // not, and an optional exponent. Grouping counts only when the whole
    // integer part is well grouped (1 to 3 digits, then groups of exactly 3);
    // otherwise the first comma ends the number, as any other character does.
    std::optional<Part> plain(bool exponentAllowed)
    {
        const std::size_t start = m_position;
        std::string digits;
        const auto run = [&] {
            std::size_t count = 0;
            for (; IsDigit(peek()); skip(), ++count)
                digits += peek();
            return count;
        };

        const std::size_t firstGroup = run();
        if (peek() == Comma && firstGroup >= 1 && firstGroup <= 3) {
            const std::size_t firstGroupEnd = m_position;
            bool wellGrouped = true;
            while (wellGrouped && peek() == Comma && IsDigit(peek(1))) {
                skip();
                wellGrouped = run() == 3;
            }
            if (!wellGrouped) {
                m_position = firstGroupEnd;
                digits.resize(firstGroup);
            }
        }

        Part part;
        if (peek() == Point) {
            skip();
            part.PointRead = true;
            part.Value.Exponent = -std::int64_t(run());
        }
        if (digits.empty()) {
            m_position = start;
            return std::nullopt;
        }

        if (exponentAllowed && peek() == ExponentMark) {
            std::size_t ahead = 1;
            const bool negative = peek(ahead) == '-';
            if (peek(ahead) == '+' || peek(ahead) == '-')
                ++ahead;
            if (IsDigit(peek(ahead))) {
                // Cut far beyond any double's range, so the sum cannot overflow.
                constexpr std::int64_t Ceiling = 1'000'000'000'000'000;
                std::int64_t exponent = 0;
                for (; IsDigit(peek(ahead)); ++ahead)
                    exponent = std::min(Ceiling, exponent * 10 + (peek(ahead) - '0'));
                part.Value.Exponent += negative ? -exponent : exponent;
                part.ExponentRead = true;
                m_position += ahead;
            }
        }

        const std::size_t leadingZeros = std::min(digits.find_first_not_of('0'), digits.size());
        digits.erase(0, leadingZeros);
        const std::size_t kept = digits.find_last_not_of('0') + 1;
        part.Value.Exponent += std::int64_t(digits.size() - kept);
        digits.resize(kept);
        part.Value.Digits = std::move(digits);
        return part;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
};

// The text's characters as a number sees them, blanks dropped, up to the
// first that no number can hold.
std::string NumberCharacters(std::u16string_view text)
{
    std::string characters;
    for (const char16_t unit : text) {
        const char c = NumberCharacter(unit);
        if (c == Stop)
            break;
        if (c != Blank)
            characters += c;
    }
    return characters;
}

double NearestDouble(bool negative, const Decimal& value)
{
    double magnitude = 0.0;
    if (!value.Digits.empty()) {
        // Far outside a double's range either way, with no need to convert.
        constexpr std::int64_t Beyond = 400;
        const std::int64_t order = Order(value);
        if (order > Beyond) {
            magnitude = std::numeric_limits<double>::infinity();
        } else if (order >= -Beyond) {
            const std::string number = value.Digits + 'e' + std::to_string(value.Exponent);
            if (std::from_chars(number.data(), number.data() + number.size(), magnitude).ec
                == std::errc::result_out_of_range)
                magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        }
    }
    return negative ? -magnitude : magnitude;
}

} // namespace

AmountReading ReadAmount(std::u16string_view text)
{
    const std::string characters = NumberCharacters(text);
    NumberReader reader(characters);
    // A currency sign before the number, on either side of its sign.
    bool currencyRead = reader.peek() == Yen;
    if (currencyRead)
        reader.skip();
    const bool negative = reader.peek() == '-';
    if (reader.peek() == '+' || reader.peek() == '-')
        reader.skip();
    if (!currencyRead && reader.peek() == Yen)
        reader.skip();

    AmountReading reading;
    if (const std::optional<Decimal> number = reader.number()) {
        reading.Negative = negative;
        reading.Digits = number->Digits;
        reading.Exponent = number->Digits.empty() ? 0 : number->Exponent;
        reading.Amount = NearestDouble(negative, *number);
    }
    return reading;
}

double ParseAmount(std::u16string_view text)
{
    // Plain digits, the usual input, go straight to the conversion.
    constexpr std::size_t ExactDigits = 15;
    if (!text.empty() && text.size() <= ExactDigits) {
        char digits[ExactDigits];
        std::size_t count = 0;
        for (; count < text.size() && IsDigit(text[count]); ++count)
            digits[count] = char(text[count]);
        double amount = 0.0;
        if (count == text.size() && std::from_chars(digits, digits + count, amount).ec == std::errc())
            return amount;
    }
    return ReadAmount(text).Amount;
}
