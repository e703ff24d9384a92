#include "cli/batch.h"

#include "calc/calculation.h"
#include "calc/exactfigures.h"
#include "calc/figuretable.h"
#include "calc/figuretext.h"
#include "cli/commandline.h"
#include "cli/csvreader.h"
#include "cli/kinds.h"
#include "cli/utf8.h"
#include "words/amountwords.h"
#include "words/batchwords.h"
#include "words/words.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view ProgramName = "feecalc";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view RowEnd = "\r\n";

// Rows are written to a file in pieces of this size: the kernel takes one
// write of 1 MiB in far less time than sixteen of 64 KiB.
constexpr std::size_t OutputPiece = 1 << 20;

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

// Digits with no leading zero, few enough that a double holds them exactly.
bool IsPlainWholeNumber(std::u16string_view text)
{
    if (text.empty() || text.size() > 15 || text[0] == u'0')
        return false;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

void AppendAscii(std::u16string_view text, std::string& out)
{
    char buffer[16];
    const std::size_t size = std::min(text.size(), std::size(buffer));
    for (std::size_t i = 0; i < size; ++i)
        buffer[i] = char(text[i]);
    out.append(buffer, size);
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

// A cell that starts as a formula does and is not a number.
bool LooksLikeFormula(std::string_view cell)
{
    if (cell.empty())
        return false;
    const char first = cell[0];
    if (first != '=' && first != '+' && first != '-' && first != '@' && first != '\t' && first != '\r')
        return false;
    std::size_t i = (first == '+' || first == '-') ? 1 : 0;
    const std::size_t digits = i;
    while (i < cell.size() && ((cell[i] >= '0' && cell[i] <= '9') || (i > digits && cell[i] == ',')))
        ++i;
    if (i == digits)
        return true;
    if (i < cell.size() && cell[i] == '.') {
        ++i;
        while (i < cell.size() && cell[i] >= '0' && cell[i] <= '9')
            ++i;
    }
    return i != cell.size();
}

// An echoed cell: quoted where RFC 4180 needs it, and with an apostrophe
// before what a spreadsheet would take for a formula (as OWASP advises).
void AppendCell(std::string_view cell, std::string& out)
{
    const bool formulaStart = !cell.empty()
                              && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@'
                                  || cell[0] == '\t' || cell[0] == '\r');
    if (!formulaStart || !LooksLikeFormula(cell)) {
        AppendField(cell, out);
        return;
    }
    std::string escaped = "'";
    escaped += cell;
    AppendField(escaped, out);
}

// Whether the reading of the text took no digit from it: the amount is 0
// and no digit stands where a number would begin.
bool ReadsNoNumber(std::u16string_view text, double amount)
{
    if (amount != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if ((c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９') || c == u'〇')
            return false;
        const bool point = c == u'.' || c == u'．';
        if (point && i + 1 < text.size()
            && ((text[i + 1] >= u'0' && text[i + 1] <= u'9') || (text[i + 1] >= u'０' && text[i + 1] <= u'９')))
            return false;
        const bool skipped = c == u' ' || c == u'\t' || c == u'\n' || c == u'\u3000' || c == u'\u00A0' || c == u'\uFEFF'
                             || c == u'+' || c == u'-' || c == u'＋' || c == u'－' || c == u'−' || c == u'¥'
                             || c == u'￥' || (c >= 0x2000 && c <= 0x200F);
        if (!skipped)
            return true;
    }
    return true;
}

bool HoldsNumber(std::string_view cell, std::u16string& scratch)
{
    DecodeUtf8(cell, scratch);
    try {
        return !ReadsNoNumber(scratch, ParseAmount(scratch));
    } catch (const AmountTextError&) {
        return true; // digits or units, refused as an amount
    }
}

std::string_view Trimmed(std::string_view cell)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!cell.empty() && blank(cell.front()))
        cell.remove_prefix(1);
    while (!cell.empty() && blank(cell.back()))
        cell.remove_suffix(1);
    for (std::string_view space : {"\u3000"}) {
        while (cell.starts_with(space))
            cell.remove_prefix(space.size());
        while (cell.ends_with(space))
            cell.remove_suffix(space.size());
    }
    return cell;
}

// A header cell that names the amount column.
bool NamesAmount(std::string_view cell)
{
    return std::find(std::begin(AmountColumnNames), std::end(AmountColumnNames), cell) != std::end(AmountColumnNames)
           || cell.find(AmountWord) != std::string_view::npos;
}

// The commas of one amount written in a one-column file are digit groups:
// after a digit, before three digits and no fourth.
bool CommasAreDigitGroups(const std::vector<std::string_view>& fields)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::string_view before = fields[i - 1], after = fields[i];
        if (before.empty() || !digit(before.back()) || after.size() < 3 || !digit(after[0]) || !digit(after[1])
            || !digit(after[2]) || (after.size() > 3 && digit(after[3])))
            return false;
    }
    return true;
}

