/*
 * Edits an estimate in a form and shows it as a page and as totals while it is typed. The widgets
 * hold the current estimate: estimate() reads them into a value, setEstimate() writes a value into
 * them, and changed() passes a fresh reading to the preview and to the totals line. m_filling
 * silences changed() while code rather than the user alters the fields. m_saved is the reading
 * taken at the last load or save, and modified() compares against it when done() decides whether
 * to ask about saving. The print, PDF and copy actions work from their own reading of the fields,
 * so they don't depend on what the preview last drew.
 */
#include "window/estimatedialog.h"

#include "estimate/estimatefile.h"
#include "estimate/estimatelines.h"
#include "estimate/estimatepage.h"
#include "guidance/guidance.h"
#include "print/printclient.h"
#include "window/errorreport.h"
#include "words/kindwords.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The page as it will print, drawn by the page's own drawing at the
// widget's size.
class EstimatePreview : public QWidget
{
public:
    using QWidget::QWidget;
    // Keeps a copy and asks for a repaint, which Qt does later from the event loop. This overload
    // hides QWidget::show(), so a call through an EstimatePreview pointer needs an estimate.
    void show(const Estimate& estimate)
    {
        m_estimate = estimate;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        // The largest rectangle of the paper's proportions that leaves 16 pixels over in each
        // direction, then centred, so at least 8 stay free on each side. In a widget of 420 by 594
        // the paper has to fit into 404 by 578.
        const QSizeF paper
            = QSizeF(EstimatePageWidthMm, EstimatePageHeightMm).scaled(size() - QSize(16, 16), Qt::KeepAspectRatio);
        const QRectF page(QPointF((width() - paper.width()) / 2, (height() - paper.height()) / 2), paper);
        painter.fillRect(page, Qt::white);
        // Qt calls paintEvent itself, outside RunReportingErrors, so an estimate whose fees can't
        // be computed has to be dealt with here: the reason is written on the page.
        try {
            DrawEstimatePage(painter, page, m_estimate);
        } catch (const YenFeeError& error) {
            painter.setPen(Qt::black);
            painter.drawText(page.adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, FeeErrorText(error));
        }
    }

private:
    Estimate m_estimate;
};

namespace {

const QString SettingsGroup = u"estimate/office"_s;

// Reading and writing both go through this function, so they meet in the same store.
QSettings UserSettings() { return QSettings(u"feecalc"_s, u"feecalc"_s); }

// The order here is the order of the rounding combo's items: estimate() uses the combo's index to
// look up the pair, and setEstimate() goes the other way.
constexpr std::array RoundingChoices{std::pair{YenRounding::Down, RoundDownWord},
                                     std::pair{YenRounding::Nearest, RoundNearestWord},
                                     std::pair{YenRounding::Up, RoundUpWord}};

// The values are the table's column numbers; they have to agree with the order of the header
// labels and the column count given in createFields().
enum CostColumn { LabelColumn, YenColumn, TaxColumn };

// A name typed without its suffix gets it, as the file dialog's filter says.
QString WithSuffix(const QString& path, const QString& suffix)
{
    // With the suffix pdf, "a" becomes "a.pdf", while "a.txt" already has a suffix and stays as
    // typed.
    return QFileInfo(path).suffix().isEmpty() ? path + u'.' + suffix : path;
}

} // namespace

// The values fill OfficeBlock by position, so their order must follow its fields. A key that was
// never written, as on a first run, gives an empty string.
OfficeBlock RememberedOffice()
{
    QSettings settings = UserSettings();
    settings.beginGroup(SettingsGroup);
    return {settings.value(u"name"_s).toString(), settings.value(u"lawyer"_s).toString(),
            settings.value(u"address"_s).toString(), settings.value(u"telephone"_s).toString(),
            settings.value(u"registration"_s).toString()};
}

