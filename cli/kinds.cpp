/*
 * Reads the option values of one kind of matter into KindOptions and writes its fees, either as
 * report lines for one amount or as CSV fields for a batch row. Both ways copy the request out of
 * the options, put the amount in and let the core compute; a YenFeeError it throws becomes the
 * text of a refusal. options.Yen chooses between the six figures and the columns of YenFeeColumns.
 * The CSV header, the row and the refused row each make that choice themselves, so a column added
 * to one must be added to all three.
 */
#include "cli/kinds.h"

#include "calc/figuretable.h"
#include "words/amountwords.h"
#include "words/kindwords.h"
#include "words/words.h"

#include <charconv>

namespace {

// The six figures of the window, for a kind: the standard, the lowest and
// the highest percentage of each fee.
constexpr std::array<int, 3> FigurePercents{100, LowestPercent, HighestPercent};
// Each percentage gives a retainer and a success fee, 2 * 3 = 6 figures; SixFigures and the empty
// fields of a refused row both count on it.
static_assert(FigureCount == 2 * FigurePercents.size());

constexpr std::string_view RowEnd = "\r\n";

constexpr const auto& RoundingOptions = RoundingKeywords;

// Works for any table whose rows have an Option, so an error text names just the words its reader
// looks up.
template<typename Row, std::size_t Count>
std::string OptionList(const std::array<Row, Count>& rows)
{
    std::string list;
    for (const Row& row : rows)
        list += std::string(list.empty() ? "" : ", ") + std::string(row.Option);
    return list;
}

// Works on a copy, so the options serve every row of a batch unchanged. An amount that cannot be
// read keeps its reason in Amount.Refused, which RefusalText quotes later.
YenFeeRequest WithAmount(const KindOptions& options, std::u16string_view amount)
{
    YenFeeRequest request = options.Request;
    request.Amount = ReadAmount(amount);
    return request;
}

// What the user is told of a refused request: a refused amount quoted.
std::string RefusalText(const YenFeeError& refusal, const YenFeeRequest& request)
{
    if (refusal.problem() == YenFeeProblem::Unreadable && request.Amount.Refused)
        return AmountRefusalMessage(*request.Amount.Refused);
    return YenFeeProblemText(refusal.problem());
}

// Each figure of the six for the kind, in yen with tax where asked.
std::array<std::int64_t, 6> SixFigures(const YenFeeRequest& request)
{
    // Retainers fill the first half and success fees the second: the lowest percentage, i = 1,
    // goes to figures[1] and figures[4]. FigureTable's headings are paired with these by index, so
    // its order must be the same.
    std::array<std::int64_t, 6> figures{};
    for (std::size_t i = 0; i < FigurePercents.size(); ++i) {
        YenFeeRequest at = request;
        // Overwrites the percentages of the options, so the value ReadPercent stored shows only in
        // the yen fees.
        at.RetainerPercent = at.SuccessFeePercent = FigurePercents[i];
        const YenFees fees = CalculateYenFees(at);
        figures[i] = fees.Retainer.BeforeTax + fees.Retainer.Tax;
        figures[i + FigurePercents.size()] = fees.SuccessFee.BeforeTax + fees.SuccessFee.Tax;
    }
    return figures;
}

} // namespace

std::optional<std::string> ReadKind(std::string_view value, KindOptions& options)
{
    const std::optional<MatterKind> kind = KindByOption(value);
    if (!kind)
        return "Unknown kind '" + std::string(value) + "': one of " + OptionList(MatterKindNames) + ".";
    options.Request.Kind = *kind;
    return std::nullopt;
}

// One percentage sets both fees. The options are written only after all checks pass, so a refused
// value leaves them as they were.
std::optional<std::string> ReadPercent(std::string_view value, KindOptions& options)
{
    // Drops one percent sign at most: "100%" is read as 100, but "100%%" leaves "100%", where the
    // number ends before the text does and the value is refused.
    if (value.ends_with('%'))
        value.remove_suffix(1);
    int percent = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), percent);
    // The end check refuses trailing text such as the ".5" of "100.5"; an empty value or a leading
    // "+" already fails in from_chars.
    if (error != std::errc() || end != value.data() + value.size() || percent < LowestPercent
        || percent > HighestPercent)
        return "The percentage '" + std::string(value) + "' is not a whole number from " + std::to_string(LowestPercent)
               + " to " + std::to_string(HighestPercent) + ".";
    options.Request.RetainerPercent = options.Request.SuccessFeePercent = percent;
    return std::nullopt;
}

std::optional<std::string> ReadRounding(std::string_view value, KindOptions& options)
{
    for (const RoundingKeyword& rounding : RoundingOptions)
        if (rounding.Option == value) {
            options.Request.Rounding = rounding.Rounding;
            return std::nullopt;
        }
    return "Unknown rounding '" + std::string(value) + "': one of " + OptionList(RoundingOptions) + ".";
}

