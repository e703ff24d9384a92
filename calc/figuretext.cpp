#include "calc/figuretext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

constexpr char Blank = ' ';
constexpr char Stop = '\0';

// The ASCII character a unit of the text stands for in a number: Blank for
// one to skip, Stop for one that ends the number. Japanese input methods
// type the full-width forms, so those read like their ASCII twins.
char NumberCharacter(char16_t unit)
{
    if (unit < 0x80)
        return unit == u'\t' || unit == u'\n' ? Blank : char(unit);
    if (unit >= u'０' && unit <= u'９')
        return char('0' + (unit - u'０'));
    switch (unit) {
    case u'\u3000':
        return Blank; // ideographic space
    case u'＋':
        return '+';
    case u'－':
        return '-';
    case u'．':
        return '.';
    case u'Ｅ':
        return 'E';
    case u'ｅ':
        return 'e';
    default:
        return Stop;
    }
}

template<typename Character>
bool IsDigit(Character c)
{
    return c >= '0' && c <= '9';
}

// The decimal order of a gathered number, n for 0.d...e+n with a first digit
// d that is not zero: it tells an overflow from an underflow when from_chars
// reports either. Huge exponents are cut at a billion, which keeps the sign
// right for any text shorter than a billion digits.
std::int64_t DecimalOrder(std::string_view number)
{
    std::int64_t order = 0;
    bool nonZeroRead = false;
    bool pointRead = false;
    std::size_t i = number.starts_with('-') ? 1 : 0;
    for (; i < number.size() && number[i] != 'e'; ++i) {
        const char c = number[i];
        if (c == '.')
            pointRead = true;
        else if (c != '0')
            nonZeroRead = true;
        if (!pointRead && nonZeroRead)
            ++order;
        else if (pointRead && !nonZeroRead && c == '0')
            --order;
    }
    if (i == number.size())
        return order;

    ++i; // the 'e', which is always followed by digits
    const bool negativeExponent = number[i] == '-';
    if (number[i] == '+' || number[i] == '-')
        ++i;
    constexpr std::int64_t ExponentCeiling = 1'000'000'000;
    std::int64_t exponent = 0;
    for (; i < number.size() && exponent < ExponentCeiling; ++i)
        exponent = exponent * 10 + (number[i] - '0');
    return negativeExponent ? order - exponent : order + exponent;
}

// Gathers the leading number of the text into number, in the form that
// std::from_chars reads, and returns its end: number itself when the text
// has no digit to read. The number is never longer than the text.
char* GatherNumber(std::u16string_view text, char* number)
{
    char* end = number;
    std::size_t position = 0;
    // The next character of the number, blanks skipped.
    const auto peek = [&] {
        for (; position < text.size(); ++position) {
            const char c = NumberCharacter(text[position]);
            if (c != Blank)
                return c;
        }
        return Stop;
    };

    char c = peek();
    if (c == '-')
        *end++ = '-';
    if (c == '+' || c == '-') {
        ++position;
        c = peek();
    }

    const char* const mantissa = end;
    bool pointRead = false;
    for (;; ++position) {
        // A run of ASCII digits, the usual input, is copied straight.
        for (; position < text.size() && IsDigit(text[position]); ++position)
            *end++ = char(text[position]);
        c = peek();
        if (c == '.' && !pointRead)
            pointRead = true;
        else if (!IsDigit(c))
            break;
        *end++ = c;
    }
    const bool digitRead = end - mantissa > (pointRead ? 1 : 0);
    if (!digitRead)
        return number;

    if (c == 'E' || c == 'e') {
        char* const mantissaEnd = end;
        *end++ = 'e';
        ++position;
        c = peek();
        if (c == '+' || c == '-') {
            *end++ = c;
            ++position;
            c = peek();
        }
        bool exponentDigitRead = false;
        for (; IsDigit(c); ++position, c = peek()) {
            exponentDigitRead = true;
            *end++ = c;
        }
        if (!exponentDigitRead)
            end = mantissaEnd;
    }
    return end;
}