// The group and keys must be the ones RememberedOffice() reads, or the block comes back empty at
// the next start.
void RememberOffice(const OfficeBlock& office)
{
    QSettings settings = UserSettings();
    settings.beginGroup(SettingsGroup);
    settings.setValue(u"name"_s, office.Name);
    settings.setValue(u"lawyer"_s, office.Lawyer);
    settings.setValue(u"address"_s, office.Address);
    settings.setValue(u"telephone"_s, office.Telephone);
    settings.setValue(u"registration"_s, office.Registration);
}

// The benefit is taken over as text, not as a number; whatever isn't set here keeps the defaults
// of Estimate.
Estimate NewEstimate(const QString& typed, bool withTax)
{
    Estimate estimate;
    estimate.Date = QDate::currentDate();
    estimate.Benefit = typed;
    estimate.WithTax = withTax;
    estimate.Office = RememberedOffice();
    return estimate;
}

EstimateDialog::EstimateDialog(const Estimate& estimate, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Words(EstimateTitle));
    createFields();
    setEstimate(estimate);
    // The reference is read back from the widgets, not copied from the argument: a widget may hold
    // a value in another form, such as a percentage brought into the spin box's range, and that
    // alone must not make a new dialog count as modified.
    m_saved = this->estimate();
    m_client->setFocus();
}

