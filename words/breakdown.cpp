/*
 * Tells a fee calculation as text: the steps of one figure, the results as tabbed lines or an HTML
 * table, and a full report. CalculateFees supplies the figures, and FigureTable gives their order
 * and headings. Computed values are formatted by FormatFigure first, and where they need grouping
 * that text is read back by ReadAmount, so DecimalText works on decimal digits and not on a
 * double. FigureBreakdown repeats the arithmetic itself to show each intermediate value, so it has
 * to stay in step with CalculateFees.
 */
#include "words/breakdown.h"

#include "calc/figuretable.h"
#include "calc/figuretext.h"
#include "words/words.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// The window's note "（但し、最低額は１０万円）" on the retainer, in the
// figures' unit.
constexpr double NotedMinimumRetainer = 10;

// Numbers wider than this are written in the exponent form.
constexpr std::int64_t WidestDigits = 30;

// The value is digits times ten to the exponent; no digits means zero, shown without a sign.
std::string DecimalText(bool negative, const std::string& digits, std::int64_t exponent)
{
    if (digits.empty())
        return "0";
    std::string text = negative ? "-" : "";
    // How many digits stand before the point: "2345" with exponent -2 has order 2 and gives 23.45.
    // Zero or less means the number starts after the point.
    const std::int64_t order = std::int64_t(digits.size()) + exponent;
    // Besides keeping the text short, this bounds the zeros added below: an exponent in the
    // thousands never becomes a string of that length.
    if (order > WidestDigits || -exponent > WidestDigits) {
        // The leading digits only: a mark says more follow.
        text += digits.front();
        if (digits.size() > 1)
            text += '.' + digits.substr(1, WidestDigits - 1) + (digits.size() > std::size_t(WidestDigits) ? "…" : "");
        // One digit stands before the point, so the power is one less than the order: "15" with
        // exponent 399 has order 401 and gives 1.5e+400. A one-digit power is padded, as in e+04.
        const std::int64_t power = order - 1;
        const std::string powerDigits = std::to_string(std::llabs(power));
        return text + (power < 0 ? "e-" : "e+") + (powerDigits.size() < 2 ? "0" : "") + powerDigits;
    }
    std::string integer;
    std::string fraction;
    if (exponent >= 0) {
        integer = digits + std::string(std::size_t(exponent), '0');
    } else if (order > 0) {
        integer = digits.substr(0, std::size_t(order));
        fraction = digits.substr(std::size_t(order));
    } else {
        integer = "0";
        // "5" with exponent -3 has order -2, so two zeros go in front: 0.005.
        fraction = std::string(std::size_t(-order), '0') + digits;
    }
    text += GroupedDigits(integer);
    if (!fraction.empty())
        text += '.' + fraction;
    return text;
}

// Figure texts are ASCII, so the reading of their characters is exact.
AmountReading ReadText(std::string_view text) { return ReadAmount(std::u16string(text.begin(), text.end())); }

// A value in yen as the breakdown shows it: the 15 digits of a figure text,
// grouped.
std::string Yen(double value)
{
    const AmountReading reading = ReadText(FormatFigure(value));
    return DecimalText(reading.Negative, reading.Digits, reading.Exponent) + std::string(YenWord);
}

// The multiplication can leave a binary remainder, as 0.07 * 100 does; the 15 digits of a figure
// text round it away and show 7%.
std::string Percent(double rate) { return FormatFigure(rate * 100) + "%"; }

std::string Figure(double figure) { return FormatFigure(figure) + std::string(FigureUnitWord); }

std::string TaxLine(bool withTax) { return withTax ? "消費税10%加算" : "消費税なし"; }

std::string AmountLine(const AmountReading& amount) { return "経済的利益 " + AmountText(amount) + "円"; }

} // namespace

std::string AmountText(const AmountReading& amount)
{
    return (amount.Approximate ? "約" : "") + DecimalText(amount.Negative, amount.Digits, amount.Exponent);
}

std::string BandText(double amount)
{
    static constexpr std::array<std::string_view, FeeSchedule.size()> Bands = {
        "300万円未満",
        "300万円以上3,000万円未満",
        "3,000万円以上3億円未満",
        "3億円以上",
    };
    // The band's index is its distance from the start of FeeSchedule, so SelectFeeBand has to
    // return a reference into that array, and the texts above have to keep its order. A band added
    // without a text would still compile and show as empty.
    return std::string(Bands[std::size_t(&SelectFeeBand(amount) - FeeSchedule.data())]);
}

std::string YenText(std::string_view figureText)
{
    constexpr int FigurePlaces = 4; // 10,000 yen to the unit
    const AmountReading figure = ReadText(figureText);
    // Only the exponent changes, so no digit is rounded: "23.999992" is 23999992 with exponent -6,
    // which becomes -2.
    return DecimalText(figure.Negative, figure.Digits, figure.Exponent + FigurePlaces);
}

