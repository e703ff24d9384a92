#include "estimate/estimatelines.h"

#include "words/estimatewords.h"

using namespace Qt::StringLiterals;

QString Words(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString KindName(MatterKind kind)
{
    switch (kind) {
    case MatterKind::Litigation:
        return u"訴訟事件"_s;
    case MatterKind::Mediation:
        return u"調停事件・示談交渉事件"_s;
    case MatterKind::Contract:
        return u"契約締結交渉"_s;
    case MatterKind::Demand:
        return u"督促手続事件"_s;
    }
    return {};
}

namespace {
void AddFee(std::vector<EstimateLine>& lines, const Estimate& estimate, std::string_view name, const YenFee& fee,
            int percent, const QString& more)
{
    QString basis = Words(FeeBasisText(fee.Table, percent, fee.Reduced, fee.MinimumApplied, fee.BeforeTax));
    if (!more.isEmpty())
        basis += u'\n' + more;
    lines.push_back({EstimateLine::Fee, Words(name), basis, fee.BeforeTax});
    if (estimate.WithTax)
        lines.push_back({EstimateLine::Step, Words(TaxLineWord), {}, fee.Tax});
    if (estimate.Withholding)
        lines.push_back({EstimateLine::Step, Words(WithholdingLineWord), {}, -fee.Withholding});
}
} // namespace

std::vector<EstimateLine> EstimateLines(const Estimate& estimate, const EstimateFigures& figures)
{
    std::vector<EstimateLine> lines;
    AddFee(lines, estimate, RetainerWord, figures.Fees.Retainer, estimate.RetainerPercent, {});
    for (const CostRow& row : estimate.Costs)
        lines.push_back({EstimateLine::Cost, row.Label,
                         Words(row.Taxable && estimate.WithTax ? TaxableWord : NotTaxableWord), row.Yen});
    if (figures.CostsTax != 0)
        lines.push_back({EstimateLine::Step, Words(CostTaxLineWord), {}, figures.CostsTax});
    lines.push_back({EstimateLine::Total, Words(AtEngagementWord), {}, figures.AtEngagement});
    AddFee(lines, estimate, SuccessFeeWord, figures.Fees.SuccessFee, estimate.SuccessFeePercent,
           Words(AssumedResultText(figures.Fees.Benefit)));
    lines.push_back({EstimateLine::Total, Words(AtEndWord), {}, figures.AtEnd});
    return lines;
}

QString EstimateTableText(const std::vector<EstimateLine>& lines)
{
    QStringList rows{Words(ItemHeading) + u'\t' + Words(BasisHeading) + u'\t' + Words(AmountHeading)};
    for (const EstimateLine& line : lines) {
        QString basis = line.Basis;
        basis.replace(u'\n', u' ');
        rows.append(line.Item + u'\t' + basis + u'\t' + Words(YenText(line.Yen)));
    }
    return rows.join(u"\r\n"_s);
}

QString EstimateTableHtml(const std::vector<EstimateLine>& lines)
{
    QString html = u"<table><tr><th>"_s + Words(ItemHeading) + u"</th><th>"_s + Words(BasisHeading) + u"</th><th>"_s
                   + Words(AmountHeading) + u"</th></tr>"_s;
    for (const EstimateLine& line : lines) {
        const bool total = line.Role == EstimateLine::Total;
        const QString cell = total ? u"th"_s : u"td"_s;
        html += u"<tr><"_s + cell + u'>' + line.Item.toHtmlEscaped() + u"</"_s + cell + u"><td>"_s
                + line.Basis.toHtmlEscaped().replace(u'\n', u"<br>"_s) + u"</td><td align=\"right\">"_s
                + Words(YenText(line.Yen)).toHtmlEscaped() + u"</td></tr>"_s;
    }
    return html + u"</table>"_s;
}