// The tax and the six figure texts after the amount, and the empty error.
void AppendFigureTexts(const Calculation& calculation, bool withTax, std::string& out)
{
    // Through a buffer of known size: appending each short text on its own
    // costs as much as the calculation.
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
}

// The words of an amount text refused, kept until the next refusal: the
// caller reports them at once.
std::string_view RefusalMessage(const AmountTextError& refused)
{
    static std::string message;
    message = AmountRefusalMessage(refused.refusal());
    return message;
}

// The error text of bytes that are not text in the encoding.
std::string_view NotTextErrorIn(TextEncoding encoding)
{
    static const auto texts = [] {
        std::array<std::string, 5> made;
        for (int i = 0; i < 5; ++i)
            made[std::size_t(i)] = NotTextError(EncodingName(TextEncoding(i)));
        return made;
    }();
    return texts[std::size_t(encoding)];
}

// The figures after the input cells: the amount as read, the tax, the six
// figures and an empty error; or, refused, empty figures and the error.
// amountText is the amount cell, decoded.
std::string_view AppendFigures(std::string_view error, const BatchOptions& options, std::u16string_view amountText,
                               std::string& out)
{
    out += ',';
    double amount = 0;
    if (error.empty()) {
        try {
            amount = ParseAmount(amountText);
        } catch (const AmountTextError& refused) {
            error = RefusalMessage(refused);
        }
    }
    if (error.empty()) {
        if (!options.ZeroForText && ReadsNoNumber(amountText, amount)) {
            error = NoNumberError;
        } else if (options.Kind) {
            error = AppendKindFigures(*options.Kind, amountText, out);
            if (error.empty())
                return {};
        } else {
            try {
                const Calculation calculation = CalculateAmount(amount, options.WithTax);
                // Plain digits are their own shortest text.
                if (IsPlainWholeNumber(amountText))
                    AppendAscii(amountText, out);
                else
                    AppendAmount(calculation.Amount, out);
                AppendFigureTexts(calculation, options.WithTax, out);
                return {};
            } catch (const FeeArithmeticError&) {
                error = AmountOutOfRangeMessage;
            }
        }
    }
    if (options.Kind) {
        AppendKindRefusedFigures(*options.Kind, out);
    } else {
        out += options.WithTax ? ",1," : ",0,";
        out.append(FigureCount, ',');
    }
    AppendCell(error, out);
    out += RowEnd;
    return error;
}

} // namespace

// The window's headings, each with its unit.
void AppendCsvHeader(std::string_view inputHeadings, std::string& out)
{
    const auto withUnit = [&out](std::string_view heading, std::string_view unit) {
        out.append(heading).append("（").append(unit).append("）,");
    };
    out.append(inputHeadings);
    out += ',';
    withUnit(AmountHeading, YenWord);
    out += "消費税加算,";
    for (const FigureRow& row : FigureTable)
        withUnit(FigureHeading(row.Key), FigureUnitWord);
    out += "エラー";
    out += RowEnd;
}

