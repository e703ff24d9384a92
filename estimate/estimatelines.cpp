/*
 * Lays an estimate out as a list of lines and writes that list as tab-separated text or as an HTML
 * table. EstimateLines alone decides which lines there are and their order; both writers only walk
 * them. The figures passed in must come from ComputeEstimate on the same estimate, because the
 * steps of each fee are worked out again from the estimate and set beside those figures.
 */
#include "estimate/estimatelines.h"

#include "words/estimatewords.h"
#include "words/kindwords.h"

using namespace Qt::StringLiterals;

QString Words(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString KindName(MatterKind kind) { return Words(KindWords(kind).Name); }

QString FeeErrorText(const YenFeeError& error) { return Words(YenFeeProblemText(error.problem())); }

QStringList KindNotes(const Estimate& estimate)
{
    QStringList notes;
    for (const MatterNote note : YenFeeNotes(FeeRequest(estimate)))
        notes << Words(MatterNoteText(note));
    return notes;
}

namespace {
// The core's own steps of the fee up to its rounding; tax and withholding
// have lines of their own.
QString FeeBasis(const YenFeeRequest& request, const YenFees& fees, bool successFee)
{
    QStringList steps;
    // Stops at the first tax step and drops whatever follows it; if no line starts with the
    // prefix, all the steps stay.
    for (const QString& line : Words(YenFeeBreakdown(request, fees, successFee)).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(Words(TaxStepPrefix)))
            break;
        steps << line;
    }
    return steps.join(u'\n');
}

void AddFee(std::vector<EstimateLine>& lines, const Estimate& estimate, const YenFees& fees, bool successFee)
{
    const YenFee& fee = successFee ? fees.SuccessFee : fees.Retainer;
    QString basis = FeeBasis(FeeRequest(estimate), fees, successFee);
    // The success fee rests on a result not yet known, so its basis opens with the benefit
    // assumed.
    if (successFee)
        basis = Words(AssumedResultText(fees.Benefit)) + u'\n' + basis;
    lines.push_back({EstimateLine::Fee, Words(successFee ? SuccessFeeWord : RetainerWord), basis, fee.BeforeTax});
    if (estimate.WithTax)
        lines.push_back({EstimateLine::Step, Words(TaxLineWord), {}, fee.Tax});
    // Negated because it is taken off: a withholding of 10,210 yen is listed as -10,210.
    if (estimate.Withholding)
        lines.push_back({EstimateLine::Step, Words(WithholdingLineWord), {}, -fee.Withholding});
}
} // namespace

std::vector<EstimateLine> EstimateLines(const Estimate& estimate, const EstimateFigures& figures)
{
    std::vector<EstimateLine> lines;
    AddFee(lines, estimate, figures.Fees, false);
    // Costs stand between the retainer and the engagement total because AtEngagement includes
    // them. A row is called taxable under the same condition ComputeEstimate uses to tax it.
    for (const CostRow& row : estimate.Costs)
        lines.push_back({EstimateLine::Cost, row.Label,
                         Words(row.Taxable && estimate.WithTax ? TaxableWord : NotTaxableWord), row.Yen});
    // Left out when no row is taxed, or when the tax on each comes to less than one yen.
    if (figures.CostsTax != 0)
        lines.push_back({EstimateLine::Step, Words(CostTaxLineWord), {}, figures.CostsTax});
    lines.push_back({EstimateLine::Total, Words(AtEngagementWord), {}, figures.AtEngagement});
    AddFee(lines, estimate, figures.Fees, true);
    lines.push_back({EstimateLine::Total, Words(AtEndWord), {}, figures.AtEnd});
    return lines;
}

QString EstimateTableText(const std::vector<EstimateLine>& lines)
{
    QStringList rows{Words(ItemHeading) + u'\t' + Words(BasisHeading) + u'\t' + Words(AmountColumnHeading)};
    for (const EstimateLine& line : lines) {
        QString basis = line.Basis;
        // A line break inside a cell would start a new row where the text is pasted.
        basis.replace(u'\n', u' ');
        rows.append(line.Item + u'\t' + basis + u'\t' + Words(SignedYenText(line.Yen)));
    }
    return rows.join(u"\r\n"_s);
}

QString EstimateTableHtml(const std::vector<EstimateLine>& lines)
{
    QString html = u"<table><tr><th>"_s + Words(ItemHeading) + u"</th><th>"_s + Words(BasisHeading) + u"</th><th>"_s
                   + Words(AmountColumnHeading) + u"</th></tr>"_s;
    for (const EstimateLine& line : lines) {
        const bool total = line.Role == EstimateLine::Total;
        const QString cell = total ? u"th"_s : u"td"_s;
        // Escaping comes before the line breaks are replaced; the other way round the br tags
        // would be escaped and shown as text. In a total row only the item is a heading cell.
        html += u"<tr><"_s + cell + u'>' + line.Item.toHtmlEscaped() + u"</"_s + cell + u"><td>"_s
                + line.Basis.toHtmlEscaped().replace(u'\n', u"<br>"_s) + u"</td><td align=\"right\">"_s
                + Words(SignedYenText(line.Yen)).toHtmlEscaped() + u"</td></tr>"_s;
    }
    return html + u"</table>"_s;
}
