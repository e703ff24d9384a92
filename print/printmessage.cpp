// The helper's messages to the window, written and read in one place.
#include "print/printjob.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace printjob {
namespace {

// Each row pairs an enum value with its word in a line, and NameOf and Named search the same rows,
// so writing and reading agree. N must equal the number of rows: a larger N would leave rows with
// an empty name, which Named would match to an empty field.
template<typename Enum, std::size_t N>
using Names = std::array<std::pair<Enum, std::string_view>, N>;

constexpr Names<Stage, 5> StageNames{{
    {Stage::Connect, "connect"},
    {Stage::Find, "find"},
    {Stage::Create, "create"},
    {Stage::Send, "send"},
    {Stage::Finish, "finish"},
}};

constexpr Names<Outcome, 13> OutcomeNames{{
    {Outcome::Printing, "printing"},
    {Outcome::Held, "held"},
    {Outcome::Failed, "failed"},
    {Outcome::Unknown, "unknown"},
    {Outcome::Silent, "silent"},
    {Outcome::Unreachable, "unreachable"},
    {Outcome::NoPrinter, "no-printer"},
    {Outcome::NoDefault, "no-default"},
    {Outcome::Gone, "gone"},
    {Outcome::Lost, "lost"},
    {Outcome::NotStored, "not-stored"},
    {Outcome::Refused, "refused"},
    {Outcome::NoLibrary, "no-library"},
}};

// A value without a row gives an empty text; Named finds no row for that, so Decode turns the line
// down.
template<typename Enum, std::size_t N>
std::string_view NameOf(const Names<Enum, N>& names, Enum value)
{
    for (const auto& [named, name] : names)
        if (named == value)
            return name;
    return {};
}

template<typename Enum, std::size_t N>
std::optional<Enum> Named(const Names<Enum, N>& names, std::string_view name)
{
    for (const auto& [named, known] : names)
        if (known == name)
            return named;
    return std::nullopt;
}

// The kinds of line, their first field.
constexpr std::string_view StageKind = "stage", PrinterKind = "printer", ResultKind = "result";

// Tabs part the fields and a line break ends the message, so either one inside a free text would
// change how the line is split.
std::string Field(std::string_view text)
{
    std::string field(text);
    for (char& c : field)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return field;
}

std::string Join(const std::vector<std::string>& fields)
{
    std::string line;
    // A tab goes in only once the line has text, so the first field must not be empty. Later empty
    // fields keep their tab: a result without printer and server text still splits into six
    // fields.
    for (const std::string& field : fields)
        line += line.empty() ? field : '\t' + field;
    return line;
}

// The whole text must be a number that fits an int: "-1" gives -1, while "", "12x" and an
// overflowing number give nothing.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The fields are views into the line and must not outlive it. Even an empty line gives one empty
// field, so Decode may call front() at once.
std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // For "stage", a tab and "find", the tab is at 5: the first field takes 5 characters from
        // 0, the next search starts at 6, and npos as the length takes the rest.
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// std::visit needs an overload for each alternative of Message. The order and number of fields
// joined here must match the indices and sizes Decode checks.
struct Encoder {
    std::string operator()(const StageMessage& message) const
    {
        return Join({std::string(StageKind), std::string(NameOf(StageNames, message.Begun))});
    }
    std::string operator()(const PrinterMessage& message) const
    {
        const Paper& paper = message.Sheet;
        return Join({std::string(PrinterKind), message.Paused ? "1" : "0", std::to_string(paper.Width),
                     std::to_string(paper.Height), std::to_string(paper.Left), std::to_string(paper.Top),
                     std::to_string(paper.Right), std::to_string(paper.Bottom), Field(message.Name)});
    }
    std::string operator()(const ResultMessage& message) const
    {
        return Join({std::string(ResultKind), std::string(NameOf(OutcomeNames, message.Kind)),
                     std::string(NameOf(StageNames, message.EndedAt)), std::to_string(message.Status),
                     Field(message.Printer), Field(message.ServerText)});
    }
};

} // namespace

// The count is tested first, so argv[1] exists when it is compared.
bool IsHelperCall(int argc, char** argv) { return argc == 2 && std::strcmp(argv[1], HelperSwitch) == 0; }

std::string Encode(const Message& message) { return std::visit(Encoder{}, message); }

// The line must come without its line break, which would otherwise stay in the last field and
// spoil a stage's name. Texts are copied into the message, so it does not depend on the line
// afterwards.
std::optional<Message> Decode(std::string_view line)
{
    const std::vector<std::string_view> fields = Split(line);
    const std::string_view kind = fields.front();
    if (kind == StageKind && fields.size() == 2) {
        if (const std::optional<Stage> stage = Named(StageNames, fields[1]))
            return StageMessage{*stage};
        return std::nullopt;
    }
    if (kind == PrinterKind && fields.size() == 9) {
        int numbers[6];
        for (int i = 0; i < 6; ++i) {
            // The six measures follow the kind and the paused flag: fields 2 to 7.
            const std::optional<int> number = Number(fields[std::size_t(i) + 2]);
            if (!number)
                return std::nullopt;
            numbers[i] = *number;
        }
        PrinterMessage printer;
        printer.Paused = fields[1] == "1";
        // Filled by position, in the order Paper declares its members.
        printer.Sheet = {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
        printer.Name = fields[8];
        return printer;
    }
    if (kind == ResultKind && fields.size() == 6) {
        const std::optional<Outcome> outcome = Named(OutcomeNames, fields[1]);
        const std::optional<Stage> stage = Named(StageNames, fields[2]);
        const std::optional<int> status = Number(fields[3]);
        if (!outcome || !stage || !status)
            return std::nullopt;
        return ResultMessage{*outcome, *stage, *status, std::string(fields[4]), std::string(fields[5])};
    }
    return std::nullopt;
}

} // namespace printjob
