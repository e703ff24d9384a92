/*
 * Turns the program's arguments into one action and an exit status, or into no status when the
 * window is to open. Parse collects the arguments into an Options, then checks how they combine,
 * ending with ReadKindOptions, and the first problem becomes a message that UsageError prints with
 * the usage. Only an accepted Options reaches HandleCommandLine's choice between help, version,
 * one amount, a batch and the window. The conversions after Parse therefore lean on its checks and
 * do not repeat them, so a check removed there must be made up for here.
 */
#include "cli/commandline.h"

#include "cli/batch.h"
#include "cli/kinds.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// FullUsage joins this, the list of kinds and UsageEnd. The text holds bare percent signs ("10
// %"), so it must never be passed as a printf format.
constexpr std::string_view Usage = R"(Usage: feecalc [--help | --version]
       feecalc --amount TEXT [--tax]
       feecalc --batch FILE [--tax] [--column N|NAME] [--header | --no-header]
                    [--encoding E] [--output-encoding E] [--bom] [--zero-for-text]
       feecalc (--amount TEXT | --batch FILE ... | --unassessable)
               --kind KIND [--tax] [--no-reduction] [--no-minimum]
               [--yen [--percent P] [--withholding] [--rounding R]]
       feecalc --estimate FILE.feeestimate --pdf OUT.pdf
Attorneys' fee calculator of the former fee standard, article 16.
With no options, opens the calculator window.

Options:
  -h, --help     Show this help and exit.
  -v, --version  Show the program's version and exit.
  --amount TEXT  Calculate one amount in yen, read as the window reads it,
                 and print it as read and the six figures in 万円, one a
                 line, with the window's headings. Needs no display.
  --batch FILE   Calculate each record of FILE ("-" for standard input), CSV
                 as spreadsheets write it, and write CSV (RFC 4180, CRLF) to
                 standard output: a header, then one row per record, in
                 order: the input's own cells, the amount as read, tax 0 or
                 1, the six figures, an error text. A refused record keeps
                 its row, with empty figures. From a pipe, each row is
                 written as soon as its line is read. Needs no display.
  --estimate FILE --pdf OUT.pdf
                 Write the fee estimate (報酬見積書) of FILE, a .feeestimate
                 file saved by the window (docs/ESTIMATE.md), as a PDF to
                 OUT.pdf. Needs no display.
  --tax          With --amount or --batch: add 10 % consumption tax.
  --column N|NAME
                 The column of the amounts: its number from 1, or its cell
                 in the header. Without it, a file is one amount a line
                 ("3,000,000" is one amount) unless line 1 has a cell with
                 no number; then the one column, or the one whose header
                 names an amount (金額, 経済的利益, 請求額, ...), is taken.
  --header, --no-header
                 Whether line 1 is a header. Without either, it is when its
                 amount cell holds no number and a later one's does, or when
                 the column was found by its header.
  --encoding E   The input's encoding: utf-8 or cp932 (Shift_JIS). Without
                 it, UTF-8 unless the first bytes beyond ASCII are CP932; a
                 UTF-8 or UTF-16 byte order mark decides it.
  --output-encoding E
                 utf-8 (the default) or cp932, for older Excel.
  --bom          Begin UTF-8 output with a byte order mark, which Microsoft
                 Excel needs to read it as UTF-8.
  --zero-for-text
                 Read an amount cell with no number (empty, "abc") as 0, as
                 the window does, instead of refusing it.
  --kind KIND    With --amount or --batch: the fees of that kind of matter
                 (below), in whole yen: the amount must be whole yen, from 0
                 to 10^15. The six figures at 100 %, 70 % and 130 %, in 万円,
                 the kind's reduction and retainer minimum applied; the
                 batch's CSV gets a column for the kind after the amount.
  --no-reduction With --kind mediation: the fees not reduced to 2/3.
  --no-minimum   With --kind: the retainer's minimum lowered (a benefit
                 below 1,250,000 yen), as a note says.
  --unassessable With --kind, instead of --amount: an economic benefit that
                 cannot be assessed, taken as 8,000,000 yen.
  --yen          With --kind: each fee in yen at the percentage: before
                 tax, tax, withholding and the amount to be paid; with
                 --amount, then each step of the breakdown and the notes.
  --percent P    With --yen: the percentage of each fee, 70 to 130
                 (100 unless given).
  --withholding  With --yen: income tax withheld by a company client.
  --rounding R   With --yen: the fee before tax rounded once to the yen,
                 down (the default), nearest (half up) or up; tax and
                 withholding always drop their fractions.
)";