std::string FigureBreakdown(double amount, bool withTax, std::size_t figure)
{
    const FigureRow& row = FigureTable.at(figure);
    const FeeFigures figures = CalculateFees(amount, withTax); // refuses what has no figures
    const FeeBand& band = SelectFeeBand(amount);
    const double rate = row.SuccessFee ? band.SuccessFeeRate : band.RetainerRate;
    const std::optional<double> addend = row.SuccessFee ? band.SuccessFeeAddend : band.RetainerAddend;

    // The steps of CalculateFees, each with its text.
    std::string steps = Yen(amount) + " × " + Percent(rate);
    // x is in yen up to the division by FigureUnit. Each step works on the unrounded double, not
    // on the text shown; merging or reordering steps could change the last digits.
    double x = amount * rate;
    if (addend) {
        steps += " + " + Yen(*addend);
        x = x + *addend;
    }
    if (row.RangeFactor) {
        // Without an addend the steps so far are one product and need no brackets; with one, the
        // factor applies to the whole sum.
        if (addend)
            steps = "(" + steps + ")";
        steps += " × " + Percent(*row.RangeFactor);
        x = x * *row.RangeFactor;
    }
    steps += " = " + Yen(x);
    x = x / FigureUnit;
    steps += " = " + Figure(x);
    // Tax comes after the change of unit, so its step is shown in 万円: 49万円 × 1.1 = 53.9万円.
    if (withTax) {
        x = x * TaxFactor;
        steps += " × " + FormatFigure(TaxFactor) + " (消費税10%) = " + Figure(x);
    }
    steps += " (" + BandText(amount) + ")";

    if (row.Key == FigureKey::StandardRetainer) {
        // The minimum is compared before tax: a retainer of 9.5万円 is 10.45万円 with tax and would
        // otherwise miss the note. Without tax the figures at hand already serve. The note only
        // adds a line; the steps keep the computed amount, and exactly 10万円 gets no note.
        const double withoutTax = withTax ? CalculateFees(amount, false).StandardRetainer : figures.StandardRetainer;
        if (withoutTax < NotedMinimumRetainer)
            steps += "\n但し、最低額は10万円（" + std::string(withTax ? "税抜の" : "") + "計算額" + Figure(withoutTax)
                     + "はこれを下回ります）";
    }
    return steps;
}

std::string ResultText(const AmountReading& amount, bool withTax)
{
    const FeeFigures figures = CalculateFees(amount.Amount, withTax);
    std::string text = AmountLine(amount) + '\t' + TaxLine(withTax);
    for (const FigureRow& row : FigureTable) {
        // The yen cell is derived from this same text, so the two cells agree digit for digit.
        const std::string figure = FormatFigure(figures.*row.Member);
        text += '\n' + std::string(FigureHeading(row.Key)) + '\t' + figure + '\t' + std::string(FigureUnitWord) + '\t'
                + YenText(figure);
    }
    return text;
}

std::string ResultHtml(const AmountReading& amount, bool withTax)
{
    // Only digits, signs, points, commas and fixed Japanese words go in:
    // nothing to escape.
    const FeeFigures figures = CalculateFees(amount.Amount, withTax);
    // The charset is declared because the words are UTF-8. The two cells of the first row span two
    // columns each, to match the four cells of a figure's row.
    std::string html = "<meta charset=\"utf-8\">\n<table>\n<tr><td colspan=\"2\">" + AmountLine(amount)
                       + "</td><td colspan=\"2\">" + TaxLine(withTax) + "</td></tr>\n";
    for (const FigureRow& row : FigureTable) {
        const std::string figure = FormatFigure(figures.*row.Member);
        html += "<tr><td>" + std::string(FigureHeading(row.Key)) + "</td><td align=\"right\">" + figure + "</td><td>"
                + std::string(FigureUnitWord) + "</td><td align=\"right\">" + YenText(figure) + "</td></tr>\n";
    }
    return html + "</table>\n";
}

std::string CalculationReport(std::string_view typed, const AmountReading& amount, bool withTax)
{
    // The typed text goes in unchanged. The amount as read is shown from its decimal digits, while
    // the band and the breakdowns use its double.
    std::string report = "入力された金額: " + std::string(typed) + "\n読み取った金額: " + AmountText(amount)
                         + "円\n段階: " + BandText(amount.Amount) + '\n' + TaxLine(withTax) + "\n";
    for (std::size_t i = 0; i < FigureCount; ++i)
        report += '\n' + std::string(FigureHeading(FigureTable[i].Key)) + ": "
                  + FigureBreakdown(amount.Amount, withTax, i);
    return report;
}