// Builds the widgets, lays them out, then connects their signals. The connections come last
// because changed() reads nearly all the fields and the pointers have no value until they are
// created here.
void EstimateDialog::createFields()
{
    // The form, in the order Tab goes through it: each field named by its
    // label, for the eye and for a screen reader.
    auto* form = new QFormLayout;
    QList<QWidget*> order;
    // Gives the accessible name and adds the widget to the Tab order. The order of the calls is
    // the order of Tab, so a new field has to be created at the place where Tab should reach it.
    auto named = [&](QWidget* field, std::string_view label) {
        field->setAccessibleName(Words(label));
        order.append(field);
        return field;
    };
    auto row = [&](std::string_view label, QWidget* field) {
        auto* text = new QLabel(Words(label));
        text->setBuddy(field);
        form->addRow(text, named(field, label));
    };
    // A field and its choice on one line, each with a label of its own: on
    // Linux a screen reader takes a combo box's label from the label, not
    // from its accessible name.
    auto pair = [&](std::string_view label, QWidget* first, QWidget* second, std::string_view secondLabel) {
        auto* line = new QHBoxLayout;
        line->addWidget(named(first, label), 1);
        auto* secondText = new QLabel(Words(secondLabel));
        secondText->setBuddy(second);
        line->addWidget(secondText);
        line->addWidget(named(second, secondLabel));
        auto* text = new QLabel(Words(label));
        text->setBuddy(first);
        form->addRow(text, line);
    };
    auto combo = [](auto words) {
        auto* box = new QComboBox;
        for (const auto& word : words)
            box->addItem(Words(word));
        return box;
    };
    auto check = [&](std::string_view label) {
        auto* box = new QCheckBox(Words(label));
        form->addRow(named(box, label));
        return box;
    };
    // The range also binds values set by code: setValue() brings a number outside it to the nearer
    // limit.
    auto percent = [] {
        auto* box = new QSpinBox;
        box->setRange(LowestPercent, HighestPercent);
        box->setSuffix(u"%"_s);
        return box;
    };

    m_client = new QLineEdit;
    // Sama is index 0 and Onchu index 1; estimate() and setEstimate() rely on this, and likewise
    // on Reiwa being index 1 in the era combo below.
    m_honorific = combo(std::array{HonorificWord(EstimateHonorific::Sama), HonorificWord(EstimateHonorific::Onchu)});
    pair(ClientLabel, m_client, m_honorific, HonorificLabel);
    row(MatterLabel, m_matter = new QLineEdit);
    m_date = new QDateEdit;
    m_date->setDisplayFormat(u"yyyy/MM/dd"_s);
    m_date->setCalendarPopup(true);
    m_era = combo(std::array{WesternEraWord, ReiwaWord});
    pair(DateLabel, m_date, m_era, EraLabel);
    m_kind = new QComboBox;
    // The items follow AllMatterKinds, so the combo's index is also the position of the kind in
    // that array.
    for (const MatterKind kind : AllMatterKinds)
        m_kind->addItem(KindName(kind));
    row(KindHeading, m_kind);
    row(BenefitLabel, m_benefit = new QLineEdit);
    m_unassessable = check(UnassessableLabel);
    row(BenefitBasisLabel, m_benefitBasis = new QLineEdit);
    row(RetainerPercentLabel, m_retainerPercent = percent());
    row(SuccessFeePercentLabel, m_successFeePercent = percent());
    m_reduction = check(ReductionLabel);
    m_minimum = check(MinimumLabel);
    m_tax = check(TaxLabel);
    m_withholding = check(WithholdingLabel);
    QList<std::string_view> roundings;
    for (const auto& [rounding, word] : RoundingChoices)
        roundings.append(word);
    row(RoundingLabel, m_rounding = combo(roundings));

    // The costs: Tab enters the table and leaves it; the arrows move in it.
    m_costs = new QTableWidget(0, 3);
    m_costs->setHorizontalHeaderLabels({Words(CostLabelColumn), Words(CostYenColumn), Words(CostTaxColumn)});
    m_costs->horizontalHeader()->setSectionResizeMode(LabelColumn, QHeaderView::Stretch);
    m_costs->setTabKeyNavigation(false);
    m_costs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_costs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_costs->setMinimumHeight(130);
    row(CostsLabel, m_costs);
    auto* rowButtons = new QHBoxLayout;
    auto button = [&](std::string_view label, auto handler) {
        auto* push = new QPushButton(Words(label));
        // In a dialog a push button is an auto-default one unless told otherwise, and Enter in a
        // text field could then press it, for example adding a cost row while the client's name is
        // typed.
        push->setAutoDefault(false);
        named(push, label);
        connect(push, &QPushButton::clicked, this, [this, handler] {
            // A fee error is caught inside the handler passed on, because its words come from
            // FeeErrorText; other errors go on to RunReportingErrors. The click methods can
            // therefore let a YenFeeError escape when a button started them.
            RunReportingErrors(this, [this, handler] {
                try {
                    handler();
                } catch (const YenFeeError& error) {
                    ReportError(this, FeeErrorText(error));
                }
            });
        });
        return push;
    };
    rowButtons->addWidget(button(AddRowLabel, [this] {
        addCostRow({Words(NewCostWord), 0, false});
        // The new row becomes the current one with its label cell chosen, so the up, down and
        // remove buttons act on it at once.
        m_costs->setCurrentCell(m_costs->rowCount() - 1, LabelColumn);
        m_costs->setFocus();
    }));
    rowButtons->addWidget(button(RemoveRowLabel, [this] {
        // The current row is -1 when no cell is current. Removing a row doesn't emit itemChanged,
        // so changed() has to be called by hand.
        if (m_costs->currentRow() >= 0)
            m_costs->removeRow(m_costs->currentRow());
        changed();
    }));
    rowButtons->addWidget(button(RowUpLabel, [this] { moveCostRow(-1); }));
    rowButtons->addWidget(button(RowDownLabel, [this] { moveCostRow(1); }));
    form->addRow(QString(), rowButtons);

    m_notes = new QPlainTextEdit;
    // Without this Tab would type a tab character into the notes instead of going on to the office
    // fields.
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(70);
    row(NotesLabel, m_notes);
    row(OfficeNameLabel, m_officeName = new QLineEdit);
    row(LawyerLabel, m_lawyer = new QLineEdit);
    row(AddressLabel, m_address = new QLineEdit);
    row(TelephoneLabel, m_telephone = new QLineEdit);
    row(RegistrationLabel, m_registration = new QLineEdit);

    // The totals, reached by Tab and read, by line, word or character, as
    // any text field.
    m_totals = new QLineEdit;
    m_totals->setReadOnly(true);
    row(TotalsLabel, m_totals);

    auto* actions = new QHBoxLayout;
    actions->addWidget(button(PrintLabel, [this] { printClick(); }));
    actions->addWidget(button(PdfLabel, [this] { pdfClick(); }));
    actions->addWidget(button(CopyLabel, [this] { copyClick(); }));
    actions->addWidget(button(OpenLabel, [this] { openClick(); }));
    actions->addWidget(button(SaveLabel, [this] { saveClick(); }));
    // QDialog::reject() leads to done(), so this button asks about unsaved changes just as Escape
    // does.
    actions->addWidget(button(CloseLabel, [this] { reject(); }));

    auto* formBox = new QWidget;
    formBox->setLayout(form);
    auto* scroll = new QScrollArea;
    scroll->setWidget(formBox);
    scroll->setWidgetResizable(true);
    // Keeps the scroll area itself from being a stop of its own between the fields.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setMinimumWidth(formBox->sizeHint().width() + 24);

    m_preview = new EstimatePreview;
    m_preview->setAccessibleName(Words(PreviewLabel));
    m_preview->setMinimumSize(420, 594);
    m_preview->setFocusPolicy(Qt::NoFocus);

    auto* columns = new QHBoxLayout;
    columns->addWidget(scroll);
    columns->addWidget(m_preview, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(actions);
    // Chains each widget to the one before it. setTabOrder needs both in the same window, so this
    // comes after the layouts have made them descendants of the dialog.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QLineEdit* edit : {m_client, m_matter, m_benefit, m_benefitBasis, m_officeName, m_lawyer, m_address,
                            m_telephone, m_registration})
        connect(edit, &QLineEdit::textChanged, this, &EstimateDialog::changed);
    for (QComboBox* box : {m_honorific, m_era, m_kind, m_rounding}) {
        connect(box, &QComboBox::currentIndexChanged, this, &EstimateDialog::changed);
        // Orca names a closed combo box by its label and says no choice: the
        // choice is told as its description.
        connect(box, &QComboBox::currentTextChanged, box, &QWidget::setAccessibleDescription);
        box->setAccessibleDescription(box->currentText());
    }
    // The tax of a cost row in words as well as its check, so that it is read.
    connect(m_costs, &QTableWidget::itemChanged, this, [](QTableWidgetItem* item) {
        if (item->column() == TaxColumn)
            item->setText(Words(item->checkState() == Qt::Checked ? TaxableWord : NotTaxableWord));
    });
    for (QCheckBox* box : {m_unassessable, m_reduction, m_minimum, m_tax, m_withholding})
        connect(box, &QCheckBox::toggled, this, &EstimateDialog::changed);
    for (QSpinBox* box : {m_retainerPercent, m_successFeePercent})
        connect(box, &QSpinBox::valueChanged, this, &EstimateDialog::changed);
    connect(m_date, &QDateEdit::dateChanged, this, &EstimateDialog::changed);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &EstimateDialog::changed);
    connect(m_costs, &QTableWidget::itemChanged, this, &EstimateDialog::changed);
}

