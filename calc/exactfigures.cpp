#include "calc/exactfigures.h"

#include "calc/figuretext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// A fee table figure as whole numbers: rate in hundredths, factor and tax in
// tenths, the unit a power of ten; derived from the table and checked.
constexpr std::uint64_t Scaled(double value, double scale) { return std::uint64_t(value * scale + 0.5); }
constexpr bool Exact(double value, double scale) { return double(Scaled(value, scale)) / scale == value; }

constexpr int UnitDigits = [] {
    int digits = 0;
    for (double unit = FigureUnit; unit > 1; unit /= 10)
        ++digits;
    return digits;
}();
// The factors in tenths hold no 2 and no 5: a product's trailing zeros are
// the sum's own.
static_assert([] {
    for (const FigureRow& row : FigureTable) {
        if (row.RangeFactor
            && (!Exact(*row.RangeFactor, 10) || Scaled(*row.RangeFactor, 10) % 2 == 0
                || Scaled(*row.RangeFactor, 10) % 5 == 0))
            return false;
    }
    return Exact(TaxFactor, 10) && Scaled(TaxFactor, 10) % 2 != 0 && Scaled(TaxFactor, 10) % 5 != 0;
}());
static_assert(Exact(FigureUnit, 1) && UnitDigits == 4);
static_assert([] {
    for (const FeeBand& band : FeeSchedule) {
        if (!Exact(band.RetainerRate, 100) || !Exact(band.SuccessFeeRate, 100))
            return false;
    }
    return true;
}());
// Each band's rates and addends in hundredths.
struct BandInHundredths {
    std::uint64_t RetainerRate, RetainerAddend, SuccessFeeRate, SuccessFeeAddend;
};
constexpr std::array<BandInHundredths, FeeSchedule.size()> BandsInHundredths = [] {
    std::array<BandInHundredths, FeeSchedule.size()> bands{};
    for (std::size_t i = 0; i < FeeSchedule.size(); ++i) {
        const FeeBand& band = FeeSchedule[i];
        bands[i] = {Scaled(band.RetainerRate, 100), band.RetainerAddend ? Scaled(*band.RetainerAddend, 100) : 0,
                    Scaled(band.SuccessFeeRate, 100), band.SuccessFeeAddend ? Scaled(*band.SuccessFeeAddend, 100) : 0};
    }
    return bands;
}();

// Every product stays below 2^63: 2^44 times 16 hundredths, 13 tenths and
// 11 tenths.
static_assert(WholeYenLimit == 0x1p44);

constexpr std::array<std::uint64_t, 20> IntegerPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();
constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// 5 × 10^(d - 16), for d digits from 0 to 15: half a unit of the 15th
// digit of a value of d digits, in units of its last digit.
constexpr double HalfUnits[]
    = {5e-16, 5e-15, 5e-14, 5e-13, 5e-12, 5e-11, 5e-10, 5e-9, 5e-8, 5e-7, 5e-6, 5e-5, 5e-4, 5e-3, 5e-2, 5e-1};
// Each a little less, for the error of the test itself.
constexpr std::array<double, std::size(HalfUnits)> HalfUnitsBelow = [] {
    std::array<double, std::size(HalfUnits)> below{};
    for (std::size_t d = 0; d < below.size(); ++d)
        below[d] = 0.999 * HalfUnits[d];
    return below;
}();

// The four digits of each number below 10^4 as the bytes of a number, first
// digit lowest (x86 stores its lowest byte first), each the digit's value,
// not yet its character: 40 KB, a conversion in two loads.
constexpr std::array<std::uint32_t, 10'000> FourDigitValues = [] {
    std::array<std::uint32_t, 10'000> values{};
    for (std::uint32_t x = 0; x < values.size(); ++x)
        values[x] = x / 1000 | (x / 100 % 10) << 8 | (x / 10 % 10) << 16 | (x % 10) << 24;
    return values;
}();

// The eight digits of x below 10^8 in the same way.
std::uint64_t EightDigitValues(std::uint32_t x)
{
    return FourDigitValues[x / 10'000] | std::uint64_t(FourDigitValues[x % 10'000]) << 32;
}
constexpr std::uint64_t EightZeros = 0x3030'3030'3030'3030;

int DigitCount(std::uint64_t value)
{
    const int guess = (std::bit_width(value | 1) * 1233) >> 12; // log10(2) ≈ 1233 / 4096
    return guess + (value >= IntegerPowersOfTen[std::size_t(guess)]);
}

