#include "cli/batch.h"

#include "calc/calculation.h"
#include "calc/figuretable.h"
#include "calc/figuretext.h"
#include "cli/commandline.h"
#include "cli/utf8.h"
#include "words/amountwords.h"
#include "words/words.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr std::string_view ProgramName = "feecalc";

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view RowEnd = "\r\n";

// A line can hold no more UTF-16 units than bytes nor fewer than a third of
// them: a line this long in bytes is refused without decoding it.
constexpr std::size_t MaximumLineBytes = 3 * MaximumAmountTextLength;

// The amount in the shortest text that reads back to it, in plain digits
// where that stays short; never a sign on zero.
void AppendAmount(double amount, std::string& out)
{
    char buffer[64];
    char* end;
    const double magnitude = std::fabs(amount);
    if (amount == 0)
        end = std::to_chars(buffer, std::end(buffer), 0).ptr;
    else if (magnitude < 9'007'199'254'740'992.0 && amount == std::trunc(amount))
        end = std::to_chars(buffer, std::end(buffer), static_cast<long long>(amount)).ptr;
    else if (magnitude >= 1e-6 && magnitude < 1e21)
        end = std::to_chars(buffer, std::end(buffer), amount, std::chars_format::fixed).ptr;
    else
        end = std::to_chars(buffer, std::end(buffer), amount).ptr;
    out.append(buffer, end);
}

// RFC 4180: a field with a comma, a double quote or a line break is quoted,
// its quotes doubled.
void AppendField(std::string_view field, std::string& out)
{
    // One pass over the field; find_first_of would search the four
    // characters for each of its characters.
    const auto special = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
    if (std::none_of(field.begin(), field.end(), special)) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void Report(std::string_view message, std::FILE* messages = stderr)
{
    std::fprintf(messages, "%.*s: %.*s\n", int(ProgramName.size()), ProgramName.data(), int(message.size()),
                 message.data());
}

bool Write(std::FILE* out, std::string& pending)
{
    const bool written = std::fwrite(pending.data(), 1, pending.size(), out) == pending.size();
    pending.clear();
    return written;
}

int WriteError(int error)
{
    Report(std::string("cannot write to standard output: ") + std::strerror(error));
    return UsageStatus;
}

} // namespace

// The window's headings, each with its unit.
void AppendCsvHeader(std::string& out)
{
    const auto withUnit = [&out](std::string_view heading, std::string_view unit) {
        out.append(heading).append("（").append(unit).append("）,");
    };
    out += "入力,";
    withUnit(AmountHeading, YenWord);
    out += "消費税加算,";
    for (const FigureRow& row : FigureTable)
        withUnit(FigureHeading(row.Key), FigureUnitWord);
    out += "エラー";
    out += RowEnd;
}

std::string_view AppendCsvRow(std::string_view line, bool withTax, std::u16string& scratch, std::string& out)
{
    // The input goes out as it came, or with U+FFFD where it was not UTF-8,
    // so that the CSV is UTF-8 throughout; a line too long to calculate is
    // too long for a spreadsheet's cell, and its column stays empty.
    std::string_view error = TooLongLineMessage();
    if (line.size() <= MaximumLineBytes) {
        const bool wellFormed = DecodeUtf8(line, scratch);
        if (scratch.size() <= MaximumAmountTextLength) {
            error = {};
            if (wellFormed) {
                AppendField(line, out);
            } else {
                std::string repaired;
                AppendUtf8(scratch, repaired);
                AppendField(repaired, out);
            }
        }
    }
    out += ',';

    if (error.empty()) {
        try {
            const Calculation calculation = CalculateAmountText(scratch, withTax);
            AppendAmount(calculation.Amount, out);
            // The figures through a buffer of known size: appending each
            // short text on its own costs as much as the calculation.
            char figures[FigureCount * (FigureTextCapacity + 1) + 8];
            char* end = figures;
            *end++ = ',';
            *end++ = withTax ? '1' : '0';
            for (const FigureText& text : calculation.Texts) {
                *end++ = ',';
                std::memcpy(end, text.Characters.data(), FigureTextCapacity);
                end += text.Length;
            }
            *end++ = ',';
            for (char c : RowEnd)
                *end++ = c;
            out.append(figures, end);
            return {};
        } catch (const AmountTextError& refused) {
            // Kept until the next row: the caller reports it at once.
            static std::string refusal;
            refusal = AmountRefusalMessage(refused.refusal());
            error = refusal;
        } catch (const FeeArithmeticError&) {
            error = AmountOutOfRangeMessage;
        }
    }
    // No amount, the tax, no figures, then the error.
    out += withTax ? ",1," : ",0,";
    out.append(FigureCount, ',');
    AppendField(error, out);
    out += RowEnd;
    return error;
}

int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* messages, bool withTax,
             bool byteOrderMark)
{
    constexpr std::size_t ChunkSize = 1 << 16;
    std::vector<char> chunk(ChunkSize);
    std::size_t filled = std::fread(chunk.data(), 1, chunk.size(), in);
    // A file that cannot be read (a directory, say) fails its first read:
    // said before anything is written.
    if (std::ferror(in)) {
        Report("cannot read " + std::string(inputName) + ": " + std::strerror(errno), messages);
        return UsageStatus;
    }

    std::string output;
    output.reserve(2 * ChunkSize);
    if (byteOrderMark)
        output += ByteOrderMark;
    AppendCsvHeader(output);

    std::u16string scratch;
    // A line begun in an earlier chunk; one longer than any line calculated
    // is kept only in part, and marked.
    std::string carried;
    bool carriedTooLong = false;
    std::size_t lineNumber = 0;
    bool refused = false;
    const auto row = [&](std::string_view line, bool tooLong) {
        ++lineNumber;
        if (tooLong) {
            line = std::string_view(carried.data(), MaximumLineBytes + 1);
        } else {
            if (lineNumber == 1 && line.starts_with(ByteOrderMark))
                line.remove_prefix(ByteOrderMark.size());
            if (line.ends_with('\r'))
                line.remove_suffix(1);
        }
        const std::string_view error = AppendCsvRow(line, withTax, scratch, output);
        if (!error.empty()) {
            refused = true;
            Report("line " + std::to_string(lineNumber) + ": " + std::string(error), messages);
        }
    };
    const auto carry = [&](std::string_view part) {
        const std::size_t room = MaximumLineBytes + 1 - std::min(carried.size(), MaximumLineBytes + 1);
        if (part.size() > room)
            carriedTooLong = true;
        carried.append(part.substr(0, room));
    };

    while (filled > 0) {
        std::string_view rest(chunk.data(), filled);
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
            if (carried.empty() && !carriedTooLong) {
                row(rest.substr(0, end), false);
            } else {
                carry(rest.substr(0, end));
                row(carried, carriedTooLong);
                carried.clear();
                carriedTooLong = false;
            }
            if (output.size() >= ChunkSize && !Write(out, output))
                return WriteError(errno);
        }
        carry(rest);
        filled = std::fread(chunk.data(), 1, chunk.size(), in);
        if (std::ferror(in)) {
            const int error = errno;
            Write(out, output);
            Report("cannot read " + std::string(inputName) + " after line " + std::to_string(lineNumber) + ": "
                       + std::strerror(error),
                   messages);
            return UsageStatus;
        }
    }
    if (!carried.empty() || carriedTooLong)
        row(carried, carriedTooLong);
    if (!Write(out, output) || std::fflush(out) != 0)
        return WriteError(errno);
    return refused ? RefusedStatus : 0;
}

int RunAmount(std::string_view text, bool withTax, std::FILE* out)
{
    std::u16string decoded;
    DecodeUtf8(text, decoded);
    if (decoded.size() > MaximumAmountTextLength) {
        Report(TooLongAmountMessage());
        return RefusedStatus;
    }
    Calculation calculation;
    try {
        calculation = CalculateAmountText(decoded, withTax);
    } catch (const AmountTextError& refused) {
        Report(AmountRefusalMessage(refused.refusal()));
        return RefusedStatus;
    } catch (const FeeArithmeticError&) {
        Report(AmountOutOfRangeMessage);
        return RefusedStatus;
    }

    std::string output;
    const auto line = [&output](std::string_view heading, std::string_view value, std::string_view unit) {
        output.append(heading).append(" ").append(value).append(" ").append(unit).append("\n");
    };
    std::string amount;
    AppendAmount(calculation.Amount, amount);
    line(AmountHeading, amount, YenWord);
    for (std::size_t i = 0; i < FigureCount; ++i)
        line(FigureHeading(FigureTable[i].Key), calculation.Texts[i].view(), FigureUnitWord);
    if (!Write(out, output) || std::fflush(out) != 0)
        return WriteError(errno);
    return 0;
}