// Builds a new value from the widgets at each call and changes nothing, so callers can keep the
// result while the user goes on typing.
Estimate EstimateDialog::estimate() const
{
    Estimate estimate;
    estimate.Client = m_client->text();
    estimate.Honorific = m_honorific->currentIndex() == 1 ? EstimateHonorific::Onchu : EstimateHonorific::Sama;
    estimate.Matter = m_matter->text();
    estimate.Date = m_date->date();
    estimate.Reiwa = m_era->currentIndex() == 1;
    // A combo with nothing chosen has index -1, which would be a huge number as std::size_t; it is
    // read as the first kind. The rounding below is treated the same way.
    estimate.Kind = AllMatterKinds[std::size_t(std::max(0, m_kind->currentIndex()))];
    estimate.Benefit = m_benefit->text();
    estimate.Unassessable = m_unassessable->isChecked();
    estimate.BenefitBasis = m_benefitBasis->text();
    estimate.RetainerPercent = m_retainerPercent->value();
    estimate.SuccessFeePercent = m_successFeePercent->value();
    estimate.Reduction = m_reduction->isChecked();
    estimate.Minimum = m_minimum->isChecked();
    estimate.WithTax = m_tax->isChecked();
    estimate.Withholding = m_withholding->isChecked();
    estimate.Rounding = RoundingChoices[std::size_t(std::max(0, m_rounding->currentIndex()))].first;
    for (int i = 0; i < m_costs->rowCount(); ++i) {
        const QTableWidgetItem* label = m_costs->item(i, LabelColumn);
        const QTableWidgetItem* yen = m_costs->item(i, YenColumn);
        const QTableWidgetItem* tax = m_costs->item(i, TaxColumn);
        // A cell may have no item, so each pointer is tested: a missing label reads as empty and a
        // missing tax cell as not taxable. An amount for which ReadCostYen gives no value counts
        // as 0 yen.
        estimate.Costs.push_back({label ? label->text() : QString(), yen ? ReadCostYen(yen->text()).value_or(0) : 0,
                                  tax && tax->checkState() == Qt::Checked});
    }
    estimate.Notes = m_notes->toPlainText();
    estimate.Office
        = {m_officeName->text(), m_lawyer->text(), m_address->text(), m_telephone->text(), m_registration->text()};
    return estimate;
}

