// Feeds arbitrary bytes, read as UTF-8 text, through the amount parse and
// the exact reading beside it, the fee calculation and the figure text, and
// as a list through the batch's CSV, and aborts when something that must
// always hold does not.

#include "calc/amountreading.h"
#include "calc/calculation.h"
#include "calc/fees.h"
#include "calc/figuretable.h"
#include "calc/figuretext.h"
#include "calc/yenfees.h"
#include "cli/batch.h"
#include "cli/utf8.h"
#include "words/amountwords.h"
#include "words/breakdown.h"
#include "words/kindwords.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail = {})
{
    std::fprintf(stderr, "violated: %s [%.*s]\n", what, int(detail.size()), detail.data());
    std::abort();
}

// Lenient UTF-8 to UTF-16, as a text box would hold it: each byte that does
// not start a well-formed sequence becomes U+FFFD.
std::u16string DecodeUtf8(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    std::size_t i = 0;
    const auto continuation = [&](std::size_t at) { return at < size && (data[at] & 0xC0) == 0x80; };
    while (i < size) {
        const std::uint8_t lead = data[i];
        std::uint32_t code = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF && continuation(i + 1)) {
            code = (lead & 0x1F) << 6 | (data[i + 1] & 0x3F);
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
            const std::uint32_t c = (lead & 0x0F) << 12 | (data[i + 1] & 0x3F) << 6 | (data[i + 2] & 0x3F);
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
                code = c;
                length = 3;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            const std::uint32_t c
                = (lead & 0x07) << 18 | (data[i + 1] & 0x3F) << 12 | (data[i + 2] & 0x3F) << 6 | (data[i + 3] & 0x3F);
            if (c >= 0x10000 && c <= 0x10FFFF) {
                code = c;
                length = 4;
            }
        }
        if (code >= 0x10000) {
            text += char16_t(0xD800 + ((code - 0x10000) >> 10));
            text += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += char16_t(code);
        }
        i += length;
    }
    return text;
}

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A figure text is "0", or: an optional minus, then either the fixed form
// (integer digits without a leading zero, or a single 0, and a fraction
// without trailing zeros; at least 1e-4 and below 1e15) or the exponent form
// (d[.ddd]e+NN or e-NN with two or three exponent digits, outside that
// range); at most 15 significant digits in either.
bool IsFigureText(std::string_view text)
{
    if (text == ZeroText)
        return true;
    std::size_t i = text.starts_with('-') ? 1 : 0;

    const std::size_t integerStart = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    const std::string_view integer = text.substr(integerStart, i - integerStart);
    if (integer.empty() || (integer.size() > 1 && integer[0] == '0'))
        return false;

    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionStart = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        fraction = text.substr(fractionStart, i - fractionStart);
        if (fraction.empty() || fraction.back() == '0')
            return false;
    }

    std::size_t significant = integer.size() + fraction.size();
    if (integer == "0") {
        const std::size_t leadingZeros = fraction.find_first_not_of('0');
        if (leadingZeros == std::string_view::npos || leadingZeros > 3)
            return false; // zero, or below 1e-4 in the fixed form
        significant = fraction.size() - leadingZeros;
    }
    if (significant > 15)
        return false;

    if (i == text.size())
        return integer.size() <= 15;

    if (text[i] != 'e' || integer.size() != 1 || integer == "0" || i + 1 >= text.size())
        return false;
    const char sign = text[i + 1];
    const std::string_view exponent = text.substr(i + 2);
    if ((sign != '+' && sign != '-') || exponent.size() < 2 || exponent.size() > 3)
        return false;
    int value = 0;
    for (char c : exponent) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    if (exponent.size() == 3 && exponent[0] == '0')
        return false;
    return sign == '+' ? value >= 15 && value <= 308 : value >= 5 && value <= 324;
}

