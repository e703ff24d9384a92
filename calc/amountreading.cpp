#include "calc/amountreading.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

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
constexpr char Kin = 'G', About = 'A', Triangle = 'N'; // 金 約 ▲

template<typename Character>
bool IsDigit(Character c)
{
    return c >= '0' && c <= '9';
}

// The usual text is all ASCII: its characters are looked up.
constexpr std::array<char, 0x80> AsciiCharacters = [] {
    std::array<char, 0x80> characters{}; // all Stop
    for (char digit = '0'; digit <= '9'; ++digit)
        characters[std::size_t(digit)] = digit;
    for (char blank : {' ', '\t', '\n', '\0'})
        characters[std::size_t(blank)] = Blank;
    for (char same : {'+', '-', Point, Comma})
        characters[std::size_t(same)] = same;
    characters['E'] = characters['e'] = ExponentMark;
    return characters;
}();
static_assert(Stop == '\0');

// Japanese input methods type full-width forms and kanji numerals, legal and
// accounting writing formal numerals, 金, 約 and ▲; pasted text brings
// blanks of every width and invisible marks, which look like nothing or like
// a blank and so read as one.
char NumberCharacter(char16_t unit)
{
    if (unit < 0x80)
        return AsciiCharacters[unit];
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
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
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
    case u'、':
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
    case u'壱':
        return '1';
    case u'二':
    case u'弐':
        return '2';
    case u'三':
    case u'参':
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
    case u'拾':
        return Ten;
    case u'百':
        return Hundred;
    case u'千':
        return Thousand;
    case u'万':
    case u'萬':
        return Man;
    case u'億':
        return Oku;
    case u'兆':
        return Cho;
    case u'金':
        return Kin;
    case u'約':
        return About;
    case u'▲':
    case u'△':
        return Triangle;
    default:
        return Stop;
    }
}

// The powers of ten the units stand for; 0 for a character that is none.
int SmallUnit(char c) { return c == Thousand ? 3 : c == Hundred ? 2 : c == Ten ? 1 : 0; }
int LargeUnit(char c) { return c == Cho ? 12 : c == Oku ? 8 : c == Man ? 4 : 0; }

// A character that may stand in a number's value: left unread, it could be
// the larger part of the amount.
bool CarriesValue(char c) { return IsDigit(c) || SmallUnit(c) != 0 || LargeUnit(c) != 0; }

// The written forms beyond the plain number of a calculator: units, kanji
// numerals and the commas of Japanese text. A text that holds one is read
// whole.
bool IsWrittenForm(char16_t unit, char c)
{
    if (unit < 0x80 || (unit >= u'０' && unit <= u'９'))
        return false;
    return CarriesValue(c) || c == Comma;
}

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
    bool EndsAtUnit = false; // a fraction or an exponent ends the number after its unit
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
    std::size_t position() const { return m_position; }
    // A digit group was read: "8,000,000".
    bool groupRead() const { return m_groupRead; }
    // The number ends in one digit after a unit: "2万5".
    bool endsInLoneDigit() const { return m_loneDigit; }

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
            const int unit = LargeUnit(peek());
            if (placed && (previous <= unit || !Below(part->Value, previous - unit))) {
                m_position = start;
                break;
            }
            Place(total, part->Value, unit);
            if (unit == 0) {
                m_loneDigit = placed && m_position - start == 1 && IsDigit(m_text[start]) && m_text[start] != '0';
                placed = true;
                break;
            }
            placed = true;
            skip();
            previous = unit;
            if (part->EndsAtUnit)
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
            const int unit = SmallUnit(peek());
            if (!digits && unit == 0)
                break;
            const Decimal value = digits ? digits->Value : Decimal{"1", 0};
            if (placed && (previous <= unit || !Below(value, previous - unit))) {
                m_position = start;
                break;
            }
            Place(total.Value, value, unit);
            placed = true;
            total.EndsAtUnit = digits && digits->EndsAtUnit;
            if (unit == 0)
                break;
            skip();
            previous = unit;
            if (total.EndsAtUnit)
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
        bool grouped = false;
        if (peek() == Comma && firstGroup >= 1 && firstGroup <= 3) {
            const std::size_t firstGroupEnd = m_position;
            bool wellGrouped = true;
            while (wellGrouped && peek() == Comma && IsDigit(peek(1))) {
                skip();
                wellGrouped = run() == 3;
                grouped = true;
            }
            if (!wellGrouped) {
                m_position = firstGroupEnd;
                digits.resize(firstGroup);
                grouped = false;
            }
        }

        Part part;
        if (peek() == Point) {
            skip();
            part.EndsAtUnit = true;
            part.Value.Exponent = -std::int64_t(run());
        }
        if (digits.empty()) {
            m_position = start;
            return std::nullopt;
        }
        m_groupRead = m_groupRead || grouped;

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
                part.EndsAtUnit = true;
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
    bool m_groupRead = false;
    bool m_loneDigit = false;
};