// Fills the form with m_filling set, so that the signals of the setters don't compute and draw a
// mixture of the old and new estimates; one changed() at the end does it once. It leaves m_saved
// alone: callers that load an estimate set it afterwards.
void EstimateDialog::setEstimate(const Estimate& estimate)
{
    m_filling = true;
    m_client->setText(estimate.Client);
    m_honorific->setCurrentIndex(estimate.Honorific == EstimateHonorific::Onchu ? 1 : 0);
    m_matter->setText(estimate.Matter);
    m_date->setDate(estimate.Date);
    m_era->setCurrentIndex(estimate.Reiwa ? 1 : 0);
    // The distance from the start of the array is the combo's index, as createFields() added the
    // kinds in that order.
    m_kind->setCurrentIndex(
        int(std::find(AllMatterKinds.begin(), AllMatterKinds.end(), estimate.Kind) - AllMatterKinds.begin()));
    m_benefit->setText(estimate.Benefit);
    m_unassessable->setChecked(estimate.Unassessable);
    m_benefitBasis->setText(estimate.BenefitBasis);
    m_retainerPercent->setValue(estimate.RetainerPercent);
    m_successFeePercent->setValue(estimate.SuccessFeePercent);
    m_reduction->setChecked(estimate.Reduction);
    m_minimum->setChecked(estimate.Minimum);
    m_tax->setChecked(estimate.WithTax);
    m_withholding->setChecked(estimate.Withholding);
    for (std::size_t i = 0; i < RoundingChoices.size(); ++i)
        if (RoundingChoices[i].first == estimate.Rounding)
            m_rounding->setCurrentIndex(int(i));
    // addCostRow() appends, so the rows of the previous estimate have to go first.
    m_costs->setRowCount(0);
    for (const CostRow& row : estimate.Costs)
        addCostRow(row);
    m_notes->setPlainText(estimate.Notes);
    m_officeName->setText(estimate.Office.Name);
    m_lawyer->setText(estimate.Office.Lawyer);
    m_address->setText(estimate.Office.Address);
    m_telephone->setText(estimate.Office.Telephone);
    m_registration->setText(estimate.Office.Registration);
    m_filling = false;
    changed();
}