// The exact reading agrees with the parse, is in its plain form, and its
// plain text reads back as the same reading.
void CheckReading(std::u16string_view text, double amount)
{
    const AmountReading reading = ReadAmount(text);
    if (std::signbit(reading.Amount) != std::signbit(amount)
        || !(reading.Amount == amount || (std::isnan(amount) && std::isnan(reading.Amount))))
        Fail("the parse gives the reading's amount");
    const std::string& digits = reading.Digits;
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.starts_with('0') || digits.ends_with('0'))
        Fail("a reading's digits have no sign, point or leading or trailing zero", digits);
    if (digits.empty() && (amount != 0 || reading.Exponent != 0))
        Fail("no digits read is zero");
    if (!digits.empty() && std::isfinite(amount) && amount != 0 && std::signbit(amount) != reading.Negative)
        Fail("the amount has the reading's sign");

    // Exponents are cut far beyond any double; below that cut the plain text
    // of a reading is read as that reading.
    constexpr std::int64_t Cut = 1'000'000'000'000;
    if (digits.empty() || reading.Exponent > Cut || reading.Exponent < -Cut)
        return;
    const std::string plain = (reading.Negative ? "-" : "") + digits + "e" + std::to_string(reading.Exponent);
    const AmountReading again = ReadAmount(Widen(plain));
    if (again.Digits != digits || again.Exponent != reading.Exponent || again.Negative != reading.Negative)
        Fail("a reading's plain text reads back as the reading", plain);

    // The grouped text of the amount as read reads back as it, unless cut.
    const std::string grouped = AmountText(reading);
    if (grouped.find("…") != std::string::npos)
        return;
    const AmountReading fromGrouped
        = ReadAmount(DecodeUtf8(reinterpret_cast<const std::uint8_t*>(grouped.data()), grouped.size()));
    if (fromGrouped.Digits != digits || fromGrouped.Exponent != reading.Exponent
        || fromGrouped.Negative != reading.Negative || fromGrouped.Approximate != reading.Approximate)
        Fail("the amount as read reads back as the reading", grouped);
}

// A refused text has no amount, every path refuses it, and the words quote
// parts of the text.
void CheckRefusal(std::u16string_view text, const AmountReading& reading)
{
    const AmountRefusal& refusal = *reading.Refused;
    if (!std::isnan(reading.Amount) || !reading.Digits.empty())
        Fail("a refused text has no amount");
    if (refusal.Unread.empty() || text.find(refusal.Unread) == std::u16string_view::npos
        || text.find(refusal.Text) == std::u16string_view::npos)
        Fail("a refusal quotes parts of the text");
    try {
        ParseAmount(text);
        Fail("the parse refuses what the reading refuses");
    } catch (const AmountTextError& error) {
        if (error.refusal().Unread != refusal.Unread)
            Fail("the parse refuses as the reading does");
    }
    try {
        CalculateAmountText(text, false);
        Fail("the calculation refuses what the reading refuses");
    } catch (const AmountTextError&) { }
    if (AmountRefusalMessage(refusal).empty())
        Fail("a refusal has words");
}

// Each breakdown ends in the figure the window shows.
void CheckBreakdown(double amount, bool withTax, const FeeFigures& figures)
{
    for (std::size_t i = 0; i < FigureCount; ++i) {
        const std::string breakdown = FigureBreakdown(amount, withTax, i);
        const std::string result = "= " + FormatFigure(figures.*FigureTable[i].Member) + "万円 (";
        if (breakdown.substr(0, breakdown.find('\n')).find(result) == std::string::npos)
            Fail("a breakdown ends in its figure", breakdown);
    }
}

void CheckFigure(double figure)
{
    const std::string text = FormatFigure(figure);
    if (!IsFigureText(text))
        Fail("figure text is a plain number", text);
    const std::string again = FormatFigure(ParseAmount(Widen(text)));
    if (again != text)
        Fail("figure text reads back to the same text", text + " -> " + again);

    std::string withComma = text;
    if (const std::size_t point = withComma.find('.'); point != std::string::npos)
        withComma[point] = ',';
    if (FormatFigure(figure, ",") != withComma)
        Fail("the separator only replaces the point", text);
}

