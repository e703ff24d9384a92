// The estimate printed through the program's own print path to a real
// queue of a private print server: the job is the estimate's page, its
// text there to read, and nothing is reported.
#include "modalhelper.h"
#include "printedpage.h"
#include "printingmain.h"

#include "estimate/estimatefile.h"
#include "estimate/estimatelines.h"
#include "window/estimatedialog.h"
#include "words/estimatewords.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class TestEstimatePrint : public QObject
{
    Q_OBJECT
private slots:
    // The dialog keeps the office block in settings: a test's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void printsThePage()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("FEE_PRINT_PDF"), "run this test through scripts/with-private-cups.sh");
        const QString pdf = qEnvironmentVariable("FEE_PRINT_PDF");
        QFile::remove(pdf);
        const Estimate example = LoadEstimate(QStringLiteral(FEE_SOURCE_DIR "/docs/examples/mediation.feeestimate"));
        EstimateDialog dialog(example);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QPushButton* print = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->accessibleName() == Words(PrintLabel))
                print = button;
        QVERIFY(print);

        // The 「印刷中…」 box may come and go by itself; a message box would
        // be a report, and is kept to fail on.
        QStringList reported;
        const ModalAnswer watch = [&](QWidget* box) {
            if (auto* message = qobject_cast<QMessageBox*>(box); message && message->text() != u"印刷中…"_s) {
                reported << message->text();
                ForceShut(box);
            }
        };
        const ModalRun run = RunAnsweringModals([&] { print->click(); }, {watch, watch, watch});
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join(u" / "_s)));
        QVERIFY(!run.forced);

        QString info;
        QVERIFY2(WaitForCompletePdf(pdf, &info), "no complete PDF from the queue");
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)), qPrintable(info));
        QString text;
        QVERIFY2(RunTool(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s}, &text), qPrintable(text));
        text.remove(QRegularExpression(u"\\s"_s, QRegularExpression::UseUnicodePropertiesOption));
        const EstimateFigures figures = ComputeEstimate(example);
        for (const QString& word : {Words(EstimateTitle), example.Client, Words(SignedYenText(figures.AtEngagement)),
                                    Words(SignedYenText(figures.AtEnd))})
            QVERIFY2(text.contains(word), qPrintable(word + u" not in the printed page"_s));
        dialog.done(QDialog::Rejected);
    }
};

FEE_PRINTING_TEST_MAIN(TestEstimatePrint)
#include "tst_estimate_print.moc"