// After the kinds, from words/.
constexpr std::string_view UsageEnd = R"(

Figures are written whole, never rounded to fit, with a full stop for the
decimal point whatever the locale. An echoed cell that a spreadsheet would
take for a formula (=, +, -, @ first, and not a number) gets an apostrophe.

Examples:
  feecalc --amount 8000000 --tax
  feecalc --batch claims.txt --bom > fees.csv
  feecalc --amount 5000000 --kind mediation --tax --withholding --yen
  feecalc --batch 案件一覧.csv --column 経済的利益 > 報酬.csv
      (an Excel file in Shift_JIS with the header 番号,依頼者,経済的利益)

Exit status: 0 done; 1 an amount or a record was refused (each said on
standard error with its line number); 2 a wrong command line, an amount
column not found, or a file that could not be read or written; 3 no display
for the window (neither DISPLAY nor WAYLAND_DISPLAY is set).
)";

// The command line as given, before conversion. A null pointer means the option was absent. The
// pointers lead into argv and own nothing, so an Options must not outlive argv.
struct Options {
    bool help = false;
    bool version = false;
    bool tax = false;
    bool bom = false;
    // Kept apart from noHeader because there are three cases: header, no header, and neither,
    // which leaves the decision to the batch. Parse refuses both together.
    bool header = false;
    bool noHeader = false;
    bool zeroForText = false;
    const char* amount = nullptr;
    const char* batch = nullptr;
    const char* column = nullptr;
    const char* encoding = nullptr;
    const char* outputEncoding = nullptr;
    bool noReduction = false;
    bool noMinimum = false;
    bool unassessable = false;
    bool yen = false;
    bool withholding = false;
    const char* kind = nullptr;
    const char* percent = nullptr;
    const char* rounding = nullptr;
    // Filled by ReadKindOptions, and meaningful only while kind is not null. Its address is handed
    // to the amount and batch runs, so the Options must stay in place until they return.
    KindOptions kindOptions;
};

std::string FullUsage() { return std::string(Usage) + "\n" + KindsHelp() + std::string(UsageEnd); }

// A value that is empty or is itself an option ("--amount --tax", from a
// script whose variable was empty) is no value; "-500000" and "-" are.
bool IsValue(std::string_view value)
{
    if (value.empty())
        return false;
    // A lone "-" has to pass here, as it names standard input for --batch.
    if (value.size() < 2 || value[0] != '-')
        return true;
    const char next = value[1];
    // Only a second dash or an ASCII letter marks an option, so "-500000" and "-.5" are values
    // while "-x" is not. A file named "-list.csv" is refused as well, but "./-list.csv" is
    // accepted.
    return !(next == '-' || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'));
}

// Returns nothing for an unknown name. With input true, "auto" is accepted too; for output it is
// unknown, since there is nothing to detect an encoding from.
std::optional<TextEncoding> ParseEncoding(std::string_view name, bool input)
{
    std::string lower;
    // Folds ASCII letters by hand, so the locale has no say: "UTF-8" and "Shift_JIS" match the
    // lower-case names below.
    for (char c : name)
        lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "utf-8" || lower == "utf8")
        return TextEncoding::Utf8;
    if (lower == "cp932" || lower == "shift_jis" || lower == "sjis" || lower == "windows-31j")
        return TextEncoding::Cp932;
    if (input && lower == "auto")
        return TextEncoding::Detect;
    return std::nullopt;
}