// The text as a number sees it: its characters mapped, blanks dropped, up to
// the first that no number can hold; and what the text holds anywhere.
struct ScannedText {
    std::string Characters;
    std::size_t StopOffset = 0; // where in the text the characters end
    bool WrittenForms = false;
    bool ValueAfterStop = false; // a digit, numeral or unit from StopOffset on
};

ScannedText ScanText(std::u16string_view text)
{
    // Locals in the loop: a char written to the string could otherwise be
    // the flag's byte, and the flag would be stored on every character.
    std::string characters;
    bool forms = false;
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (; i < size; ++i) {
        const char16_t unit = text[i];
        char c;
        if (unit < 0x80) {
            c = AsciiCharacters[unit];
        } else {
            c = NumberCharacter(unit);
            forms = forms || IsWrittenForm(unit, c);
        }
        if (c == Stop)
            break;
        if (c != Blank)
            characters += c;
    }
    ScannedText scanned{std::move(characters), i, forms};
    for (; i < text.size(); ++i) {
        const char c = NumberCharacter(text[i]);
        scanned.ValueAfterStop = scanned.ValueAfterStop || CarriesValue(c);
        scanned.WrittenForms = scanned.WrittenForms || IsWrittenForm(text[i], c);
    }
    return scanned;
}

// Where in the text the mapped character at index stands; the stop for the
// index past the last.
std::size_t TextOffset(std::u16string_view text, const ScannedText& scanned, std::size_t index)
{
    if (index >= scanned.Characters.size())
        return scanned.StopOffset;
    std::size_t offset = 0;
    for (std::size_t seen = 0;; ++offset) {
        if (NumberCharacter(text[offset]) != Blank && seen++ == index)
            return offset;
    }
}

AmountReading Refused(std::u16string_view text, AmountRefusal::Kind reason, std::size_t unreadBegin,
                      std::size_t unreadEnd)
{
    const auto blank = [](char16_t unit) { return NumberCharacter(unit) == Blank; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    AmountReading reading;
    reading.Amount = std::numeric_limits<double>::quiet_NaN();
    reading.Refused = AmountRefusal{reason, std::u16string(text.substr(first, last - first)),
                                    std::u16string(text.substr(unreadBegin, unreadEnd - unreadBegin))};
    return reading;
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
    const ScannedText scanned = ScanText(text);
    NumberReader reader(scanned.Characters);
    bool whole = scanned.WrittenForms;

    // 金, 約, a currency sign and a sign, each at most once, in any order.
    bool kin = false, about = false, currency = false, sign = false, negative = false;
    for (;; reader.skip()) {
        const char c = reader.peek();
        if (c == Kin && !kin) {
            kin = whole = true;
        } else if (c == About && !about) {
            about = whole = true;
        } else if (c == Yen && !currency) {
            currency = true;
        } else if ((c == '+' || c == '-' || c == Triangle) && !sign) {
            sign = true;
            negative = c != '+';
            whole = whole || c == Triangle;
        } else {
            break;
        }
    }

    const std::optional<Decimal> number = reader.number();
    const std::size_t end = reader.position();
    if (whole || reader.groupRead()) {
        const std::string_view rest = std::string_view(scanned.Characters).substr(end);
        if (scanned.ValueAfterStop || std::any_of(rest.begin(), rest.end(), CarriesValue)) {
            std::size_t last = text.size();
            while (!CarriesValue(NumberCharacter(text[last - 1])))
                --last;
            return Refused(text, AmountRefusal::Unreadable, TextOffset(text, scanned, end), last);
        }
    }
    // "2万5円" says its 5 is yen; "2万5" alone is often 25,000.
    const bool yenFollows
        = end == scanned.Characters.size() && scanned.StopOffset < text.size() && text[scanned.StopOffset] == u'円';
    if (reader.endsInLoneDigit() && !yenFollows) {
        const std::size_t digit = TextOffset(text, scanned, end - 1);
        return Refused(text, AmountRefusal::Ambiguous, digit, digit + 1);
    }

    AmountReading reading;
    reading.Approximate = about;
    if (number) {
        reading.Negative = negative;
        reading.Digits = number->Digits;
        reading.Exponent = number->Digits.empty() ? 0 : number->Exponent;
        reading.Amount = NearestDouble(negative, *number);
    }
    return reading;
}

AmountTextError::AmountTextError(AmountRefusal refusal)
    : std::invalid_argument("amount text not read")
    , m_refusal(std::move(refusal))
{ }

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
    AmountReading reading = ReadAmount(text);
    if (reading.Refused)
        throw AmountTextError(std::move(*reading.Refused));
    return reading.Amount;
}
