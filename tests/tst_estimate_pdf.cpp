// The estimate as the client gets it: the PDF read back with the poppler
// tools a reader's viewer is built on (the Japanese text there and
// searchable, the face embedded, the document's information set), the same
// PDF from the command line with no display, the file saved and reopened
// giving the same PDF, and files the program must refuse.
#include "estimate/estimatefile.h"
#include "estimate/estimatelines.h"
#include "estimate/estimatepage.h"
#include "programrun.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Run = ProgramRun;

// As on a server: no display at all.
Run RunTool(const QString& program, const QStringList& arguments)
{
    // Only these three variables go. The rest of the environment stays, PATH among them, by which
    // the poppler tools are found. With QT_QPA_PLATFORM gone too, the program cannot borrow the
    // platform the test run was given.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(variable);
    return RunProgram(program, arguments, {}, environment);
}

QString Compact(QString text)
{
    static const QRegularExpression space(u"\\s"_s, QRegularExpression::UseUnicodePropertiesOption);
    return text.remove(space);
}

// The PDF with its dates blanked: what must not differ between two writings.
QByteArray Dateless(QByteArray pdf)
{
    // A date such as D:20270102030405+09'00' is cut to "D:", the zone going with the digits up to
    // the closing bracket. Latin-1 maps each byte to one character and back, so the binary streams
    // come through unchanged.
    static const QRegularExpression date(u"D:[0-9]{14}[^)]*"_s);
    return QString::fromLatin1(pdf).replace(date, u"D:"_s).toLatin1();
}

// Gives the path written, or an empty string if the file could not be opened or took fewer bytes.
// A second call with the same name replaces the file, which the data rows rely on.
QString Saved(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

const QString ExampleFile = QStringLiteral(FEE_SOURCE_DIR "/docs/examples/mediation.feeestimate");

// Reiwa turns the year 2027 into 令和9年 on the page. The costs mix both values of the flag, 日当 alone
// having true, and the page is expected to carry a line for the tax on costs.
Estimate Litigation()
{
    Estimate estimate;
    estimate.Client = u"丁田三郎"_s;
    estimate.Matter = u"貸金返還請求訴訟"_s;
    estimate.Date = QDate(2027, 1, 2);
    estimate.Reiwa = true;
    estimate.Kind = MatterKind::Litigation;
    estimate.Benefit = u"1,000万円"_s;
    estimate.BenefitBasis = u"請求額"_s;
    estimate.WithTax = true;
    estimate.Costs = {{u"訴状の収入印紙"_s, 50000, false}, {u"郵便切手"_s, 6000, false}, {u"日当"_s, 30000, true}};
    estimate.Office
        = {u"丙川法律事務所"_s, u"乙山次郎"_s, u"東京都千代田区〇〇町1丁目2番3号"_s, u"03-0000-0000"_s, u"第00000号"_s};
    return estimate;
}

// The benefit is plain digits here, where Litigation writes 1,000万円, so both spellings are read.
// 300,000 yen is small enough for the minimum retainer to replace the table's, which
// minimumIsTheCores checks.
Estimate DemandBelowMinimum()
{
    Estimate estimate;
    estimate.Client = u"戊井商店"_s;
    estimate.Honorific = EstimateHonorific::Onchu;
    estimate.Matter = u"代金の支払督促"_s;
    estimate.Date = QDate(2027, 1, 2);
    estimate.Kind = MatterKind::Demand;
    estimate.Benefit = u"300000"_s;
    return estimate;
}

} // namespace