// The text of the value units × 10^-Scale, its fraction's trailing zeros
// dropped, when the figure, a double, rounds to it at 15 digits; nullptr
// when that is not known.
//
// The value from 10^e to below 10^(e + 1) has at most 15 digits; the figure
// rounds to it when it lies within half a unit of the 15th digit,
// 5 × 10^(e - 15), of it (a tenth of that where the value is a power of ten
// and the figure may fall into the decade below). Scaled by 10^Scale, which
// a double holds exactly, that half is 5 × 10^(digits - 16), and the figure
// scaled is known within 2^-53 of it, which the units (a double holds them
// exactly) times 2^-52 exceed. No division, and no branch on the digits.
template<int Scale>
[[gnu::always_inline]] inline char* WriteExact(std::uint64_t units, bool negative, double figure, char* out)
{
    static_assert(Scale >= 1 && Scale <= 8, "the fraction in eight digits");
    constexpr std::uint64_t unit = IntegerPowersOfTen[Scale];
    const int digits = DigitCount(units);
    const std::uint64_t whole = units / unit;
    // Zero has no digit and is below 10^-4.
    if (digits > 15 || whole >= 100'000'000 || digits - Scale - 1 < -4)
        return nullptr;
    const double exactUnits = double(std::int64_t(units));
    // A figure of the other sign is far from the units.
    const double scaled = figure * (negative ? -PowersOfTen[Scale] : PowersOfTen[Scale]);
    const double half = HalfUnitsBelow[std::size_t(digits - (units == IntegerPowersOfTen[std::size_t(digits - 1)]))];
    if (!(std::fabs(scaled - exactUnits) + exactUnits * 0x1p-52 < half))
        return nullptr;

    if constexpr (std::endian::native != std::endian::little)
        return nullptr;
    // The whole number's and the fraction's eight digits, leading zeros
    // included, each in a 64-bit number, its first character lowest, copied
    // whole: a text may be followed by characters written but not used, up
    // to FigureTextCapacity. The fraction's trailing zeros are the highest
    // of its bytes that are zero.
    const std::uint64_t fractionDigits = EightDigitValues(std::uint32_t(units - whole * unit));
    const int fraction = Scale - std::min(std::countl_zero(fractionDigits) / 8, Scale);
    const int wholeLength = std::max(digits - Scale, 1); // "0" before the point of a fraction alone
    const std::uint64_t wholeText = (EightDigitValues(std::uint32_t(whole)) | EightZeros) >> (8 * (8 - wholeLength));
    const std::uint64_t fractionText = (fractionDigits | EightZeros) >> (8 * (8 - Scale));
    *out = '-';
    out += negative;
    std::memcpy(out, &wholeText, 8);
    out[wholeLength] = '.';
    std::memcpy(out + wholeLength + 1, &fractionText, 8);
    return out + wholeLength + (fraction ? fraction + 1 : 0);
}

// The figures' exact values: the retainer's and the success fee's sums in
// units of 10^-6 of the figure unit, whole numbers.
struct WholeYenSums {
    std::uint64_t Retainer, SuccessFee;
    bool Negative;
    bool Exact;
};

WholeYenSums SumsOf(double amount)
{
    const FeeBand& band = SelectFeeBand(amount);
    const BandInHundredths& whole = BandsInHundredths[std::size_t(&band - FeeSchedule.data())];
    const std::uint64_t magnitude = std::uint64_t(std::fabs(amount));
    // A negative amount is in the first band, which adds nothing: its
    // figures are the magnitude's, negated.
    const bool negative = amount < 0;
    return {magnitude * whole.RetainerRate + whole.RetainerAddend,
            magnitude * whole.SuccessFeeRate + whole.SuccessFeeAddend, negative, !negative || !band.RetainerAddend};
}

// The text of figure i of FigureTable from the sums, or nullptr.
template<bool WithTax>
[[gnu::always_inline]] inline char* WriteExactFigure(std::size_t i, const WholeYenSums& sums, double figure, char* out)
{
    const FigureRow& row = FigureTable[i];
    if (!sums.Exact)
        return nullptr;
    constexpr int Scale = 2 + UnitDigits + 1 + (WithTax ? 1 : 0);
    std::uint64_t units = row.SuccessFee ? sums.SuccessFee : sums.Retainer;
    // The range factor in tenths, ten tenths for the standard figure: the
    // six have one scale.
    units *= row.RangeFactor ? Scaled(*row.RangeFactor, 10) : 10;
    if (WithTax)
        units *= Scaled(TaxFactor, 10);
    return WriteExact<Scale>(units, sums.Negative, figure, out);
}

template<bool WithTax>
char* WriteFigureFields(double amount, const FeeFigures& figures, char separator, char* out)
{
    const WholeYenSums sums = SumsOf(amount);
    // Unrolled, each figure's row is a constant.
#pragma GCC unroll 6
    for (std::size_t i = 0; i < FigureCount; ++i) {
        const double figure = figures.*FigureTable[i].Member;
        *out++ = separator;
        char* end = WriteExactFigure<WithTax>(i, sums, figure, out);
        out = end ? end : WriteFigure(figure, out);
    }
    return out;
}

template<bool WithTax>
int WriteFigureTexts(double amount, const FeeFigures& figures, std::array<FigureText, FigureCount>& texts)
{
    const WholeYenSums sums = SumsOf(amount);
    int written = 0;
#pragma GCC unroll 6
    for (std::size_t i = 0; i < FigureCount; ++i) {
        const double figure = figures.*FigureTable[i].Member;
        char* out = texts[i].Characters.data();
        char* end = WriteExactFigure<WithTax>(i, sums, figure, out);
        written += end != nullptr;
        if (!end)
            end = WriteFigure(figure, out);
        texts[i].Length = std::uint8_t(end - out);
    }
    return written;
}

} // namespace

static_assert(FigureTextCapacity >= 1 + 8 + 1 + 8, "the longest text with the digits copied whole");

int WriteWholeYenFigures(double amount, bool withTax, const FeeFigures& figures,
                         std::array<FigureText, FigureCount>& texts)
{
    return withTax ? WriteFigureTexts<true>(amount, figures, texts) : WriteFigureTexts<false>(amount, figures, texts);
}

char* WriteWholeYenFigures(double amount, bool withTax, const FeeFigures& figures, char separator, char* out)
{
    return withTax ? WriteFigureFields<true>(amount, figures, separator, out)
                   : WriteFigureFields<false>(amount, figures, separator, out);
}
