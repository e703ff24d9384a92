#include "calc/figuretext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

namespace {

// The exact product a × b as the sum of two doubles (Dekker, by Veltkamp's
// split); needs this file's rule of no contraction into fused operations.
struct ExactProduct {
    double high, low;
};
ExactProduct Multiply(double a, double b)
{
    constexpr double Splitter = 134'217'729.0; // 2^27 + 1
    const auto split = [](double x) {
        const double c = Splitter * x;
        const double high = c - (c - x);
        return ExactProduct{high, x - high};
    };
    const ExactProduct x = split(a);
    const ExactProduct y = split(b);
    const double product = a * b;
    const double error = ((x.high * y.high - product) + x.high * y.low + x.low * y.high) + x.low * y.low;
    return {product, error};
}

// Drops Zeros trailing zeros of the digits where they have them; the
// divisor is a constant, which the compiler turns into a multiplication.
template<int Zeros>
void DropTrailingZeros(std::uint64_t& digits, int& count)
{
    constexpr std::uint64_t Unit = [] {
        std::uint64_t unit = 1;
        for (int i = 0; i < Zeros; ++i)
            unit *= 10;
        return unit;
    }();
    if (count >= Zeros && digits % Unit == 0) {
        digits /= Unit;
        count -= Zeros;
    }
}

// The fixed form straight from the 15 digits, for the magnitudes of ordinary
// figures: to_chars at a given precision costs as much as all the rest of a
// batch line. The figure times a power of ten is formed exactly; a product
// within a hair of a half, where ties and the last rounding would need care,
// is left to to_chars (nullptr).
char* WriteOrdinaryFigure(double figure, char* out)
{
    constexpr int Digits = 15;
    static constexpr double PowersOfTen[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // 10^-4 to 10^14, for the decimal exponent's bounds.
    static constexpr double Bounds[]
        = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    const double magnitude = std::fabs(figure);
    if (!(magnitude >= 1e-4 && magnitude < 1e14))
        return nullptr;
    // The decimal exponent, 10^exponent <= magnitude < 10^(exponent + 1):
    // the binary exponent times log10(2) (1233 / 4096) gives it or one less.
    // One off, where a bound is inexact, gives too many or too few digits
    // below and goes to to_chars.
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binaryExponent = int(bits >> 52) - 1023;
    int exponent = std::max((binaryExponent * 1233) >> 12, -4);
    if (magnitude >= Bounds[exponent + 5])
        ++exponent;

    // Below 2^51, adding and taking away 2^52 rounds to a whole number.
    const ExactProduct scaled = Multiply(magnitude, PowersOfTen[Digits - 1 - exponent]);
    constexpr double Rounder = 4'503'599'627'370'496.0; // 2^52
    double nearest = (scaled.high + Rounder) - Rounder;
    const double fraction = (scaled.high - nearest) + scaled.low;
    if (std::fabs(std::fabs(fraction) - 0.5) < 1e-3)
        return nullptr;
    if (fraction > 0.5)
        nearest += 1;
    else if (fraction < -0.5)
        nearest -= 1;
    std::uint64_t digits = std::uint64_t(nearest);
    constexpr std::uint64_t Lowest = 100'000'000'000'000; // 10^14
    if (digits == 10 * Lowest) {
        digits = Lowest;
        ++exponent;
    }
    if (digits < Lowest || digits >= 10 * Lowest)
        return nullptr;

    if (figure < 0)
        *out++ = '-';
    // The whole part and the fraction as numbers, the fraction's trailing
    // zeros dropped, each written at its place: digits written one by one
    // and then copied on would wait on those writes.
    std::uint64_t whole = 0;
    int wholeDigits = 0;
    int fractionDigits = Digits;
    if (exponent >= 0) {
        fractionDigits = Digits - 1 - exponent;
        const auto unit = std::uint64_t(PowersOfTen[fractionDigits]);
        whole = digits / unit;
        digits %= unit;
        wholeDigits = exponent + 1;
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = exponent + 1; i < 0; ++i)
            *out++ = '0';
    }
    if (digits == 0)
        fractionDigits = 0;
    // At most 14 zeros, dropped 8, 4, 2 and 1 at a time.
    DropTrailingZeros<8>(digits, fractionDigits);
    DropTrailingZeros<4>(digits, fractionDigits);
    DropTrailingZeros<2>(digits, fractionDigits);
    DropTrailingZeros<1>(digits, fractionDigits);

    static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    // Writes count digits of value, leading zeros included, ending at end.
    const auto writeDigits = [](std::uint64_t value, char* end, int count) {
        for (; count >= 2; count -= 2, value /= 100)
            std::memcpy(end -= 2, Pairs + 2 * (value % 100), 2);
        if (count)
            *--end = char('0' + value);
    };
    writeDigits(whole, out + wholeDigits, wholeDigits);
    out += wholeDigits;
    if (fractionDigits > 0) {
        if (exponent >= 0)
            *out++ = '.';
        writeDigits(digits, out + fractionDigits, fractionDigits);
        out += fractionDigits;
    }
    return out;
}

} // namespace

char* WriteFigure(double figure, char* out)
{
    if (figure == 0) {
        for (char c : ZeroText)
            *out++ = c;
        return out;
    }
    if (char* end = WriteOrdinaryFigure(figure, out))
        return end;
    // The general form with 15 digits is the fixed form from 1e-4 up to
    // below 1e15 and the exponent form outside it, trailing zeros dropped.
    // The capacity holds the longest ("-1.23456789012345e-308").
    return std::to_chars(out, out + FigureTextCapacity, figure, std::chars_format::general, 15).ptr;
}

std::string FormatFigure(double figure, std::string_view decimalSeparator)
{
    char buffer[FigureTextCapacity];
    const char* end = WriteFigure(figure, buffer);
    return Localized({buffer, std::size_t(end - buffer)}, decimalSeparator);
}