namespace {

// The one input cell of a one-column file, decoded into scratch; returns
// the error text.
std::string_view AppendInputCell(std::string_view cell, const BatchOptions& options, std::u16string& scratch,
                                 std::string& out)
{
    // The input goes out as it came, or with U+FFFD where it was not text,
    // so that the CSV is UTF-8 throughout; a line too long to calculate is
    // too long for a spreadsheet's cell, and its column stays empty.
    std::string_view error;
    if (cell.size() > MaximumLineBytes) {
        error = TooLongLineMessage();
    } else {
        const bool wellFormed = DecodeUtf8(cell, scratch);
        if (scratch.size() > MaximumAmountTextLength) {
            error = TooLongLineMessage();
        } else if (wellFormed) {
            AppendCell(cell, out);
        } else {
            std::string repaired;
            AppendUtf8(scratch, repaired);
            AppendCell(repaired, out);
            error = NotTextErrorIn(options.InputEncoding);
        }
    }
    return error;
}

} // namespace

std::string_view AppendCsvRow(std::string_view cell, const BatchOptions& options, std::u16string& scratch,
                              std::string& out)
{
    // Plain digits, most lines of a list, are their own cell, their own
    // amount as read, and the whole number they write.
    if (cell.size() <= 15 && !cell.empty() && cell[0] != '0' && !options.Kind) {
        // The row in one piece: the cell copied as it is read, again as the
        // amount, sixteen bytes at once, then the figures written in place.
        char row[2 * 16 + 2 + FigureCount * (FigureTextCapacity + 1) + 8];
        std::memset(row, 0, 16);
        std::uint64_t whole = 0;
        bool digits = true;
        for (std::size_t i = 0; i < cell.size(); ++i) {
            const char c = cell[i];
            row[i] = c;
            digits &= c >= '0' && c <= '9';
            whole = whole * 10 + std::uint64_t(c - '0');
        }
        if (digits && double(whole) < WholeYenLimit) {
            const double amount = double(whole);
            const FeeFigures figures = CalculateFees(amount, options.WithTax);
            char* end = row + cell.size();
            *end++ = ',';
            // The two places overlap for any cell shorter than 15 bytes.
            std::memmove(end, row, 16);
            end += cell.size();
            *end++ = ',';
            *end++ = options.WithTax ? '1' : '0';
            end = WriteWholeYenFigures(amount, options.WithTax, figures, ',', end);
            *end++ = ',';
            *end++ = RowEnd[0];
            *end++ = RowEnd[1];
            out.append(row, end);
            return {};
        }
        if (digits) {
            const Calculation calculation = CalculateAmount(double(whole), options.WithTax);
            out.append(cell).append(1, ',').append(cell);
            AppendFigureTexts(calculation, options.WithTax, out);
            return {};
        }
    }
    const std::string_view error = AppendInputCell(cell, options, scratch, out);
    return AppendFigures(error, options, scratch, out);
}

namespace {

// One run of the batch: the records as they come, the columns decided on
// the first, the header on the first that holds a number, the rows out.
class Batch
{
public:
    Batch(std::string_view inputName, std::FILE* out, std::FILE* messages, const BatchOptions& options)
        : m_inputName(inputName)
        , m_out(out)
        , m_messages(messages)
        , m_options(options)
        , m_decoder(options.InputEncoding)
        , m_reader(MaximumLineBytes)
    {
        if (options.Cp932Output)
            m_encoder.emplace();
    }

    // Takes bytes read; returns a status to stop with, or nothing.
    std::optional<int> take(std::string_view bytes, bool end);
    bool writePending() { return Write(m_out, m_output); }
    bool refused() const { return m_refused; }
    std::size_t lines() const { return m_lastLine; }

private:
    struct Held {
        std::vector<std::string> Fields;
        std::size_t Line;
        bool TooLong;
    };
    std::optional<int> decideColumns(const CsvReader::Record& record);
    void resolveHeader(bool header);
    void writeHeader(const std::vector<std::string_view>* cells);
    void writeRow(const std::vector<std::string_view>& fields, std::size_t line, bool tooLong);
    void refuse(std::size_t line, std::string_view error)
    {
        m_refused = true;
        Report("line " + std::to_string(line) + ": " + std::string(error), m_messages);
    }
    TextEncoding inputEncoding() const
    {
        return m_decoder.encoding() == TextEncoding::Detect ? TextEncoding::Utf8 : m_decoder.encoding();
    }