// RFC 4180 records: fields split at commas, quoted fields with doubled
// quotes, each record ended by CRLF. Empty when the text is not such CSV.
std::vector<std::vector<std::string>> ReadCsv(std::string_view text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record(1);
    std::size_t i = 0;
    while (i < text.size()) {
        std::string& field = record.back();
        if (text[i] == '"' && field.empty()) {
            for (++i;; ++i) {
                if (i >= text.size())
                    return {};
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"')
                        ++i;
                    else
                        break;
                }
                field += text[i];
            }
            ++i;
            if (i < text.size() && text[i] != ',' && text[i] != '\r')
                return {};
            continue;
        }
        if (text[i] == ',') {
            record.emplace_back();
            ++i;
        } else if (text[i] == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n')
                return {};
            records.push_back(record);
            record.assign(1, {});
            i += 2;
        } else if (text[i] == '"' || text[i] == '\n') {
            return {};
        } else {
            field += text[i++];
        }
    }
    if (record.size() != 1 || !record[0].empty())
        return {}; // the last record has no CRLF
    return records;
}

// The bytes as a CSV file: status 2 and nothing written when no amount
// column can be chosen; otherwise a header and rows of one width, each with
// the figures of its amount as read, or empty figures and an error.
void CheckBatch(std::string_view input)
{
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "rb");
    char* output = nullptr;
    std::size_t outputSize = 0;
    std::FILE* out = open_memstream(&output, &outputSize);
    if (!in || !out)
        Fail("memory streams open");
    static std::FILE* const messages = std::fopen("/dev/null", "w");
    const int status = RunBatch(in, "input", out, messages, BatchOptions{});
    std::fclose(in);
    std::fclose(out);
    const std::string csv(output, outputSize);
    std::free(output);

    if (status == 2) {
        if (!csv.empty())
            Fail("nothing is written when no column is chosen", csv);
        return;
    }
    const auto records = ReadCsv(csv);
    if (records.empty())
        Fail("the output is CSV with a header", csv);
    // The input's cells, then the amount, the tax, the figures, the error.
    const std::size_t width = records[0].size();
    constexpr std::size_t FiguresFrom = FigureCount + 1; // places before the end
    if (width < FiguresFrom + 3)
        Fail("the header has the figures' headings");
    bool refused = false;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const std::vector<std::string>& row = records[i];
        if (row.size() != width)
            Fail("every row is as wide as the header", row.empty() ? std::string() : row[0]);
        const std::string& error = row[width - 1];
        const std::string& amount = row[width - FiguresFrom - 2];
        if (!error.empty()) {
            refused = true;
            if (!row[width - FiguresFrom].empty() || !amount.empty())
                Fail("a refused row has no figures", error);
            continue;
        }
        const Calculation calculation = CalculateAmountText(Widen(amount), false);
        if (calculation.Amount != ParseAmount(Widen(amount)))
            Fail("the amount as read reads back to the amount", amount);
        for (std::size_t k = 0; k < FigureCount; ++k) {
            if (row[width - FiguresFrom + k] != FormatFigure(calculation.Figures.*FigureTable[k].Member))
                Fail("the row's figures are FormatFigure's", row[width - FiguresFrom + k]);
        }
    }
    if (status != (refused ? 1 : 0))
        Fail("the status says whether a row was refused");
}

// The batch's decoder against the lenient one above.
void CheckDecoder(const std::uint8_t* data, std::size_t size)
{
    std::u16string decoded;
    ::DecodeUtf8({reinterpret_cast<const char*>(data), size}, decoded);
    if (decoded != DecodeUtf8(data, size))
        Fail("the batch decodes UTF-8 as a text box does");
}