// The double nearest to a gathered number; beyond the range of a double,
// infinity or zero with the number's sign.
double NearestDouble(const char* number, const char* end)
{
    if (end == number)
        return 0.0;

    double value = 0.0;
    if (std::from_chars(number, end, value).ec == std::errc::result_out_of_range) {
        value = DecimalOrder({number, std::size_t(end - number)}) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (*number == '-')
            value = -value;
    }
    return value;
}

} // namespace

double ParseAmount(std::u16string_view text)
{
    // A typed amount fits on the stack.
    char shortNumber[64];
    if (text.size() <= std::size(shortNumber))
        return NearestDouble(shortNumber, GatherNumber(text, shortNumber));

    std::string longNumber(text.size(), '\0');
    return NearestDouble(longNumber.data(), GatherNumber(text, longNumber.data()));
}

namespace {

std::string Localized(std::string_view text, std::string_view decimalSeparator)
{
    const std::size_t point = text.find('.');
    if (decimalSeparator == "." || point == std::string_view::npos)
        return std::string(text);
    std::string localized;
    localized.reserve(text.size() + decimalSeparator.size());
    localized.append(text.substr(0, point));
    localized.append(decimalSeparator);
    localized.append(text.substr(point + 1));
    return localized;
}

// Trailing zeros of a fraction, and a point left bare, are dropped.
std::string_view WithoutTrailingZeros(std::string_view number)
{
    if (number.find('.') == std::string_view::npos)
        return number;
    const std::size_t last = number.find_last_not_of('0');
    return number.substr(0, number[last] == '.' ? last : last + 1);
}

// The figure rounded to the given number of fraction digits, fixed form.
std::string Fixed(double figure, int fractionDigits)
{
    char buffer[64];
    const char* end
        = std::to_chars(std::begin(buffer), std::end(buffer), figure, std::chars_format::fixed, fractionDigits).ptr;
    return std::string(WithoutTrailingZeros({buffer, std::size_t(end - buffer)}));
}

// The figure with one digit before the point and the given number after it.
std::string Exponent(double figure, int fractionDigits)
{
    char buffer[64];
    const char* end
        = std::to_chars(std::begin(buffer), std::end(buffer), figure, std::chars_format::scientific, fractionDigits)
              .ptr;
    const std::string_view text(buffer, end - buffer);
    const std::size_t e = text.find('e');
    return std::string(WithoutTrailingZeros(text.substr(0, e))) + std::string(text.substr(e));
}

bool HasSignificantDigit(std::string_view number)
{
    return number.find_first_of("123456789") != std::string_view::npos;
}

} // namespace

std::string FitFigureText(double figure, std::string_view decimalSeparator,
                          const std::function<bool(std::string_view)>& fits)
{
    const std::string general = FormatFigure(figure);
    std::string text = Localized(general, decimalSeparator);
    if (fits(text) || !std::isfinite(figure) || figure == 0)
        return text;

    constexpr int Digits = 15;
    if (general.find('e') == std::string::npos) {
        const std::size_t point = general.find('.');
        const int fractionDigits = point == std::string::npos ? 0 : int(general.size() - point - 1);
        for (int digits = fractionDigits - 1; digits >= 0; --digits) {
            const std::string fixed = Fixed(figure, digits);
            if (!HasSignificantDigit(fixed))
                break;
            text = Localized(fixed, decimalSeparator);
            if (fits(text))
                return text;
        }
    }
    for (int digits = Digits - 2; digits >= 0; --digits) {
        text = Localized(Exponent(figure, digits), decimalSeparator);
        if (fits(text))
            return text;
    }
    return text;
}

std::string FormatFigure(double figure, std::string_view decimalSeparator)
{
    if (figure == 0)
        return std::string(ZeroText);

    // The general form with 15 digits is the fixed form from 1e-4 up to
    // below 1e15 and the exponent form outside it, trailing zeros dropped.
    // 32 characters hold the longest ("-1.23456789012345e-308").
    char buffer[32];
    const char* end = std::to_chars(std::begin(buffer), std::end(buffer), figure, std::chars_format::general, 15).ptr;
    return Localized({buffer, std::size_t(end - buffer)}, decimalSeparator);
}