void EstimateDialog::addCostRow(const CostRow& row)
{
    // The former value is kept and put back, so that the method works inside setEstimate() too.
    // From there it was true, stays true, and the changed() below returns at once; from the add
    // button it was false, and changed() brings the preview and totals up to date with the
    // complete row.
    const bool filling = std::exchange(m_filling, true);
    const int at = m_costs->rowCount();
    m_costs->insertRow(at);
    m_costs->setItem(at, LabelColumn, new QTableWidgetItem(row.Label));
    auto* yen = new QTableWidgetItem(QString::number(row.Yen));
    yen->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_costs->setItem(at, YenColumn, yen);
    auto* tax = new QTableWidgetItem(Words(row.Taxable ? TaxableWord : NotTaxableWord));
    // The flags leave out ItemIsEditable: the user ticks the cell but can't type in it, since its
    // word is derived from the check.
    tax->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    tax->setCheckState(row.Taxable ? Qt::Checked : Qt::Unchecked);
    m_costs->setItem(at, TaxColumn, tax);
    m_filling = filling;
    changed();
}

// Swaps the current row with its neighbour, by being -1 for up and 1 for down.
void EstimateDialog::moveCostRow(int by)
{
    const int from = m_costs->currentRow();
    const int to = from + by;
    // Each test is needed. Without a current row from is -1, and moving down would give to = 0, a
    // valid row; in a table of 3 rows, moving row 2 down gives to = 3, past the end.
    if (from < 0 || to < 0 || to >= m_costs->rowCount())
        return;
    const bool filling = std::exchange(m_filling, true);
    // setItem() deletes the item it replaces, so both are taken out of the table before either is
    // put back. The items move whole, with their check state and alignment.
    for (int column = 0; column < m_costs->columnCount(); ++column) {
        QTableWidgetItem* item = m_costs->takeItem(from, column);
        m_costs->setItem(from, column, m_costs->takeItem(to, column));
        m_costs->setItem(to, column, item);
    }
    // The current cell goes with the moved row, so pressing the button again moves the same row
    // further.
    m_costs->setCurrentCell(to, m_costs->currentColumn());
    m_filling = filling;
    changed();
}

// Runs after each edit, and once after a group of changes made by code. It must not write to the
// estimate's own fields, whose signals would call it again; it sets just their enabled state, the
// preview and the totals.
void EstimateDialog::changed()
{
    if (m_filling)
        return;
    const Estimate now = estimate();
    // Disabling a field leaves its content, so a ticked reduction or a typed benefit is still
    // there when the field is enabled again.
    m_reduction->setEnabled(KindHasReduction(now.Kind));
    m_benefit->setEnabled(!now.Unassessable);
    m_preview->show(now);
    QString totals;
    // While an amount is half typed an error is ordinary, so its words stand in the totals field
    // and no box is opened.
    try {
        const EstimateFigures figures = ComputeEstimate(now);
        totals = Words(TotalsText(figures.AtEngagement, figures.AtEnd));
    } catch (const YenFeeError& error) {
        totals = FeeErrorText(error);
    }
    // Setting the text moves the cursor, which would lose the place of someone reading the totals
    // by character; equal text is therefore left alone. After a real change the cursor goes to the
    // start, as setText() puts it at the end.
    if (totals != m_totals->text()) {
        m_totals->setText(totals);
        m_totals->setCursorPosition(0);
    }
}

void EstimateDialog::printClick()
{
    const Estimate now = estimate();
    // The figures are dropped: the call is made for the YenFeeError it may throw, which ends the
    // method here.
    ComputeEstimate(now); // refused before any job starts
    // The estimate is captured by value, so the page is made from what was read at the click, laid
    // out for the paper size and margins that are passed in.
    const AfterPrint after = SendToPrinter(*this, [now](const PrintPaper& paper) {
        return EstimatePdf(now, QPageLayout(QPageSize(paper.size, QPageSize::Millimeter), QPageLayout::Portrait,
                                            paper.margins, QPageLayout::Millimeter));
    });
    // close() on a visible dialog goes through reject() to done(), so unsaved changes are still
    // asked about after printing.
    if (after == AfterPrint::Close)
        close();
}

