// The estimate dialog on the real window, as a keyboard user meets it:
// opened with Ctrl+E and from the menu with the last calculation, every
// field named and reached by Tab in the form's order, cost rows added,
// typed, moved and removed by keys, the totals the core's and spoken by the
// field that holds them, a refused file changing nothing, and the office
// remembered for the next estimate.
#include "form2fixture.h"
#include "modalhelper.h"

#include "estimate/estimatefile.h"
#include "estimate/estimatelines.h"
#include "window/estimatedialog.h"
#include "words/kindwords.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString Rows(const std::vector<CostRow>& rows)
{
    QStringList texts;
    for (const CostRow& row : rows)
        texts << row.Label + u'/' + QString::number(row.Yen) + (row.Taxable ? u"/taxable"_s : u""_s);
    return texts.join(u" | "_s);
}

QStringList TabWalk(QWidget* dialog)
{
    QStringList names;
    QWidget* first = QApplication::focusWidget();
    QWidget* at = first;
    do {
        if (!at || at->window() != dialog)
            return names << u"(focus left the dialog)"_s;
        // Qt's date field takes a Tab for each of its sections.
        if (names.isEmpty() || names.last() != at->accessibleName())
            names << at->accessibleName();
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    } while (at != first && names.size() < 100);
    return names;
}

void Press(int key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

// Typed as a user types it: Japanese through the input method's commit.
void Type(const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
}

// Return in a cell's editor: the table takes the text once the editor has
// closed, which the view does on its next turn.
bool Enter(QWidget* table)
{
    Press(Qt::Key_Return);
    return QTest::qWaitFor([table] { return QApplication::focusWidget() == table; }, 30000);
}

// Tab until the named field has the focus.
bool TabTo(const QString& name)
{
    for (int i = 0; i < 100; ++i) {
        if (QApplication::focusWidget()->accessibleName() == name)
            return true;
        Press(Qt::Key_Tab);
    }
    return false;
}

// Closes the dialog, leaving its changes unsaved.
void CloseDiscarding(QDialog* dialog, bool byKey = true)
{
    const ModalRun asked
        = RunAnsweringModals([&] { byKey ? PressKey(dialog, Qt::Key_Escape) : dialog->reject(); }, {[](QWidget* box) {
                                 auto* question = qobject_cast<QMessageBox*>(box);
                                 QVERIFY(question);
                                 QCOMPARE(question->text(), Words(AskSaveText));
                                 question->button(QMessageBox::Discard)->click();
                             }});
    QCOMPARE(asked.opened, 1);
}

} // namespace

class TestEstimateDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The office block is kept in settings of a test's own.
        QStandardPaths::setTestModeEnabled(true);
        QSettings(u"feecalc"_s, u"feecalc"_s).clear();
        m_form = std::make_unique<Form2Fixture>();
        QVERIFY(m_form->exposed());
    }

    void opensFromTheMenuWithTheCalculation()
    {
        m_form->calculate(u"500万"_s, u"Command15"_s);
        QMenu* menu = m_form->openWindowMenu(m_form->button(u"Command1"_s));
        QVERIFY(menu);
        QAction* item = Form2Fixture::menuItem(menu, Words(EstimateMenuWord));
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        // Its key is in its text, where a screen reader finds it.
        QCOMPARE(item->text(), Words(EstimateMenuWord) + u"\t"_s
                                   + QKeySequence(Qt::CTRL | Qt::Key_E).toString(QKeySequence::NativeText));
        const ModalRun run
            = RunAnsweringModals([&] { QVERIFY(Form2Fixture::choose(menu, item)); }, {[](QWidget* modal) {
                                     auto* dialog = qobject_cast<EstimateDialog*>(modal);
                                     QVERIFY(dialog);
                                     QCOMPARE(dialog->estimate().Benefit, u"500万"_s);
                                     QVERIFY(dialog->estimate().WithTax);
                                     QCOMPARE(dialog->estimate().Date, QDate::currentDate());
                                     PressKey(modal, Qt::Key_Escape);
                                 }});
        QCOMPARE(run.opened, 1);
        QVERIFY(!run.forced);
    }

    void keyboard()
    {
        m_form->calculate(u"8000000"_s);
        m_form->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_form->window));
        m_form->text1()->setFocus();
        const ModalRun run = RunAnsweringModals(
            [&] { QTest::keyClick(m_form->text1(), Qt::Key_E, Qt::ControlModifier); }, {[this](QWidget* modal) {
                auto* dialog = qobject_cast<EstimateDialog*>(modal);
                QVERIFY(dialog);
                // A failed check leaves the dialog changed: closed here, not by a question no one answers.
                const auto closeOnFailure = qScopeGuard([dialog] {
                    if (QTest::currentTestFailed())
                        CloseDiscarding(dialog, false);
                });
                QCOMPARE(QApplication::focusWidget()->accessibleName(), Words(ClientLabel));
                QVERIFY(!dialog->estimate().WithTax);

                // The kind chosen by keys: mediation has the reduction to offer.
                QVERIFY(TabTo(Words(KindHeading)));
                Press(Qt::Key_Down);
                QCOMPARE(dialog->estimate().Kind, MatterKind::Mediation);
                QVERIFY(TabTo(Words(ClientLabel)));

                QStringList expected;
                for (const std::string_view name : {ClientLabel,
                                                    HonorificLabel,
                                                    MatterLabel,
                                                    DateLabel,
                                                    EraLabel,
                                                    KindHeading,
                                                    BenefitLabel,
                                                    UnassessableLabel,
                                                    BenefitBasisLabel,
                                                    RetainerPercentLabel,
                                                    SuccessFeePercentLabel,
                                                    ReductionLabel,
                                                    MinimumLabel,
                                                    TaxLabel,
                                                    WithholdingLabel,
                                                    RoundingLabel,
                                                    CostsLabel,
                                                    AddRowLabel,
                                                    RemoveRowLabel,
                                                    RowUpLabel,
                                                    RowDownLabel,
                                                    NotesLabel,
                                                    OfficeNameLabel,
                                                    LawyerLabel,
                                                    AddressLabel,
                                                    TelephoneLabel,
                                                    RegistrationLabel,
                                                    TotalsLabel})
                    expected << Words(name);
                for (const std::string_view name : {PrintLabel, PdfLabel, CopyLabel, OpenLabel, SaveLabel, CloseLabel})
                    expected << Words(name);
                const QStringList walked = TabWalk(dialog);
                QVERIFY2(walked == expected, qPrintable(walked.join(u" | "_s)));

                // Every control that takes the focus is one of those named.
                for (QWidget* child : dialog->findChildren<QWidget*>())
                    if (child->isVisibleTo(dialog) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)
                        && !child->focusProxy() && child->accessibleName().isEmpty())
                        QFAIL(qPrintable(u"unnamed: "_s + QString::fromLatin1(child->metaObject()->className())));

                // Cost rows by keys alone.
                QVERIFY(TabTo(Words(AddRowLabel)));
                Press(Qt::Key_Space);
                auto* table = qobject_cast<QTableWidget*>(QApplication::focusWidget());
                QVERIFY(table);
                QCOMPARE(table->accessibleName(), Words(CostsLabel));
                Press(Qt::Key_F2);
                Type(u"郵便切手"_s);
                QVERIFY(Enter(table));
                Press(Qt::Key_Right);
                Press(Qt::Key_F2);
                QTest::keyClicks(QApplication::focusWidget(), u"4000"_s);
                QVERIFY(Enter(table));
                Press(Qt::Key_Right);
                Press(Qt::Key_Space);
                QVERIFY2(dialog->estimate().Costs == (std::vector<CostRow>{{u"郵便切手"_s, 4000, true}}),
                         qPrintable(Rows(dialog->estimate().Costs)));

                QVERIFY(TabTo(Words(AddRowLabel)));
                Press(Qt::Key_Space);
                Press(Qt::Key_Right);
                Press(Qt::Key_F2);
                Type(u"1.5万"_s);
                QVERIFY(Enter(table));
                QVERIFY(TabTo(Words(RowUpLabel)));
                Press(Qt::Key_Space);
                const std::vector<CostRow> moved{{Words(NewCostWord), 15000, false}, {u"郵便切手"_s, 4000, true}};
                QVERIFY2(dialog->estimate().Costs == moved, qPrintable(Rows(dialog->estimate().Costs)));
                // Each row reads as a row: its cells' texts, the tax as a check.
                QCOMPARE(table->item(1, 0)->text(), u"郵便切手"_s);
                QCOMPARE(table->item(1, 2)->checkState(), Qt::Checked);
                QVERIFY(TabTo(Words(RemoveRowLabel)));
                Press(Qt::Key_Space);
                QVERIFY2(dialog->estimate().Costs == (std::vector<CostRow>{{u"郵便切手"_s, 4000, true}}),
                         qPrintable(Rows(dialog->estimate().Costs)));

                // The totals are the core's, in the field that Tab reaches.
                const EstimateFigures after = ComputeEstimate(dialog->estimate());
                QVERIFY(TabTo(Words(TotalsLabel)));
                auto* totals = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                QVERIFY(totals && totals->isReadOnly());
                QCOMPARE(totals->text(), Words(TotalsText(after.AtEngagement, after.AtEnd)));

                // The office, typed here, is there for the next estimate.
                QVERIFY(TabTo(Words(OfficeNameLabel)));
                Type(u"丙川法律事務所"_s);
                CloseDiscarding(dialog);
            }});
        QCOMPARE(run.opened, 1);
        QVERIFY(!run.forced);
        QCOMPARE(RememberedOffice().Name, u"丙川法律事務所"_s);
        QCOMPARE(NewEstimate(u"1"_s, false).Office.Name, u"丙川法律事務所"_s);
    }

    // A file of a newer version: said so, and the form as it was.
    void refusedFileChangesNothing()
    {
        QTemporaryDir dir;
        QFile example(QStringLiteral(FEE_SOURCE_DIR "/docs/examples/mediation.feeestimate"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        QFile newer(dir.filePath(u"newer.feeestimate"_s));
        QVERIFY(newer.open(QIODevice::WriteOnly));
        newer.write(example.readAll().replace("\"version\": 1", "\"version\": 9"));
        newer.close();

        EstimateDialog dialog(NewEstimate(u"8000000"_s, true));
        dialog.show();
        const Estimate before = dialog.estimate();
        const ModalRun run = RunAnsweringModals([&] { dialog.openFile(newer.fileName()); }, {[](QWidget* box) {
                                                    auto* message = qobject_cast<QMessageBox*>(box);
                                                    QVERIFY(message);
                                                    QVERIFY2(message->text().contains(u"新しい版の形式（9）"_s),
                                                             qPrintable(message->text()));
                                                    message->button(QMessageBox::Ok)->click();
                                                }});
        QCOMPARE(run.opened, 1);
        QVERIFY(dialog.estimate() == before);
        QVERIFY(!dialog.modified());
        dialog.done(QDialog::Rejected);
    }

    // Saved and reopened, the form is the one saved; a saved form closes
    // without a question.
    void saveAndOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"saved.feeestimate"_s);
        const Estimate example = LoadEstimate(QStringLiteral(FEE_SOURCE_DIR "/docs/examples/mediation.feeestimate"));
        EstimateDialog dialog(NewEstimate(u"8000000"_s, true));
        dialog.setEstimate(example);
        QVERIFY(dialog.modified());
        QVERIFY(dialog.saveFile(path));
        QVERIFY(!dialog.modified());
        QVERIFY(LoadEstimate(path) == example);
        EstimateDialog again(NewEstimate(u"1"_s, false));
        again.openFile(path);
        QVERIFY(again.estimate() == example);
        const ModalRun run = RunAnsweringModals([&] { again.done(QDialog::Rejected); }, {});
        QCOMPARE(run.opened, 0);
        dialog.done(QDialog::Rejected);
    }

    // 表をコピー: the table as lines of tab-separated cells and as HTML, as
    // the window's copy writes its result.
    void copiesTheTable()
    {
        const Estimate example = LoadEstimate(QStringLiteral(FEE_SOURCE_DIR "/docs/examples/mediation.feeestimate"));
        EstimateDialog dialog(example);
        QPushButton* copy = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->accessibleName() == Words(CopyLabel))
                copy = button;
        QVERIFY(copy);
        copy->click();
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied);
        const QStringList lines = copied->text().split(u"\r\n"_s);
        const EstimateFigures figures = ComputeEstimate(example);
        QCOMPARE(lines.first(), Words(ItemHeading) + u'\t' + Words(BasisHeading) + u'\t' + Words(AmountColumnHeading));
        QVERIFY(lines.contains(Words(AtEngagementWord) + u"\t\t"_s + Words(SignedYenText(figures.AtEngagement))));
        QVERIFY(lines.contains(Words(AtEndWord) + u"\t\t"_s + Words(SignedYenText(figures.AtEnd))));
        QCOMPARE(lines.size(), qsizetype(EstimateLines(example, figures).size() + 1));
        QVERIFY(copied->html().startsWith(u"<table>"_s));
        QVERIFY(copied->html().contains(Words(SignedYenText(figures.AtEnd))));
        dialog.done(QDialog::Rejected);
    }

private:
    std::unique_ptr<Form2Fixture> m_form;
};

QTEST_MAIN(TestEstimateDialog)
#include "tst_estimate_dialog.moc"