// Prints the message, a blank line and the whole usage on standard error, leaving standard output
// empty for a script that reads it. The result is the exit status, to be returned as it is.
int UsageError(const std::string& message)
{
    const std::string usage = FullUsage();
    std::fprintf(stderr, "feecalc: %s\n\n%s", message.c_str(), usage.c_str());
    return UsageStatus;
}

int Print(std::string_view text)
{
    // The flush belongs to the check: a short text may sit in the buffer after a successful
    // fwrite, and a full disk shows only when it is written out.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "feecalc: cannot write to standard output: %s\n", std::strerror(errno));
        return UsageStatus;
    }
    return 0;
}

// The kind's options, each needing the one it refines.
std::optional<std::string> ReadKindOptions(Options& options)
{
    // Checked in this order, so "--yen --no-minimum" without a kind is reported for --no-minimum,
    // whatever the order on the command line.
    const std::pair<bool, std::string_view> needsKind[] = {
        {options.noReduction, "--no-reduction"},
        {options.noMinimum, "--no-minimum"},
        {options.unassessable, "--unassessable"},
        {options.yen, "--yen"},
    };
    for (const auto& [given, name] : needsKind)
        if (given && !options.kind)
            return "Option '" + std::string(name) + "' needs '--kind'.";
    // --yen has already been found to need --kind, so these three options need a kind through it.
    if (options.withholding && !options.yen)
        return "Option '--withholding' needs '--yen'.";
    if (options.rounding && !options.yen)
        return "Option '--rounding' needs '--yen'.";
    if (options.percent && !options.yen)
        return "Option '--percent' needs '--yen'.";
    // Without a kind there is nothing to convert, and kindOptions keeps its defaults.
    if (!options.kind)
        return std::nullopt;
    if (options.unassessable && (options.amount || options.batch))
        return "Option '--unassessable' cannot be used with '--amount' or '--batch'.";
    // Together with the check above and Parse's refusal of --amount with --batch, this leaves
    // exactly one source for the amount when a kind is given.
    if (!options.amount && !options.batch && !options.unassessable)
        return "Option '--kind' needs '--amount', '--batch' or '--unassessable'.";

    KindOptions& kind = options.kindOptions;
    // The first reader to fail stops the others, so the message is about the earliest problem:
    // kind, then percentage, then rounding.
    std::optional<std::string> error = ReadKind(options.kind, kind);
    if (!error && options.percent)
        error = ReadPercent(options.percent, kind);
    if (!error && options.rounding)
        error = ReadRounding(options.rounding, kind);
    if (error)
        return error;
    // Has to follow ReadKind, because the rule is looked up by the kind just read.
    if (options.noReduction && !KindRule(kind.Request.Kind).Reduction)
        return "The kind '" + std::string(options.kind) + "' has no reduction.";
    // The options say "no" and the request says "yes", hence the negation. Without --no-reduction
    // this is true even for a kind whose rule has no reduction.
    kind.Request.Reduction = !options.noReduction;
    kind.Request.Minimum = !options.noMinimum;
    kind.Request.Unassessable = options.unassessable;
    kind.Request.WithTax = options.tax;
    kind.Request.Withholding = options.withholding;
    kind.Yen = options.yen;
    return std::nullopt;
}