void EstimateDialog::pdfClick()
{
    const Estimate now = estimate();
    // The page is made before a name is asked for, so an error in making it comes before the file
    // dialog opens.
    const QByteArray pdf = EstimatePdf(now);
    const QString path
        = QFileDialog::getSaveFileName(this, Words(PdfLabel), Words(EstimateTitle) + u".pdf"_s, Words(PdfFilterWord));
    if (path.isEmpty())
        return;
    QSaveFile file(WithSuffix(path, u"pdf"_s));
    // The steps stop at the first failure, a short write included. QSaveFile writes to a temporary
    // file and puts it in place at commit(), so a failed write leaves a file already at that path
    // as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        ReportError(this, Words(UnwritableFileText(file.errorString().toStdString())));
}

void EstimateDialog::copyClick()
{
    const Estimate now = estimate();
    // The figures are computed before the clipboard is touched, so after a fee error it still
    // holds its former content.
    const std::vector<EstimateLine> lines = EstimateLines(now, ComputeEstimate(now));
    auto* data = new QMimeData;
    data->setText(EstimateTableText(lines));
    data->setHtml(EstimateTableHtml(lines));
    // The clipboard takes ownership of data. It carries both forms, and the program pasted into
    // picks plain text or HTML.
    QApplication::clipboard()->setMimeData(data);
}

void EstimateDialog::openClick()
{
    const QString path = QFileDialog::getOpenFileName(this, Words(OpenLabel), QString(), Words(FileFilterWord));
    if (!path.isEmpty())
        openFile(path);
}

void EstimateDialog::openFile(const QString& path)
{
    try {
        // Loading comes first and on its own: when it throws, the fields, m_saved and m_path are
        // still those of the estimate already open.
        const Estimate opened = LoadEstimate(path);
        setEstimate(opened);
        // Read back from the fields for the same reason as in the constructor. With m_path set, a
        // later save goes to this file without asking for a name.
        m_saved = estimate();
        m_path = path;
    } catch (const EstimateFileError& error) {
        ReportError(this, error.message());
    }
}

// Asks for a name when the estimate has no path yet. False means cancelled or failed, and done()
// then keeps the dialog open.
bool EstimateDialog::saveClick()
{
    QString path = m_path;
    if (path.isEmpty()) {
        path = QFileDialog::getSaveFileName(
            this, Words(SaveLabel), Words(EstimateTitle) + u"."_s + Words(EstimateFileSuffix), Words(FileFilterWord));
        if (path.isEmpty())
            return false;
        path = WithSuffix(path, Words(EstimateFileSuffix));
    }
    return saveFile(path);
}

bool EstimateDialog::saveFile(const QString& path)
{
    try {
        const Estimate now = estimate();
        SaveEstimate(now, path);
        // Reached when SaveEstimate() has returned without throwing; after a failure the estimate
        // still counts as modified and keeps its former path.
        m_saved = now;
        m_path = path;
        return true;
    } catch (const EstimateFileError& error) {
        ReportError(this, error.message());
        return false;
    }
}

// Accepting and rejecting both end here, so this is the place that can still hold the dialog open:
// returning without calling QDialog::done() leaves it as it is. That happens on Cancel, and on
// Save when the name dialog is cancelled or writing fails.
void EstimateDialog::done(int result)
{
    if (modified()) {
        QMessageBox box(this);
        SetUpPlainBox(box, Words(EstimateTitle), Words(AskSaveText), QMessageBox::Question,
                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        const int answer = box.exec();
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !saveClick()))
            return;
    }
    // The office block is remembered on Discard too: it belongs to the user's settings, not to the
    // estimate file, and fills in the next new estimate.
    RememberOffice(estimate().Office);
    QDialog::done(result);
}