std::string KindsHelp()
{
    std::string help = "Kinds of matter (--kind):\n";
    for (const MatterKindWords& kind : MatterKindNames) {
        constexpr std::size_t Column = 12;
        const std::string option(kind.Option);
        // Pads to a column counted in bytes, which suits ASCII option words: one of 5 letters gets
        // 7 spaces, and one of 12 or more still gets a single space to part it from the name.
        help += "  " + option + std::string(option.size() < Column ? Column - option.size() : 1, ' ')
                + std::string(kind.Name) + "\n";
    }
    return help;
}

bool AppendKindAmount(std::u16string_view amount, const KindOptions& options, std::string& out, std::string& error)
{
    const YenFeeRequest request = WithAmount(options, amount);
    // Gathered apart from out, so a refusal thrown halfway leaves out untouched.
    std::string lines = std::string(KindHeading) + " " + std::string(KindWords(request.Kind).Name) + "\n";
    try {
        if (!options.Yen) {
            const std::array<std::int64_t, 6> figures = SixFigures(request);
            for (std::size_t i = 0; i < figures.size(); ++i)
                lines += std::string(FigureHeading(FigureTable[i].Key)) + " " + ManFigureText(figures[i]) + " "
                         + std::string(FigureUnitWord) + "\n";
        } else {
            const YenFees fees = CalculateYenFees(request);
            // Retainer columns first, then the success fee's. Each column row carries a pointer to
            // a member of YenFee, so one table gives both the heading and the figure read from
            // either fee.
            for (const bool successFee : {false, true})
                for (const YenFeeColumn& column : YenFeeColumns)
                    lines += YenFeeColumnHeading(successFee, column) + " "
                             + std::to_string((successFee ? fees.SuccessFee : fees.Retainer).*column.Figure) + " "
                             + std::string(YenWord) + "\n";
            lines += '\n';
            lines += BreakdownHeading;
            lines += '\n';
            lines += YenFeesReport(request, fees);
        }
    } catch (const YenFeeError& refusal) {
        error = RefusalText(refusal, request);
        return false;
    }
    out += lines;
    return true;
}

void AppendKindCsvHeader(std::string_view inputHeadings, const KindOptions& options, std::string& out)
{
    // Appended piece by piece: GCC 12 misreads "," + std::string at -O3 as
    // an overlapping copy.
    std::string unit = "（";
    // The unit closes with the comma, so each figure heading is followed by one and the error
    // heading can come last without a separator.
    unit += options.Yen ? YenWord : FigureUnitWord;
    unit += "）,";
    out.append(inputHeadings);
    for (const std::string_view piece : {std::string_view(","), AmountHeading, std::string_view("（"), YenWord,
                                         std::string_view("）,"), KindHeading, std::string_view(",消費税加算,")})
        out += piece;
    if (!options.Yen) {
        for (const FigureRow& figure : FigureTable)
            out += std::string(FigureHeading(figure.Key)) + unit;
    } else {
        // Withholding has a column only with yen, matching the extra flag KindFields writes.
        out += "源泉徴収,";
        for (const bool successFee : {false, true})
            for (const YenFeeColumn& column : YenFeeColumns)
                out += YenFeeColumnHeading(successFee, column) + unit;
    }
    out += "エラー";
    out += RowEnd;
}

namespace {

// The kind and its choices after the amount.
std::string KindFields(const KindOptions& options)
{
    // Starts with a comma because the amount field, filled or empty, stands just before it.
    std::string fields = ",";
    fields += KindWords(options.Request.Kind).Name;
    fields += options.Request.WithTax ? ",1" : ",0";
    if (options.Yen)
        fields += options.Request.Withholding ? ",1" : ",0";
    return fields;
}

} // namespace

std::string_view AppendKindFigures(const KindOptions& options, std::u16string_view amount, std::string& out)
{
    const YenFeeRequest request = WithAmount(options, amount);
    try {
        // Here each figure brings its comma in front, the reverse of the header; the comma added
        // after the last one opens the error field, left empty on success.
        std::string figures;
        if (!options.Yen) {
            for (const std::int64_t figure : SixFigures(request)) {
                figures += ',';
                figures += ManFigureText(figure);
            }
        } else {
            const YenFees fees = CalculateYenFees(request);
            for (const bool successFee : {false, true})
                for (const YenFeeColumn& column : YenFeeColumns) {
                    figures += ',';
                    figures += std::to_string((successFee ? fees.SuccessFee : fees.Retainer).*column.Figure);
                }
        }
        // The whole right side is computed before anything is appended, so a throw from BenefitYen
        // also leaves out as it was.
        out += std::to_string(BenefitYen(request)) + KindFields(options) + figures + ",";
        out += RowEnd;
        return {};
    } catch (const YenFeeError& refusal) {
        // Kept until the next refusal: the batch reports it at once.
        static std::string error;
        error = RefusalText(refusal, request);
        return error;
    }
}

void AppendKindRefusedFigures(const KindOptions& options, std::string& out)
{
    out += KindFields(options);
    // This comma opens the first figure and each further one closes a figure: for the six, 1 + 6
    // commas make six empty fields and leave the error field open for the caller.
    out += ',';
    out.append(options.Yen ? 2 * YenFeeColumns.size() : FigureCount, ',');
}
