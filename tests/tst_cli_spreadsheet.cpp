// The batch's CSV opened in a real spreadsheet: LibreOffice Calc, headless,
// imports it with formulas evaluated (as Excel does) and writes it back as
// flat OpenDocument, whose cells tell their types. The figures are numbers,
// the input's text cells are text, and a cell =1+1 is no formula, while the
// same cell written bare in a control file is one.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

struct Cell {
    QString type; // office:value-type: float, string, ...
    QString value; // office:value of a number
    QString text;
    QString formula;
};
using Sheet = QList<QList<Cell>>;

// The first table of a flat OpenDocument spreadsheet.
Sheet ReadSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Sheet sheet;
    QXmlStreamReader xml(&file);
    Cell* cell = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"table")
            break;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"table-row") {
            sheet.append(QList<Cell>());
        } else if (xml.name() == u"table-cell" && !sheet.isEmpty()) {
            const int repeated = qMax(1, attributes.value(QStringLiteral("table:number-columns-repeated")).toInt());
            const Cell read{attributes.value(QStringLiteral("office:value-type")).toString(),
                            attributes.value(QStringLiteral("office:value")).toString(),
                            {},
                            attributes.value(QStringLiteral("table:formula")).toString()};
            // A run of empty cells to the sheet's edge says nothing.
            for (int i = 0; i < repeated && (repeated < 100 || !read.type.isEmpty()); ++i)
                sheet.back().append(read);
            cell = &sheet.back().back();
        } else if (xml.name() == u"p" && cell) {
            cell->text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return sheet;
}

struct Run {
    int status = -1;
    QByteArray err;
};

Run RunCommand(const QString& program, const QStringList& arguments, const QString& home,
               const QString& outputPath = {})
{
    QProcess process;
    // Nothing written outside the test's own folder: HOME and the XDG
    // folders point into it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home);
    for (const QString& variable : {u"XDG_CONFIG_HOME"_s, u"XDG_CACHE_HOME"_s, u"XDG_DATA_HOME"_s})
        environment.insert(variable, home + u"/"_s + variable);
    process.setProcessEnvironment(environment);
    if (!outputPath.isEmpty())
        process.setStandardOutputFile(outputPath);
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(240'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError()};
}

// Converts the CSV to flat OpenDocument in the folder and reads it back.
Sheet OpenInCalc(const QString& csv, const QString& folder)
{
    // Comma, double quote, UTF-8 (76), from line 1, standard columns, Japanese,
    // quoted cells not forced to text, special numbers detected, and (the
    // 13th) formulas evaluated.
    const QString filter = u"CSV:44,34,76,1,,1041,false,true,false,false,false,-1,true"_s;
    const Run run
        = RunCommand(QStringLiteral(FEE_SOFFICE),
                     {u"-env:UserInstallation=file://"_s + folder + u"/profile"_s, u"--headless"_s, u"--norestore"_s,
                      u"--infilter="_s + filter, u"--convert-to"_s, u"fods"_s, u"--outdir"_s, folder, csv},
                     folder);
    if (run.status != 0)
        qWarning("soffice: exit status %d: %s", run.status, run.err.constData());
    return ReadSheet(folder + u"/"_s + QFileInfo(csv).completeBaseName() + u".fods"_s);
}

} // namespace

class TestCliSpreadsheet : public QObject
{
    Q_OBJECT
private slots:
    void openedInCalc();
};

void TestCliSpreadsheet::openedInCalc()
{
    QTemporaryDir folder(QStringLiteral(FEE_SCRATCH_DIR "/spreadsheet-XXXXXX"));
    QVERIFY(folder.isValid());
    const QString input = folder.filePath(u"matters.csv"_s), output = folder.filePath(u"fees.csv"_s);
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"番号,依頼者,経済的利益\r\n1,依頼者A,\"8,000,000\"\r\n2,=1+1,-500000\r\n"_s.toUtf8());
    }
    const Run batch = RunCommand(QStringLiteral(FEE_PROGRAM), {u"--batch"_s, input}, folder.path(), output);
    QCOMPARE(batch.status, 0);

    const Sheet sheet = OpenInCalc(output, folder.path());
    QCOMPARE(sheet.size(), 3);
    for (const QList<Cell>& row : sheet)
        QCOMPARE(row.size(), 12);
    QCOMPARE(sheet[0][2].text, u"経済的利益"_s);
    QCOMPARE(sheet[0][5].text, u"標準着手金額（万円）"_s);

    struct Expected {
        QString client;
        QStringList figures; // the amount as read, the tax, the six figures
    };
    const Expected rows[] = {
        {u"依頼者A"_s, {u"8000000"_s, u"0"_s, u"49"_s, u"34.3"_s, u"63.7"_s, u"98"_s, u"68.6"_s, u"127.4"_s}},
        {u"=1+1"_s, {u"-500000"_s, u"0"_s, u"-4"_s, u"-2.8"_s, u"-5.2"_s, u"-8"_s, u"-5.6"_s, u"-10.4"_s}},
    };
    for (int r = 0; r < 2; ++r) {
        const QList<Cell>& row = sheet[r + 1];
        const Cell& client = row[1];
        QCOMPARE(client.type, u"string"_s);
        QVERIFY2(client.formula.isEmpty(), qPrintable(client.formula));
        // Calc shows the apostrophe that keeps the text from being a formula.
        QVERIFY2(client.text == rows[r].client || client.text == u"'"_s + rows[r].client, qPrintable(client.text));
        for (int k = 0; k < 8; ++k) {
            const Cell& figure = row[3 + k];
            QCOMPARE(figure.type, u"float"_s);
            QCOMPARE(figure.value, rows[r].figures[k]);
        }
        QCOMPARE(row[11].type, QString()); // no error
    }

    // The control: the same cell written bare is a formula in this import.
    const QString bare = folder.filePath(u"bare.csv"_s);
    {
        QFile file(bare);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("name\r\n=1+1\r\n");
    }
    const Sheet control = OpenInCalc(bare, folder.path());
    QCOMPARE(control.size(), 2);
    QCOMPARE(control[1][0].formula, u"of:=1+1"_s);
}

QTEST_GUILESS_MAIN(TestCliSpreadsheet)
#include "tst_cli_spreadsheet.moc"
