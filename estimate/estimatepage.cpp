#include "estimate/estimatepage.h"

#include "estimate/estimatefile.h"
#include "estimate/estimatelines.h"
#include "words/estimatewords.h"
#include "words/kindwords.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTextOption>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// The space the estimates' document identifiers are drawn in.
constexpr QUuid EstimateDocumentSpace(0x08bfbc5f, 0xeea4, 0x5bb9, 0x85, 0x78, 0xbb, 0x57, 0x9a, 0x2b, 0x8a, 0xf3);
#endif

// The page is drawn in tenths of a millimetre.
constexpr double Unit = 10;
constexpr double Width = EstimatePageWidthMm * Unit;
constexpr double Height = EstimatePageHeightMm * Unit;
constexpr double Left = 200;
constexpr double Right = Width - 200;
constexpr double Top = 180;
constexpr double BottomMargin = 150;

// The faces of the window, a Japanese Gothic that every install has one of.
const QStringList PageFaces
    = {u"IPAPGothic"_s, u"IPAexGothic"_s, u"VL PGothic"_s, u"TakaoPGothic"_s, u"Noto Sans CJK JP"_s, u"IPAGothic"_s};

// A font of the given height in points, in the page's units; unhinted, so
// that the text is laid out alike at every resolution. Never bold: the
// Japanese faces have no bold, and Qt's made-up bold shows on screen but
// not in its PDF; size and shading set the headings apart.
QFont PageFont(double points)
{
    QFont font;
    font.setFamilies(PageFaces);
    font.setPixelSize(qRound(points * 25.4 / 72 * Unit));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

const QColor Ink(0x20, 0x20, 0x20);
const QColor Rule(0x60, 0x60, 0x60);
const QColor HeaderFill(0xe4, 0xe4, 0xe4);
const QColor TotalFill(0xf2, 0xf2, 0xf2);

struct Pen {
    QPainter& painter;
    // Draws text in the box and returns the height it took.
    double text(const QRectF& box, const QString& text, const QFont& font, int flags = Qt::AlignLeft | Qt::AlignTop)
    {
        painter.setFont(font);
        painter.setPen(Ink);
        QRectF used;
        painter.drawText(box, flags | Qt::TextWordWrap, text, &used);
        return used.height();
    }
    double height(double width, const QString& text, const QFont& font)
    {
        return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    }
    void line(double x1, double y1, double x2, double y2, double width = 2)
    {
        painter.setPen(QPen(Rule, width));
        painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
};

QString DateText(const Estimate& estimate)
{
    const QDate date = estimate.Date;
    return Words(EstimateDateText(date.year(), date.month(), date.day(), estimate.Reiwa));
}

// Draws the page's contents; returns where they end.
double DrawPage(QPainter& painter, const Estimate& estimate)
{
    const EstimateFigures figures = ComputeEstimate(estimate);
    Pen pen{painter};

    // The title, with the rule under it that a formal estimate has.
    const QFont title = PageFont(22);
    pen.text(QRectF(Left, Top, Right - Left, 120), Words(EstimateTitle), title, Qt::AlignHCenter | Qt::AlignTop);
    pen.line(Width / 2 - 330, Top + 125, Width / 2 + 330, Top + 125, 4);
    pen.line(Width / 2 - 330, Top + 140, Width / 2 + 330, Top + 140, 2);

    const QFont body = PageFont(10.5);
    const QFont small = PageFont(9);
    double y = Top + 200;
    pen.text(QRectF(Left, y, Right - Left, 60), DateText(estimate), body, Qt::AlignRight | Qt::AlignTop);

    // The client at the left, underlined; the office at the right.
    y += 90;
    const double clientWidth = 900;
    const QString client = estimate.Client + u"　"_s + Words(HonorificWord(estimate.Honorific));
    const double clientHeight = pen.text(QRectF(Left, y, clientWidth, 200), client, PageFont(15));
    pen.line(Left, y + clientHeight + 10, Left + clientWidth, y + clientHeight + 10, 3);
    pen.text(QRectF(Left, y + clientHeight + 50, clientWidth, 100), Words(EstimateGreeting), body);

    const double officeLeft = Left + 1050;
    double officeY = y;
    const OfficeBlock& office = estimate.Office;
    if (!office.Name.isEmpty())
        officeY += pen.text(QRectF(officeLeft, officeY, Right - officeLeft, 200), office.Name, PageFont(11)) + 8;
    if (!office.Lawyer.isEmpty())
        officeY += pen.text(QRectF(officeLeft, officeY, Right - officeLeft, 200), u"弁護士　"_s + office.Lawyer,
                            PageFont(11))
                   + 8;
    for (const QString& line :
         {office.Address, office.Telephone.isEmpty() ? QString() : Words(TelephoneWord) + u"　"_s + office.Telephone,
          office.Registration.isEmpty() ? QString() : Words(RegistrationWord) + u"　"_s + office.Registration})
        if (!line.isEmpty())
            officeY += pen.text(QRectF(officeLeft, officeY, Right - officeLeft, 200), line, small) + 4;
    y = std::max(y + clientHeight + 130, officeY) + 60;

    // The matter.
    const double headingWidth = 260;
    const std::int64_t benefit = figures.Fees.Benefit;
    for (const auto& [heading, value] :
         {std::pair{Words(MatterHeading), estimate.Matter}, std::pair{Words(KindHeading), KindName(estimate.Kind)},
          std::pair{Words(BenefitHeading),
                    Words(BenefitText(benefit, estimate.Unassessable, estimate.BenefitBasis.toStdString()))}}) {
        pen.text(QRectF(Left, y, headingWidth, 100), heading, body);
        const double used = pen.text(QRectF(Left + headingWidth, y, Right - Left - headingWidth, 200), value, body);
        y += std::max(used, 50.0) + 8;
        pen.line(Left, y, Right, y, 1);
        y += 14;
    }

    // The two totals, side by side, since they fall due at different times.
    y += 40;
    const double boxWidth = (Right - Left - 40) / 2;
    for (int i = 0; i < 2; ++i) {
        const QRectF box(Left + i * (boxWidth + 40), y, boxWidth, 150);
        painter.setPen(QPen(Rule, 4));
        painter.setBrush(TotalFill);
        painter.drawRect(box);
        painter.setBrush(Qt::NoBrush);
        pen.text(box.adjusted(20, 15, -20, 0), Words(i == 0 ? AtEngagementWord : AtEndWord), small);
        pen.text(box.adjusted(20, 60, -20, -10), Words(SignedYenText(i == 0 ? figures.AtEngagement : figures.AtEnd)),
                 PageFont(17), Qt::AlignRight | Qt::AlignVCenter);
    }
    y += 150 + 60;

    // The table.
    const double itemWidth = 520;
    const double amountWidth = 260;
    const double basisWidth = Right - Left - itemWidth - amountWidth;
    const double pad = 14;
    const QFont basisFont = PageFont(8);
    // A total's words take the item and basis columns together.
    auto row = [&](const QString& item, const QString& basis, const QString& amount, const QFont& font,
                   const QColor& fill, bool indent, bool spanning) {
        const double itemSpan = spanning ? itemWidth + basisWidth : itemWidth;
        const double textHeight = std::max(
            {pen.height(itemSpan - 2 * pad, item, font), pen.height(basisWidth - 2 * pad, basis, basisFont), 40.0});
        const double height = textHeight + 2 * pad;
        if (fill.isValid())
            painter.fillRect(QRectF(Left, y, Right - Left, height), fill);
        const double inset = indent ? 40 : 0;
        pen.text(QRectF(Left + pad + inset, y + pad, itemSpan - 2 * pad - inset, textHeight), item, font);
        if (!spanning) {
            pen.text(QRectF(Left + itemWidth + pad, y + pad, basisWidth - 2 * pad, textHeight), basis, basisFont);
            pen.line(Left + itemWidth, y, Left + itemWidth, y + height, 1.5);
        }
        pen.text(QRectF(Right - amountWidth + pad, y + pad, amountWidth - 2 * pad, textHeight), amount, font,
                 Qt::AlignRight | Qt::AlignTop);
        pen.line(Right - amountWidth, y, Right - amountWidth, y + height, 1.5);
        pen.line(Left, y + height, Right, y + height, 1.5);
        y += height;
    };
    const double tableTop = y;
    row(Words(ItemHeading), Words(BasisHeading), Words(AmountColumnHeading), PageFont(10), HeaderFill, false, false);
    const QFont totalFont = PageFont(11);
    for (const EstimateLine& line : EstimateLines(estimate, figures)) {
        const bool total = line.Role == EstimateLine::Total;
        row(line.Item, line.Basis, Words(SignedYenText(line.Yen)), total ? totalFont : body,
            total ? TotalFill : QColor(), line.Role == EstimateLine::Step, total);
        if (total)
            pen.line(Left, y, Right, y, 3);
    }
    painter.setPen(QPen(Rule, 3));
    painter.drawRect(QRectF(Left, tableTop, Right - Left, y - tableTop));

    // The notes: the kind's, from its breakdown, then the estimate's own.
    QStringList noteLines = KindNotes(estimate);
    if (!estimate.Notes.isEmpty())
        noteLines << estimate.Notes;
    const QString notes = noteLines.join(u'\n');
    if (!notes.isEmpty()) {
        y += 60;
        pen.text(QRectF(Left, y, Right - Left, 60), Words(NotesHeading), PageFont(10.5));
        y += 60;
        const double notesHeight = pen.height(Right - Left - 40, notes, small);
        painter.setPen(QPen(Rule, 1.5));
        painter.drawRect(QRectF(Left, y, Right - Left, notesHeight + 40));
        pen.text(QRectF(Left + 20, y + 20, Right - Left - 40, notesHeight), notes, small);
        y += notesHeight + 40;
    }
    pen.text(QRectF(Left, y + 30, Right - Left, 60), Words(EndWord), body, Qt::AlignRight | Qt::AlignTop);
    return y + 90;
}

QString PdfSubject(const Estimate& estimate)
{
    QStringList parts{estimate.Client + Words(HonorificWord(estimate.Honorific)), estimate.Matter};
    parts.removeAll(QString());
    return parts.join(u"　"_s);
}

// A PDF text string: UTF-16 with its byte order mark, in hex.
QByteArray PdfText(const QString& text)
{
    QByteArray hex = "<FEFF";
    for (const QChar unit : text)
        hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

QByteArray XmlEscaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// Qt's writer sets only the title and the creator in the document's
// information: an update appended to the file (the PDF's own way to amend
// it) gives the information dictionary the author and the subject too.
QByteArray WithAuthorAndSubject(QByteArray pdf, const QString& author, const QString& subject)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const qsizetype trailer = pdf.lastIndexOf("trailer", startxref);
    if (startxref < 0 || trailer < 0)
        return pdf;
    const QByteArray trailerText = pdf.mid(trailer, startxref - trailer);
    auto number = [&](const QByteArray& text, const QByteArray& key) {
        const qsizetype at = text.indexOf(key);
        return at < 0 ? QByteArray() : text.mid(at + key.size()).trimmed().split(' ').first().split('\n').first();
    };
    const QByteArray size = number(trailerText, "/Size");
    const QByteArray root = number(trailerText, "/Root");
    const QByteArray info = number(trailerText, "/Info");
    const QByteArray previous = pdf.mid(startxref + 9).trimmed().split('\n').first().trimmed();
    const qsizetype infoStart = pdf.indexOf("\n" + info + " 0 obj");
    const qsizetype open = pdf.indexOf("<<", infoStart);
    const qsizetype close = pdf.indexOf(">>", open);
    if (size.isEmpty() || root.isEmpty() || info.isEmpty() || infoStart < 0 || open < 0 || close < 0)
        return pdf;
    const QByteArray entries = pdf.mid(open + 2, close - open - 2);

    if (!pdf.endsWith('\n'))
        pdf += '\n';
    const qsizetype offset = pdf.size();
    pdf += info + " 0 obj\n<<" + entries + "/Author " + PdfText(author) + "\n/Subject " + PdfText(subject)
           + "\n>>\nendobj\n";
    const qsizetype xref = pdf.size();
    pdf += "xref\n" + info + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size " + size + "\n/Root " + root + " 0 R\n/Info " + info + " 0 R\n/Prev " + previous
           + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray Xmp(const QString& title, const QString& author, const QString& subject)
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
           " xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
           "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>"
           + XmlEscaped(title)
           + "</rdf:li></rdf:Alt></dc:title>\n"
             "<dc:creator><rdf:Seq><rdf:li>"
           + XmlEscaped(author)
           + "</rdf:li></rdf:Seq></dc:creator>\n"
             "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>"
           + XmlEscaped(subject)
           + "</rdf:li></rdf:Alt></dc:description>\n"
             "<xmp:CreatorTool>feecalc</xmp:CreatorTool>\n"
             "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
}

} // namespace

void DrawEstimatePage(QPainter& painter, const QRectF& page, const Estimate& estimate)
{
    painter.save();
    const double scale = std::min(page.width() / Width, page.height() / Height);
    painter.translate(page.center() - QPointF(Width, Height) * scale / 2);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, Width, Height), Qt::white);
    // An estimate of many rows or long notes is made smaller to stay on its
    // one page: drawn once where nothing shows to learn its length.
    QPicture measured;
    double bottom = 0;
    {
        QPainter probe(&measured);
        bottom = DrawPage(probe, estimate);
    }
    // Shrunk about its top, so that the title stays where it is.
    if (const double fit = (Height - BottomMargin - Top) / (bottom - Top); fit < 1) {
        painter.translate(Width * (1 - fit) / 2, Top * (1 - fit));
        painter.scale(fit, fit);
    }
    DrawPage(painter, estimate);
    painter.restore();
}

QByteArray EstimatePdf(const Estimate& estimate, const QPageLayout& layout)
{
    const QString title = Words(EstimateTitle);
    const QString author = estimate.Office.Lawyer.isEmpty() ? estimate.Office.Name : estimate.Office.Lawyer;
    const QString subject = PdfSubject(estimate);
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Vector text and lines; the resolution only sets the unit of the painter.
        writer.setResolution(1200);
        writer.setPageLayout(layout);
        writer.setTitle(title);
        writer.setCreator(u"feecalc"_s);
        writer.setDocumentXmpMetadata(Xmp(title, author, subject));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Qt draws the file's identifier at random; from the estimate itself,
        // the same estimate gives the same PDF, whichever way it was written.
        writer.setDocumentId(QUuid::createUuidV5(EstimateDocumentSpace, EstimateJson(estimate)));
#endif
        QPainter painter(&writer);
        DrawEstimatePage(painter, QRectF(0, 0, writer.width(), writer.height()), estimate);
    }
    return WithAuthorAndSubject(pdf, author, subject);
}

QByteArray EstimatePdf(const Estimate& estimate)
{
    return EstimatePdf(estimate, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}