// Options as long words after one dash or two ("-help" is --help, not
// -h -e -l -p), with a value after "=" or in the next argument.
std::optional<std::string> Parse(int argc, char* argv[], Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.size() < 2 || argument[0] != '-' || argument == "--")
            return "Unexpected argument '" + std::string(argument) + "'.";
        // One dash or two are equal from here on. "---tax" leaves the name "-tax", which is
        // unknown.
        const std::string_view dashes = argument.substr(0, argument[1] == '-' ? 2 : 1);
        std::string_view name = argument.substr(dashes.size());
        // Tells "--amount=" (a value that is present but empty) from "--amount" (none yet). The
        // first is refused as missing and does not take the next argument instead.
        std::optional<std::string_view> inlineValue;
        // Splits at the first equals sign only, so "--column=a=b" asks for the column "a=b".
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // The option as typed, with its own dashes but without the value, for the messages.
        const std::string shown = std::string(dashes) + std::string(name);

        // The chain below sets exactly one of these two pointers or returns, so a null flag
        // afterwards means that value can be dereferenced.
        bool* flag = nullptr;
        const char** value = nullptr;
        if (name == "h" || name == "help")
            flag = &options.help;
        else if (name == "v" || name == "version")
            flag = &options.version;
        else if (name == "tax")
            flag = &options.tax;
        else if (name == "bom")
            flag = &options.bom;
        else if (name == "header")
            flag = &options.header;
        else if (name == "no-header")
            flag = &options.noHeader;
        else if (name == "zero-for-text")
            flag = &options.zeroForText;
        else if (name == "column")
            value = &options.column;
        else if (name == "encoding")
            value = &options.encoding;
        else if (name == "output-encoding")
            value = &options.outputEncoding;
        else if (name == "amount")
            value = &options.amount;
        else if (name == "batch")
            value = &options.batch;
        else if (name == "kind")
            value = &options.kind;
        else if (name == "percent")
            value = &options.percent;
        else if (name == "rounding")
            value = &options.rounding;
        else if (name == "no-reduction")
            flag = &options.noReduction;
        else if (name == "no-minimum")
            flag = &options.noMinimum;
        else if (name == "unassessable")
            flag = &options.unassessable;
        else if (name == "yen")
            flag = &options.yen;
        else if (name == "withholding")
            flag = &options.withholding;
        else
            return "Unknown option '" + std::string(name) + "'.";

        if (flag) {
            // "--tax=0" is an error; ignoring the value would switch the tax on.
            if (inlineValue)
                return "Unexpected value after '" + shown + "'.";
            *flag = true;
            continue;
        }
        // The field itself records that the option was given. Repeating a flag changes nothing,
        // but a second value would silently replace the first.
        if (*value)
            return "Option '" + shown + "' given twice.";
        // The value is the tail of the argument, so it can be pointed to in argv, null terminator
        // included: "--amount=500" has 12 characters, the value 3, and the pointer starts at
        // offset 9.
        if (inlineValue && IsValue(*inlineValue)) {
            *value = argv[i] + (argument.size() - inlineValue->size());
        } else if (!inlineValue && i + 1 < argc && IsValue(argv[i + 1])) {
            *value = argv[++i]; // taken whole, so that "--amount -500000" works
        } else {
            return "Missing value after '" + shown + "'.";
        }
    }
    // Combinations are checked only after the loop, since options may come in any order.
    if (options.amount && options.batch)
        return "Options '--amount' and '--batch' cannot be used together.";
    // --unassessable passes here because it stands in for an amount; ReadKindOptions still demands
    // a kind for it.
    if (options.tax && !options.amount && !options.batch && !options.unassessable)
        return "Option '--tax' needs '--amount' or '--batch'.";
    // The value options are compared with nullptr so that each pair has the same type, which the
    // braced list needs in order to compile.
    for (const auto& [given, name] :
         {std::pair{options.bom, "--bom"}, std::pair{options.header, "--header"},
          std::pair{options.noHeader, "--no-header"}, std::pair{options.zeroForText, "--zero-for-text"},
          std::pair{options.column != nullptr, "--column"}, std::pair{options.encoding != nullptr, "--encoding"},
          std::pair{options.outputEncoding != nullptr, "--output-encoding"}}) {
        if (given && !options.batch)
            return "Option '" + std::string(name) + "' needs '--batch'.";
    }
    if (options.header && options.noHeader)
        return "Options '--header' and '--no-header' cannot be used together.";
    // Parsed here only for the verdict. ToBatchOptions parses the name again and dereferences the
    // result unchecked.
    if (options.encoding && !ParseEncoding(options.encoding, true))
        return "Unknown encoding '" + std::string(options.encoding) + "' (utf-8 or cp932).";
    if (options.outputEncoding && !ParseEncoding(options.outputEncoding, false))
        return "Unknown encoding '" + std::string(options.outputEncoding) + "' (utf-8 or cp932).";
    // The dereference relies on the check just above. Without --output-encoding the output is
    // UTF-8 and --bom is fine.
    if (options.bom && options.outputEncoding && *ParseEncoding(options.outputEncoding, false) == TextEncoding::Cp932)
        return "Option '--bom' is for UTF-8, not '--output-encoding cp932'.";
    return ReadKindOptions(options);
}