// The tests share only the temporary directory. Each uses file names of its own in it, so none
// depends on another having run; keep that so when adding one.
class TestEstimatePdf : public QObject
{
    Q_OBJECT
private slots:
    // If this fails, Qt Test runs none of the tests below.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readBack_data()
    {
        QTest::addColumn<Estimate>("estimate");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("litigation with tax and costs")
            << Litigation()
            << QStringList{u"丁田三郎　様"_s,  u"令和9年1月2日"_s,        u"訴訟事件"_s, u"訴状の収入印紙"_s, u"日当"_s,
                           u"消費税（10%）"_s, u"実費等の消費税（10%）"_s};
        Estimate mediation = LoadEstimate(ExampleFile);
        QTest::newRow("mediation with the reduction and withholding")
            << mediation << QStringList{u"甲野商事株式会社　御中"_s, u"2027年1月2日"_s,  u"調停事件"_s, u"× 3分の2"_s,
                                        u"源泉徴収税額"_s,           u"丙川法律事務所"_s};
        QTest::newRow("payment demand below its minimum")
            << DemandBelowMinimum() << QStringList{u"戊井商店　御中"_s, u"督促手続事件"_s, u"最低額"_s};
    }
    void readBack()
    {
        QFETCH(Estimate, estimate);
        QFETCH(QStringList, words);
        // The row's name becomes the file's name, "litigation with tax and costs" giving
        // litigation-with-tax-and-costs.pdf, so row names must be unique and fit for a file name.
        const QString pdf = Saved(m_dir, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".pdf"_s,
                                  EstimatePdf(estimate));
        QVERIFY(!pdf.isEmpty());

        const Run text = RunTool(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        QCOMPARE(text.status, 0);
        const QString page = Compact(QString::fromUtf8(text.out));
        // The core's figures, every line of the table, as the page writes them.
        const EstimateFigures figures = ComputeEstimate(estimate);
        // The expected amounts are computed here and not written in the rows, so a change of the
        // fee rules needs no new words above.
        for (const EstimateLine& line : EstimateLines(estimate, figures))
            words << line.Item << Words(SignedYenText(line.Yen));
        words << u"報酬見積書"_s << estimate.Matter;
        for (const QString& word : words)
            QVERIFY2(page.contains(Compact(word)), qPrintable(word + u" not in:\n"_s + QString::fromUtf8(text.out)));

        // Every face is embedded, so that the page reads alike on any machine.
        const Run fonts = RunTool(u"pdffonts"_s, {pdf});
        QCOMPARE(fonts.status, 0);
        // pdffonts prints two heading lines, the column names and a rule of dashes. What remains
        // is one line a font; none at all would mean the page holds no real text.
        const QStringList lines = QString::fromUtf8(fonts.out).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY2(!lines.isEmpty(), fonts.out.constData());
        for (const QString& line : lines) {
            // Counted from the end because the type may be two words. In "ABCDEF+Face CID TrueType
            // Identity-H yes yes yes 12 0" the last five fields are emb, sub, uni and the two
            // object numbers, so of 9 fields number 4 is emb. The size check keeps the index in
            // range.
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(fields.size() >= 7 && fields[fields.size() - 5] == u"yes"_s, qPrintable(line));
        }

        const Run info = RunTool(u"pdfinfo"_s, {pdf});
        QCOMPARE(info.status, 0);
        const QString about = QString::fromUtf8(info.out);
        // pdfinfo pads its labels to a fixed column, so the spaces in these strings are part of
        // the match.
        QVERIFY2(about.contains(u"Title:           報酬見積書"_s), info.out.constData());
        QVERIFY2(about.contains(u"Subject:         "_s + estimate.Client), info.out.constData());
        if (!estimate.Office.Lawyer.isEmpty())
            QVERIFY2(about.contains(u"Author:          "_s + estimate.Office.Lawyer), info.out.constData());
        QVERIFY2(about.contains(u"Pages:           1"_s), info.out.constData());
        QVERIFY2(about.contains(QRegularExpression(u"Page size: .*\\(A4\\)"_s)), info.out.constData());
    }

    // Thirty cost rows and long notes still make one page, all of it there.
    void longEstimateStaysOnOnePage()
    {
        Estimate estimate = Litigation();
        for (int i = 1; i <= 30; ++i)
            estimate.Costs.push_back({u"交通費 %1"_s.arg(i), 1000 * i, true});
        // Joins eight copies of the default notes, one below the other. With the three costs of
        // Litigation the table has 33 cost rows, the added ones alone making 465,000 yen.
        estimate.Notes = QStringList(8, estimate.Notes).join(u'\n');
        const QString pdf = Saved(m_dir, u"long.pdf"_s, EstimatePdf(estimate));
        const Run info = RunTool(u"pdfinfo"_s, {pdf});
        QVERIFY2(info.out.contains("Pages:           1\n"), info.out.constData());
        const Run text = RunTool(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        const QString page = Compact(QString::fromUtf8(text.out));
        const EstimateFigures figures = ComputeEstimate(estimate);
        // These words are not passed through Compact, so they must hold no white space themselves:
        // the row "交通費 30" is sought as 交通費30. It is the last row added, the first to go if the
        // table were cut.
        for (const QString& word : {u"交通費30"_s, Words(SignedYenText(figures.AtEnd)), Words(EndWord)})
            QVERIFY2(page.contains(word), qPrintable(word));
        // Nothing is cut at the page's foot: the last text stands above it.
        const Run box = RunTool(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
        // With -bbox each word comes with its box in points, y growing downwards from the page's
        // top, so the greatest yMax belongs to the lowest word.
        static const QRegularExpression yMax(u"yMax=\"([0-9.]+)\""_s);
        double lowest = 0;
        for (auto match = yMax.globalMatch(QString::fromUtf8(box.out)); match.hasNext();)
            lowest = std::max(lowest, match.next().captured(1).toDouble());
        // A4 is 841.89 points high and 28 points are about 10 mm, so all text must end above
        // 813.89.
        QVERIFY2(lowest < 841.89 - 28, qPrintable(QString::number(lowest)));
    }

    // The demand's retainer is the core's minimum, and the page says so.
    void minimumIsTheCores()
    {
        const EstimateFigures figures = ComputeEstimate(DemandBelowMinimum());
        QVERIFY(figures.Fees.Retainer.MinimumApplied);
        QVERIFY(figures.Fees.Retainer.BeforeTax > figures.Fees.Retainer.Table);
    }

    // The example of docs/ESTIMATE.md through the command line, with no
    // display: the same PDF as the window writes.
    void commandLineWritesTheSamePdf()
    {
        const QString out = m_dir.filePath(u"example.pdf"_s);
        const Run run = RunTool(QStringLiteral(FEE_PROGRAM), {u"--estimate"_s, ExampleFile, u"--pdf"_s, out});
        QVERIFY2(run.status == 0, run.err.constData());
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The two PDFs are written at different moments by different processes, so only their
        // dates may differ.
        QCOMPARE(Dateless(file.readAll()), Dateless(EstimatePdf(LoadEstimate(ExampleFile))));
    }

    void saveReopenGivesTheSamePdf_data()
    {
        QTest::addColumn<Estimate>("estimate");
        QTest::newRow("litigation") << Litigation();
        QTest::newRow("mediation") << LoadEstimate(ExampleFile);
        QTest::newRow("demand") << DemandBelowMinimum();
    }
    void saveReopenGivesTheSamePdf()
    {
        QFETCH(Estimate, estimate);
        const QString path = m_dir.filePath(u"again.feeestimate"_s);
        SaveEstimate(estimate, path);
        const Estimate reopened = LoadEstimate(path);
        QVERIFY(reopened == estimate);
        const QByteArray first = EstimatePdf(estimate);
        const QByteArray second = EstimatePdf(reopened);
        // Makes sure there is a date for Dateless to blank. The sizes are compared with the dates
        // still in, as dates of one form take equally many bytes.
        QVERIFY(first.contains("/CreationDate"));
        QCOMPARE(first.size(), second.size());
        QCOMPARE(Dateless(second), Dateless(first));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("says");
        QFile example(ExampleFile);
        QVERIFY(example.open(QIODevice::ReadOnly));
        // Each row but "not an estimate" spoils this good file in one place, so the refusal can
        // only come from that. The replaced texts must match the example's spelling exactly,
        // spaces included: a replacement that finds nothing leaves a valid file, and refused()
        // fails with "accepted".
        const QByteArray good = example.readAll();
        QTest::newRow("newer version") << QByteArray(good).replace("\"version\": 1", "\"version\": 2")
                                       << u"新しい版の形式（2）"_s;
        QTest::newRow("cut short") << good.left(good.size() / 2) << u"見積書ファイルとして読めません"_s;
        QTest::newRow("not an estimate") << QByteArray("{\"version\": 1}") << u"形式名"_s;
        QTest::newRow("unknown kind") << QByteArray(good).replace("\"mediation\"", "\"divorce\"") << u"kind"_s;
        QTest::newRow("percent out of range")
            << QByteArray(good).replace("\"retainerPercent\": 100", "\"retainerPercent\": 150") << u"retainerPercent"_s;
        QTest::newRow("bad date") << QByteArray(good).replace("2027-01-02", "2027-13-02") << u"date"_s;
    }
    // Refused as a whole, clearly, by the window's file reading and by the
    // command line, which leaves an existing PDF as it was.
    void refused()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, says);
        const QString path = Saved(m_dir, u"refused.feeestimate"_s, contents);
        try {
            LoadEstimate(path);
            QFAIL("accepted");
        } catch (const EstimateFileError& error) {
            QVERIFY2(error.message().contains(says), qPrintable(error.message()));
            QVERIFY2(error.message().contains(u"何も変更していません"_s), qPrintable(error.message()));
        }
        // Any text will do, as it is only compared afterwards. Opening the file for writing before
        // the estimate is accepted would already empty it.
        const QString out = Saved(m_dir, u"kept.pdf"_s, "the PDF written before");
        const Run run = RunTool(QStringLiteral(FEE_PROGRAM), {u"--estimate"_s, path, u"--pdf"_s, out});
        QCOMPARE(run.status, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(says), run.err.constData());
        QFile kept(out);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the PDF written before"));
    }

    // A file whole but with fees the core refuses: the core's words, and no PDF.
    void feesRefusedByTheCore()
    {
        QFile example(ExampleFile);
        QVERIFY(example.open(QIODevice::ReadOnly));
        // The quotes in the pattern confine the change to a whole string value. The file is still
        // well formed, so the refusal comes from computing the fees and not from reading the file.
        const QString path
            = Saved(m_dir, u"negative.feeestimate"_s, example.readAll().replace("\"5,000,000\"", "\"-5,000,000\""));
        const QString out = m_dir.filePath(u"none.pdf"_s);
        const Run run = RunTool(QStringLiteral(FEE_PROGRAM), {u"--estimate"_s, path, u"--pdf"_s, out});
        QCOMPARE(run.status, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(u"経済的利益が負の金額のため、計算できません。"_s),
                 run.err.constData());
        // No other test writes none.pdf, so its presence could only come from this run.
        QVERIFY(!QFile::exists(out));
    }

private:
    // Lives as long as the test object and deletes its files with itself.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestEstimatePdf)
#include "tst_estimate_pdf.moc"