// The fees in yen of every kind, with choices taken from the text's first
// byte: exact, or refused for what is no whole benefit up to 10^15.
void CheckYenFees(std::u16string_view text, std::uint8_t choice)
{
    YenFeeRequest request;
    request.Amount = ReadAmount(text);
    request.RetainerPercent = LowestPercent + choice % (HighestPercent - LowestPercent + 1);
    request.SuccessFeePercent = HighestPercent - choice % (HighestPercent - LowestPercent + 1);
    request.Reduction = choice & 1;
    request.Minimum = choice & 2;
    request.WithTax = choice & 4;
    request.Withholding = choice & 8;
    for (const MatterKind kind : AllMatterKinds) {
        request.Kind = kind;
        std::int64_t down[2] = {};
        for (const YenRounding rounding : AllYenRoundings) {
            request.Rounding = rounding;
            YenFees fees;
            try {
                fees = CalculateYenFees(request);
            } catch (const YenFeeError& error) {
                const AmountReading& amount = request.Amount;
                if (amount.Refused && error.problem() != YenFeeProblem::Unreadable)
                    Fail("a refused amount is refused as unread", error.what());
                if (!amount.Negative && amount.Exponent >= 0 && amount.Amount <= 1e15)
                    Fail("a whole benefit up to 10^15 is computed", error.what());
                continue;
            }
            if (fees.Benefit < 0 || fees.Benefit > LargestYenAmount || double(fees.Benefit) != request.Amount.Amount)
                Fail("the benefit is the amount read");
            const YenFee* both[] = {&fees.Retainer, &fees.SuccessFee};
            for (int i = 0; i < 2; ++i) {
                const YenFee& fee = *both[i];
                if (fee.BeforeTax < 0 || fee.Payable != fee.BeforeTax + fee.Tax - fee.Withholding
                    || fee.Tax != (request.WithTax ? fee.BeforeTax / 10 : 0)
                    || fee.Withholding != (request.Withholding ? WithholdingYen(fee.BeforeTax) : 0))
                    Fail("a fee's steps add up");
                if (rounding == YenRounding::Down)
                    down[i] = fee.BeforeTax;
                else if (fee.BeforeTax < down[i] || fee.BeforeTax > down[i] + 1)
                    Fail("rounding moves a fee by a yen at most");
                const std::string lines = YenFeeBreakdown(request, fees, i == 1);
                if (!lines.ends_with(" = " + YenAmountText(fee.Payable)))
                    Fail("the breakdown ends with the amount to be paid", lines);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckDecoder(data, size);
    CheckBatch({reinterpret_cast<const char*>(data), size});

    const std::u16string text = DecodeUtf8(data, size);
    if (const AmountReading reading = ReadAmount(text); reading.Refused) {
        CheckRefusal(text, reading);
        return 0;
    }
    const double amount = ParseAmount(text);
    if (std::isnan(amount))
        Fail("a text never reads as NaN");
    CheckReading(text, amount);
    CheckYenFees(text, size > 0 ? data[0] : 0);

    for (bool withTax : {false, true}) {
        FeeFigures figures;
        try {
            figures = CalculateFees(amount, withTax);
        } catch (const FeeArithmeticError& error) {
            if (std::isfinite(amount))
                Fail("a finite amount gives figures", error.what());
            if (!(error.amount() == amount) && !std::isnan(amount))
                Fail("the error names the amount refused");
            continue;
        }
        if (!std::isfinite(amount))
            Fail("an infinite amount is refused");

        for (double figure : {figures.StandardRetainer, figures.MinimumRetainer, figures.MaximumRetainer,
                              figures.StandardSuccessFee, figures.MinimumSuccessFee, figures.MaximumSuccessFee}) {
            if (!std::isfinite(figure))
                Fail("figures are finite");
            CheckFigure(figure);
        }
        CheckBreakdown(amount, withTax, figures);
    }
    return 0;
}