// A variable set to the empty string counts as not set.
bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// Expects options that Parse has accepted. The result points into them when a kind is given, so it
// must not be used after they are gone.
BatchOptions ToBatchOptions(const Options& options)
{
    BatchOptions batch;
    batch.WithTax = options.tax;
    batch.ByteOrderMark = options.bom;
    // Guarded because a std::string cannot be made from a null pointer.
    if (options.column)
        batch.Column = options.column;
    // With either option given, header alone carries the answer: true for --header, false for
    // --no-header. With neither, Header stays unset.
    if (options.header || options.noHeader)
        batch.Header = options.header;
    if (options.encoding)
        batch.InputEncoding = *ParseEncoding(options.encoding, true);
    batch.Cp932Output = options.outputEncoding && *ParseEncoding(options.outputEncoding, false) == TextEncoding::Cp932;
    batch.ZeroForText = options.zeroForText;
    batch.Kind = options.kind ? &options.kindOptions : nullptr;
    return batch;
}

int RunBatchOn(const char* file, const BatchOptions& options)
{
    // Standard input is not opened here and so not closed either; below, the file is closed by the
    // function that opened it.
    if (std::string_view(file) == "-")
        return RunBatch(stdin, "standard input", stdout, stderr, options);
    // Binary mode hands over the bytes untranslated, as the decoding of the input needs them.
    std::FILE* in = std::fopen(file, "rb");
    if (!in) {
        std::fprintf(stderr, "feecalc: cannot read %s: %s\n", file, std::strerror(errno));
        return UsageStatus;
    }
    const int status = RunBatch(in, file, stdout, stderr, options);
    std::fclose(in);
    return status;
}

} // namespace

// Returns the exit status when the command line has been dealt with or refused, and nothing when
// the window should open.
std::optional<int> HandleCommandLine(int argc, char* argv[])
{
    Options options;
    if (const std::optional<std::string> error = Parse(argc, argv, options))
        return UsageError(*error);
    // Reached only after Parse succeeded: "--help --bom" is a usage error, while "--help --amount
    // 5" prints the help and calculates nothing.
    if (options.help)
        return Print(FullUsage());
    // The literals are joined at compile time, so FEECALC_VERSION must be a string literal.
    if (options.version)
        return Print("feecalc " FEECALC_VERSION "\n");
    const KindOptions* kind = options.kind ? &options.kindOptions : nullptr;
    if (options.amount)
        return RunAmount(options.amount, options.tax, stdout, kind);
    // The temporary string lives until RunAmount returns, which is long enough for the view it
    // receives.
    if (options.unassessable) // the benefit it is taken as, written as the amount
        return RunAmount(std::to_string(UnassessableBenefitYen), options.tax, stdout, kind);
    if (options.batch)
        return RunBatchOn(options.batch, ToBatchOptions(options));

    // Without a display the toolkit would abort with a message of its own.
    // A platform chosen by name (offscreen, say) may need none.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fputs("feecalc: no display for the window: neither DISPLAY nor WAYLAND_DISPLAY is set"
                   " (--amount and --batch need none)\n",
                   stderr);
        return NoDisplayStatus;
    }
    return std::nullopt;
}