    std::string_view m_inputName;
    std::FILE* m_out;
    std::FILE* m_messages;
    BatchOptions m_options;
    InputDecoder m_decoder;
    CsvReader m_reader;
    std::optional<Cp932Encoder> m_encoder;
    std::string m_output, m_row, m_joined;
    std::u16string m_scratch;
    CsvReader::Record m_record;

    enum class Layout { Undecided, OneColumn, Columns } m_layout = Layout::Undecided;
    std::size_t m_width = 1, m_column = 0;
    bool m_headerPending = false;
    std::vector<Held> m_held; // while the header is not yet decided
    bool m_noticedEncoding = false;
    bool m_refused = false;
    std::size_t m_lastLine = 0;
};

// Records held for the header rule at most: a file of text alone is not
// kept whole in memory.
constexpr std::size_t MaximumHeldRecords = 100;

std::optional<int> Batch::take(std::string_view bytes, bool end)
{
    m_reader.feed([&](std::string& buffer) { m_decoder.decode(bytes, end, buffer); }, end);
    m_options.InputEncoding = inputEncoding();
    if (!m_noticedEncoding && m_decoder.detected() && m_decoder.encoding() == TextEncoding::Cp932) {
        m_noticedEncoding = true;
        Report(ChosenEncodingNotice(m_inputName, EncodingName(TextEncoding::Cp932)), m_messages);
    }
    for (;;) {
        if (m_layout == Layout::OneColumn && !m_headerPending && !m_encoder) {
            // One amount a line, UTF-8 out: each row straight from its line.
            const bool written = m_reader.eachPlainLine([this](std::string_view line, std::size_t lineNumber) {
                m_lastLine = lineNumber;
                const std::string_view error = AppendCsvRow(line, m_options, m_scratch, m_output);
                if (!error.empty())
                    refuse(lineNumber, error);
                return m_output.size() < OutputPiece || Write(m_out, m_output);
            });
            if (!written)
                return WriteError(errno);
        }
        if (!m_reader.next(m_record))
            break;
        m_lastLine = m_record.Line;
        if (m_layout == Layout::Undecided) {
            if (const std::optional<int> status = decideColumns(m_record))
                return status;
            continue;
        }
        if (m_headerPending) {
            std::vector<std::string> fields(m_record.Fields.begin(), m_record.Fields.end());
            const bool number
                = !m_record.TooLong && m_column < fields.size() && HoldsNumber(fields[m_column], m_scratch);
            m_held.push_back({std::move(fields), m_record.Line, m_record.TooLong});
            if (number || m_held.size() > MaximumHeldRecords)
                resolveHeader(number);
            continue;
        }
        writeRow(m_record.Fields, m_record.Line, m_record.TooLong);
        if (m_output.size() >= OutputPiece && !Write(m_out, m_output))
            return WriteError(errno);
    }
    if (end && m_headerPending)
        resolveHeader(false);
    if (end && m_layout == Layout::Undecided)
        writeHeader(nullptr); // an empty input: the header alone
    return std::nullopt;
}

std::optional<int> Batch::decideColumns(const CsvReader::Record& record)
{
    std::vector<std::string> cells;
    for (std::string_view field : record.Fields)
        cells.emplace_back(Trimmed(field));
    // One field is the one column, a header or not; several are columns
    // when one holds no number, else one amount with digit groups.
    bool columns = m_options.Column.has_value();
    for (const std::string& cell : cells)
        columns = columns || (cells.size() > 1 && !HoldsNumber(cell, m_scratch));

    bool byName = false;
    if (!columns || record.TooLong) {
        m_layout = Layout::OneColumn;
        byName = !record.TooLong && cells.size() == 1 && NamesAmount(cells[0]); // a header even with no rows
    } else {
        m_layout = Layout::Columns;
        m_width = cells.size();
        if (const std::optional<std::string>& column = m_options.Column) {
            const bool number = !column->empty() && column->find_first_not_of("0123456789") == std::string::npos;
            if (number) {
                const std::size_t n = std::size_t(std::min(std::stoull("0" + *column), 1'000'000'000ull));
                if (n < 1 || n > m_width) {
                    Report(ColumnNumberError(n, m_width), m_messages);
                    return UsageStatus;
                }
                m_column = n - 1;
            } else {
                const std::string_view name = Trimmed(*column);
                const auto found = std::count(cells.begin(), cells.end(), name);
                if (found != 1) {
                    Report(ColumnNameError(*column, cells), m_messages);
                    return UsageStatus;
                }
                m_column = std::size_t(std::find(cells.begin(), cells.end(), name) - cells.begin());
                byName = true;
            }
        } else if (m_width > 1) {
            std::size_t named = 0;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (NamesAmount(cells[i])) {
                    ++named;
                    m_column = i;
                }
            }
            if (named != 1) {
                Report(NoAmountColumnError(cells, named), m_messages);
                return UsageStatus;
            }
            byName = true;
            Report(AmountColumnNotice(m_column + 1, cells[m_column]), m_messages);
        }
    }

    m_held.push_back(
        {std::vector<std::string>(record.Fields.begin(), record.Fields.end()), record.Line, record.TooLong});
    if (m_options.Header)
        resolveHeader(*m_options.Header);
    else if (byName)
        resolveHeader(true);
    else if (!record.TooLong && !HoldsNumber(cells[m_column], m_scratch))
        m_headerPending = true;
    else
        resolveHeader(false);
    return std::nullopt;
}

void Batch::resolveHeader(bool header)
{
    m_headerPending = false;
    std::vector<Held> held = std::move(m_held);
    m_held.clear();
    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < held.size(); ++i) {
        fields.assign(held[i].Fields.begin(), held[i].Fields.end());
        if (i == 0) {
            if (header && !m_options.Header) {
                std::vector<std::string> cells;
                for (std::string_view field : fields)
                    cells.emplace_back(Trimmed(field));
                Report(HeaderNotice(cells), m_messages);
            }
            writeHeader(header ? &fields : nullptr);
            if (header)
                continue;
        }
        writeRow(fields, held[i].Line, held[i].TooLong);
    }
}

void Batch::writeHeader(const std::vector<std::string_view>* cells)
{
    std::string headings;
    if (m_layout != Layout::Columns) {
        if (cells) {
            for (std::size_t i = 0; i < cells->size(); ++i)
                m_joined.append(i ? "," : "").append((*cells)[i]);
            AppendCell(m_joined, headings);
            m_joined.clear();
        } else {
            headings = "入力";
        }
    } else {
        for (std::size_t i = 0; i < m_width; ++i) {
            if (i)
                headings += ',';
            if (cells)
                AppendCell(i < cells->size() ? (*cells)[i] : std::string_view(), headings);
            else
                headings += InputColumnHeading(i + 1);
        }
    }
    std::string line;
    if (m_options.Kind)
        AppendKindCsvHeader(headings, *m_options.Kind, line);
    else
        AppendCsvHeader(headings, line);
    if (m_encoder) {
        m_encoder->encode(line, m_output);
    } else {
        if (m_options.ByteOrderMark)
            m_output += ByteOrderMark;
        m_output += line;
    }
}

void Batch::writeRow(const std::vector<std::string_view>& fields, std::size_t line, bool tooLong)
{
    std::string& out = m_encoder ? m_row : m_output;
    m_row.clear();
    std::string_view error;
    const BatchOptions& options = m_options;
    if (m_layout == Layout::OneColumn) {
        std::string_view cell;
        if (tooLong) {
            cell = m_joined.assign(MaximumLineBytes + 1, ' ');
        } else if (fields.size() == 1) {
            cell = fields[0];
        } else {
            m_joined.clear();
            for (std::size_t i = 0; i < fields.size(); ++i)
                m_joined.append(i ? "," : "").append(fields[i]);
            cell = m_joined;
        }
        error = AppendInputCell(cell, options, m_scratch, out);
        if (error.empty() && !CommasAreDigitGroups(fields)) {
            // A text the reading refuses is refused for that first.
            error = NotDigitGroupsError;
            try {
                ParseAmount(m_scratch);
            } catch (const AmountTextError& refused) {
                error = RefusalMessage(refused);
            }
        }
    } else {
        // The input's cells, as many as line 1 has.
        if (tooLong)
            error = TooLongLineMessage();
        else if (fields.size() > m_width)
            error = TooManyFieldsError;
        std::string repaired;
        for (std::size_t i = 0; i < m_width; ++i) {
            if (i)
                out += ',';
            if (tooLong || i >= fields.size())
                continue;
            if (DecodeUtf8(fields[i], m_scratch)) {
                AppendCell(fields[i], out);
            } else {
                repaired.clear();
                AppendUtf8(m_scratch, repaired);
                AppendCell(repaired, out);
                if (error.empty())
                    error = NotTextErrorIn(options.InputEncoding);
            }
        }
        const std::string_view amount = !tooLong && m_column < fields.size() ? fields[m_column] : std::string_view();
        DecodeUtf8(amount, m_scratch);
        if (error.empty() && m_scratch.size() > MaximumAmountTextLength)
            error = TooLongLineMessage();
    }
    const std::size_t cellsEnd = out.size();
    error = AppendFigures(error, options, m_scratch, out);

    if (m_encoder) {
        const std::size_t before = m_output.size();
        if (!m_encoder->encode(m_row, m_output)) {
            // The row again, refused, each character beyond CP932 as "?".
            m_output.resize(before);
            m_row.resize(cellsEnd);
            error = NotCp932Error;
            AppendFigures(error, options, m_scratch, m_row);
            m_encoder->encode(m_row, m_output);
        }
    }
    if (!error.empty())
        refuse(line, error);
}

} // namespace

