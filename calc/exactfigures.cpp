#include "calc/exactfigures.h"

#include "calc/figuretext.h"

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

// Amounts below this keep every product below 2^63: 2^44 (17.6 trillion
// yen) times 16 hundredths, 13 tenths and 11 tenths.
constexpr double WholeYenLimit = 17'592'186'044'416.0;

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

// The eight digits of x below 10^8 as the bytes of a number, first digit
// lowest, each step on every digit at once (x86 stores its lowest byte
// first): halves of four digits, pairs, then digits, in lanes of 32, 16 and
// 8 bits. 10486 / 2^20 divides by 100 below 10^4, 103 / 2^10 by 10 below 100.
std::uint64_t EightDigits(std::uint32_t x)
{
    std::uint64_t v = x / 10'000 | std::uint64_t(x % 10'000) << 32;
    const std::uint64_t hundreds = (v * 10'486 >> 20) & 0x0000'007F'0000'007F;
    v = hundreds | (v - hundreds * 100) << 16;
    const std::uint64_t tens = (v * 103 >> 10) & 0x000F'000F'000F'000F;
    v = tens | (v - tens * 10) << 8;
    return v | 0x3030'3030'3030'3030;
}

int DigitCount(std::uint64_t value)
{
    const int guess = (std::bit_width(value | 1) * 1233) >> 12; // log10(2) ≈ 1233 / 4096
    return guess + (value >= IntegerPowersOfTen[std::size_t(guess)]);
}

// Drops the trailing zeros of units × 10^-scale's fraction.
void DropFractionZeros(std::uint64_t& units, int& scale)
{
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
}

// The text of the value units × 10^-scale when the figure, a double, rounds
// to it at 15 digits; nullptr when that is not known.
//
// The value from 10^e to below 10^(e + 1) has at most 15 digits; the figure
// rounds to it when it lies within half a unit of the 15th digit,
// 5 × 10^(e - 15), of it (a tenth of that where the value is a power of ten
// and the figure may fall into the decade below). Scaled by 10^scale, which
// a double holds exactly, that half is 5 × 10^(digits - 16), and the figure
// scaled is known within 2^-53 of it, which the units (a double holds them
// exactly) times 2^-52 exceed. No division.
char* WriteExact(std::uint64_t units, int scale, bool negative, double figure, char* out)
{
    const int digits = DigitCount(units);
    const int exponent = digits - scale - 1;
    if (digits > 15 || (figure < 0) != negative || exponent < -4 || exponent > 14)
        return nullptr;
    const double exactUnits = double(units);
    const double scaled = std::fabs(figure) * PowersOfTen[scale];
    const double half = HalfUnits[digits - (units == IntegerPowersOfTen[std::size_t(digits - 1)])];
    if (!(std::fabs(scaled - exactUnits) + exactUnits * 0x1p-52 < 0.999 * half))
        return nullptr;

    if constexpr (std::endian::native != std::endian::little)
        return nullptr;
    // The text in a 128-bit number, its first character lowest, stored
    // whole; a text may be followed by characters written but not used, up
    // to FigureTextCapacity.
    using Text = unsigned __int128;
    const Text digitsText = (Text(EightDigits(std::uint32_t(units / 100'000'000)))
                             | Text(EightDigits(std::uint32_t(units % 100'000'000))) << 64)
                            >> (8 * (16 - digits));
    if (negative)
        *out++ = '-';
    if (digits <= scale) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', 16);
        out += scale - digits;
        std::memcpy(out, &digitsText, 16);
        return out + digits;
    }
    const int whole = digits - scale;
    std::memcpy(out, &digitsText, 16);
    if (scale == 0)
        return out + whole;
    out += whole;
    *out++ = '.';
    const Text fraction = digitsText >> (8 * whole);
    std::memcpy(out, &fraction, 16);
    return out + scale;
}

} // namespace

static_assert(FigureTextCapacity >= 1 + 2 + 15 + 16, "the longest text with the digits copied whole");

bool IsWholeYen(double amount) { return std::fabs(amount) < WholeYenLimit && amount == std::trunc(amount); }

int WriteWholeYenFigures(double amount, bool withTax, const FeeFigures& figures,
                         std::array<FigureText, FigureCount>& texts)
{
    const FeeBand& band = SelectFeeBand(amount);
    // A negative amount is in the first band, which adds nothing: its
    // figures are the magnitude's, negated.
    const bool negative = amount < 0;
    const std::uint64_t magnitude = std::uint64_t(std::fabs(amount));
    const bool exact = !negative || !band.RetainerAddend;
    // The retainer's and the success fee's sums, in units of 10^-6 of the
    // figure unit, then with the range factors and the tax.
    const BandInHundredths& whole = BandsInHundredths[std::size_t(&band - FeeSchedule.data())];
    std::uint64_t sums[] = {magnitude * whole.RetainerRate + whole.RetainerAddend,
                            magnitude * whole.SuccessFeeRate + whole.SuccessFeeAddend};
    int sumScales[] = {2 + UnitDigits, 2 + UnitDigits};
    for (std::size_t k = 0; k < 2; ++k)
        DropFractionZeros(sums[k], sumScales[k]);
    const std::uint64_t tax = withTax ? Scaled(TaxFactor, 10) : 1;

    int written = 0;
    // Unrolled, each figure's row is a constant and the six overlap.
#pragma GCC unroll 6
    for (std::size_t i = 0; i < FigureCount; ++i) {
        const FigureRow& row = FigureTable[i];
        const double figure = figures.*row.Member;
        char* out = texts[i].Characters.data();
        char* end = nullptr;
        if (exact && figure != 0) {
            const std::size_t fee = row.SuccessFee ? 1 : 0;
            std::uint64_t units = sums[fee];
            int scale = sumScales[fee];
            if (row.RangeFactor) {
                units *= Scaled(*row.RangeFactor, 10);
                ++scale;
            }
            if (withTax) {
                units *= tax;
                ++scale;
            }
            // The factors add no zero; a whole sum's zeros may now be
            // fraction zeros.
            if (sumScales[fee] == 0)
                DropFractionZeros(units, scale);
            end = WriteExact(units, scale, negative, figure, out);
        }
        written += end != nullptr;
        if (!end)
            end = WriteFigure(figure, out);
        texts[i].Length = std::uint8_t(end - out);
    }
    return written;
}