int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* messages,
             const BatchOptions& options)
{
    // A pipe or a terminal is read as its bytes come, and each row written
    // at once; a file in large pieces.
    const int descriptor = fileno(in);
    struct stat status{};
    const bool streamed = descriptor >= 0 && fstat(descriptor, &status) == 0 && !S_ISREG(status.st_mode);
    constexpr std::size_t ChunkSize = 1 << 16;
    std::vector<char> chunk(ChunkSize);
    const auto read = [&]() -> std::ptrdiff_t {
        if (!streamed) {
            const std::size_t filled = std::fread(chunk.data(), 1, chunk.size(), in);
            return std::ferror(in) ? -1 : std::ptrdiff_t(filled);
        }
        for (;;) {
            const ssize_t filled = ::read(descriptor, chunk.data(), chunk.size());
            if (filled >= 0 || errno != EINTR)
                return filled;
        }
    };

    std::ptrdiff_t filled = read();
    // A file that cannot be read (a directory, say) fails its first read:
    // said before anything is written.
    if (filled < 0) {
        Report("cannot read " + std::string(inputName) + ": " + std::strerror(errno), messages);
        return UsageStatus;
    }
    Batch batch(inputName, out, messages, options);
    for (;;) {
        const bool end = filled == 0;
        if (const std::optional<int> status = batch.take({chunk.data(), std::size_t(filled)}, end)) {
            batch.writePending();
            return *status;
        }
        if (streamed && (!batch.writePending() || std::fflush(out) != 0))
            return WriteError(errno);
        if (end)
            break;
        filled = read();
        if (filled < 0) {
            const int error = errno;
            batch.writePending();
            Report("cannot read " + std::string(inputName) + " after line " + std::to_string(batch.lines()) + ": "
                       + std::strerror(error),
                   messages);
            return UsageStatus;
        }
    }
    if (!batch.writePending() || std::fflush(out) != 0)
        return WriteError(errno);
    return batch.refused() ? RefusedStatus : 0;
}

int RunAmount(std::string_view text, bool withTax, std::FILE* out, const KindOptions* kind)
{
    std::u16string decoded;
    DecodeUtf8(text, decoded);
    if (decoded.size() > MaximumAmountTextLength) {
        Report(TooLongAmountMessage());
        return RefusedStatus;
    }
    std::string kindLines;
    if (std::string error; kind && !AppendKindAmount(decoded, *kind, kindLines, error)) {
        Report(error);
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
    output += kindLines;
    for (std::size_t i = 0; i < FigureCount && !kind; ++i)
        line(FigureHeading(FigureTable[i].Key), calculation.Texts[i].view(), FigureUnitWord);
    if (!Write(out, output) || std::fflush(out) != 0)
        return WriteError(errno);
    return 0;
}
