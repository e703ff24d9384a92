// The batch as a clerk meets it: the real program given the files that
// spreadsheets write (CSV in UTF-8, CP932 and UTF-16, quoted cells, line
// breaks in quotes, a header, several columns) and a pipe that another
// program talks to line by line. Each case checks the bytes written, the exit
// status and what standard error says; every row written reads back, by a
// reader of this test's own, as the header's number of fields.
#include "programrun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <iconv.h>

using namespace Qt::StringLiterals;

namespace {

ProgramRun RunBatch(const QStringList& arguments, const QByteArray& input)
{
    // QStringLiteral joins a prefix to its argument, so FEE_PROGRAM must be defined as a string
    // literal.
    return RunProgram(QStringLiteral(FEE_PROGRAM), arguments, input);
}

// Text from one encoding to another, through the C library as the program
// does it (Qt has no CP932 of its own); empty when a character does not go.
QByteArray Convert(const QByteArray& text, const char* from, const char* to)
{
    // iconv_open takes the target encoding first, the reverse of this function's parameters.
    const iconv_t converter = iconv_open(to, from);
    // Failure is reported as -1 cast to iconv_t, not as a null pointer.
    if (converter == iconv_t(-1))
        return {};
    // Four bytes for each input byte, and a few more, leave room for the conversions made here;
    // ASCII to UTF-16, for one, only doubles.
    QByteArray out(text.size() * 4 + 16, '\0');
    // iconv asks for a pointer to non-const input but does not write through it.
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = std::size_t(text.size());
    char* at = out.data();
    std::size_t outLeft = std::size_t(out.size());
    // The return value counts characters converted irreversibly, or is -1 on an error. Only 0
    // means that each character went over exactly, so a substitute character counts as failure
    // too.
    const std::size_t result = iconv(converter, &in, &inLeft, &at, &outLeft);
    iconv_close(converter);
    if (result != 0)
        return {};
    // outLeft is the room not used; cutting it off leaves just the converted bytes.
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}
QByteArray Cp932(const QByteArray& utf8) { return Convert(utf8, "UTF-8", "CP932"); }
// Converting to UTF-16LE by name writes no byte order mark, so it is put in front by hand.
QByteArray Utf16LittleEndian(const QByteArray& utf8) { return "\xFF\xFE" + Convert(utf8, "UTF-8", "UTF-16LE"); }

// The records of RFC 4180 CSV with CRLF ends, each as its number of fields;
// empty when the text is not such CSV.
QList<int> FieldCounts(const QByteArray& csv)
{
    QList<int> counts;
    // A record has one field more than it has commas, so the count starts at 1 and returns to 1
    // after each CRLF.
    int fields = 1;
    bool quoted = false, fieldStart = true;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            // A doubled quote inside quotes is one literal quote: the second is skipped and the
            // field stays open.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
                ++i;
            else if (c == '"')
                quoted = false;
            // Inside quotes, commas and line breaks are plain text and end nothing.
            continue;
        }
        if (c == '"' && fieldStart) {
            quoted = true;
        } else if (c == '"' || c == '\n') {
            return {}; // a quote inside an unquoted field, a bare line feed
        } else if (c == ',') {
            ++fields;
            fieldStart = true;
            continue;
        } else if (c == '\r') {
            if (i + 1 >= csv.size() || csv[i + 1] != '\n')
                return {};
            // The record is closed only once both bytes of CRLF have been seen; the step below
            // passes over the line feed.
            counts.append(fields);
            fields = 1;
            ++i;
            fieldStart = true;
            continue;
        }
        fieldStart = false;
    }
    // After a final CRLF a new field has just begun and it is the first. The test of fields
    // catches a text ending in a comma, where fieldStart is true as well.
    if (quoted || !fieldStart || fields != 1)
        return {}; // the last record has no CRLF
    return counts;
}

// The figures' headings after the input's own.
const QByteArray Headings
    = u",経済的利益の金額（円）,消費税加算,標準着手金額（万円）,最低着手金額（万円）,最高着手金額（万円）,"
      "標準報酬金額（万円）,最低報酬金額（万円）,最高報酬金額（万円）,エラー\r\n"_s.toUtf8();
// An amount's figures after its cell, without tax.
const QByteArray Figures8000000 = ",8000000,0,49,34.3,63.7,98,68.6,127.4,\r\n";
// The fields are the amount in yen, the tax flag, six figures in 万円 and an empty error: 3,000,000
// × 5% + 90,000 = 240,000, which is 24.
const QByteArray Figures3000000 = ",3000000,0,24,16.8,31.2,48,33.6,62.4,\r\n";
const QByteArray Figures30000000 = ",30000000,0,159,111.3,206.7,318,222.6,413.4,\r\n";
// Negative amounts are calculated too: -500,000 × 8% = -40,000, which is -4.
const QByteArray FiguresMinus500000 = ",-500000,0,-4,-2.8,-5.2,-8,-5.6,-10.4,\r\n";
// A row that fails keeps every field: the amount and the six figures are empty, the tax flag stays
// 0 and the last field gives the reason.
const QByteArray NoNumber = u",,0,,,,,,,金額として読める数字がありません。\r\n"_s.toUtf8();

QByteArray Utf8(const char16_t* text) { return QString::fromUtf16(text).toUtf8(); }

} // namespace

class TestCliBatch : public QObject
{
    Q_OBJECT
private slots:
    void batch_data();
    void batch();
    void pipeAnsweredLineByLine();
};

void TestCliBatch::batch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    // In these rows the status is 0 when no row has an error, 1 when a row carries one but the
    // others are still written, and 2 when the run stops with nothing on standard output.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("messages"); // a pattern for all of standard error; empty: nothing said

    const QStringList batch{u"--batch"_s, u"-"_s};
    // A file without a header gets 入力 as the heading of its own column.
    const QByteArray oneColumn = "入力" + Headings;
    const QByteArray excelHeader = Utf8(u"番号,依頼者,経済的利益");
    // 髙 is in CP932 but not in plain Shift_JIS, so the choice of table matters. The quoted cell
    // must come back with its quotes.
    const QByteArray excelRows = Utf8(u"1,依頼者A,8000000\r\n2,髙橋一郎,\"3,000,000\"\r\n");
    const QByteArray excelOutput = excelHeader + Headings + Utf8(u"1,依頼者A,8000000") + Figures8000000
                                   + Utf8(u"2,髙橋一郎,\"3,000,000\"") + Figures3000000;
    // The line about CP932 is optional, so one pattern serves both the CP932 and the UTF-8 rows.
    const QString excelMessages
        = u"^(feecalc: reading standard input as CP932 \\(--encoding chooses another\\)\n)?"
          "feecalc: the amounts are column 3, 経済的利益 \\(--column chooses another\\)\n"
          "feecalc: line 1 is a header: 1 番号, 2 依頼者, 3 経済的利益 \\(--no-header reads it as a "
          "row\\)\n$"_s;

    // Line ends of any input kind come out as CRLF.
    QTest::newRow("CR-only line ends") << batch << QByteArray("8000000\r3000000\r30000000\r") << 0
                                       << oneColumn + "8000000" + Figures8000000 + "3000000" + Figures3000000
                                              + "30000000" + Figures30000000
                                       << QString();
    // The byte order mark settles the encoding and a single column leaves no choice to report, so
    // only the header is mentioned.
    QTest::newRow("UTF-16LE with a byte order mark")
        << batch << Utf16LittleEndian(Utf8(u"金額\r\n8000000\r\n3000000円\r\n")) << 0
        << Utf8(u"金額") + Headings + "8000000" + Figures8000000 + Utf8(u"3000000円") + Figures3000000
        << u"^feecalc: line 1 is a header: 1 金額 \\(--no-header reads it as a row\\)\n$"_s;
    // 8000000 and blanks, which the reading skips: 100,001 characters.
    QTest::newRow("an over-long line, its error quoted")
        << batch << "8000000" + QByteArray(99'994, ' ') + "\n3000000\n"
        << 1
        << oneColumn + Utf8(u",,0,,,,,,,\"100,000文字を超える行のため、計算できません。\"\r\n") + "3000000"
               + Figures3000000
        << u"^feecalc: line 1: 100,000文字を超える行のため、計算できません。\n$"_s;
    // The empty input is allowed here because the arguments do not name standard input. The
    // pattern has no end mark, as the usage text follows.
    QTest::newRow("--amount --tax: an option is no value")
        << QStringList{u"--amount"_s, u"--tax"_s} << QByteArray() << 2 << QByteArray()
        << u"^feecalc: Missing value after '--amount'\\.\n\nUsage: "_s;
    QTest::newRow("Excel, CP932: CRLF, a header, three columns")
        << batch << Cp932(excelHeader + "\r\n" + excelRows) << 0 << excelOutput << excelMessages;
    // The byte order mark must not reach the output, which is the same as for the CP932 file.
    QTest::newRow("Excel, UTF-8: a byte order mark, CRLF, a header, three columns")
        << batch << "\xEF\xBB\xBF" + excelHeader + "\r\n" + excelRows << 0 << excelOutput << excelMessages;
    // With the encoding and column given, the notices about both choices disappear and only the
    // one about the header remains.
    QTest::newRow("CP932 chosen: the header's column by name")
        << QStringList{u"--batch"_s, u"-"_s, u"--encoding"_s, u"cp932"_s, u"--column"_s, u"経済的利益"_s}
        << Cp932(excelHeader + "\r\n" + excelRows) << 0 << excelOutput
        << u"^feecalc: line 1 is a header: 1 番号, 2 依頼者, 3 経済的利益 \\(--no-header reads it as a row\\)\n$"_s;
    QTest::newRow("quoted \"8,000,000\"")
        << batch << QByteArray("\"8,000,000\"\r\n") << 0 << oneColumn + "\"8,000,000\"" + Figures8000000 << QString();
    QTest::newRow("a line break inside quotes, the lines after counted")
        << batch << Utf8(u"依頼者,金額\n\"一行目\n二行目\",8000000\nB,abc\n") << 1
        << Utf8(u"依頼者,金額") + Headings + Utf8(u"\"一行目\n二行目\",8000000") + Figures8000000 + "B,abc" + NoNumber
        << u"^feecalc: the amounts are column 2, 金額 \\(--column chooses another\\)\n"
           "feecalc: line 1 is a header: 1 依頼者, 2 金額 \\(--no-header reads it as a row\\)\n"
           "feecalc: line 4: 金額として読める数字がありません。\n$"_s;
    QTest::newRow("a header-only file") << batch << Utf8(u"番号,依頼者,経済的利益\r\n") << 0 << excelHeader + Headings
                                        << u"^feecalc: the amounts are column 3, .*\n"
                                           "feecalc: line 1 is a header: .*\n$"_s;
    // The program does not guess among columns: it names them, suggests one and writes no output,
    // not even the headings.
    QTest::newRow("no amount column and no --column: nothing written")
        << batch << Utf8(u"番号,依頼者,備考\n1,依頼者A,8000000\n") << 2 << QByteArray()
        << u"^feecalc: no column of line 1 is named as an amount: 1 番号, 2 依頼者, 3 備考; choose one with "
           "--column N or --column NAME, as --column 3\n$"_s;
    QTest::newRow("--column beyond line 1")
        << QStringList{u"--batch"_s, u"-"_s, u"--column"_s, u"4"_s} << Utf8(u"番号,依頼者,備考\n") << 2 << QByteArray()
        << u"^feecalc: --column 4: line 1 has 3 columns\n$"_s;
    // Cells starting with = or @ get an apostrophe in front, in the amount column too, while
    // -500000 and +1 are numbers and stay. One yen × 8% is 0.08 yen, written as 8e-06 in 万円.
    QTest::newRow("=1+1 and -500000: a formula kept from spreadsheets, a negative number as it is")
        << QStringList{u"--batch"_s, u"-"_s, u"--column"_s, u"2"_s}
        << QByteArray("name,amount\n=1+1,-500000\n@SUM(A1),=1+1\n-500000,+1\n") << 1
        << "name,amount" + Headings + "'=1+1,-500000" + FiguresMinus500000 + "'@SUM(A1),'=1+1" + NoNumber
               + "-500000,+1,1,0,8e-06,5.6e-06,1.04e-05,1.6e-05,1.12e-05,2.08e-05,\r\n"
        << u"^feecalc: line 1 is a header: 1 name, 2 amount \\(--no-header reads it as a row\\)\n"
           "feecalc: line 3: 金額として読める数字がありません。\n$"_s;
    // With this option both a text without a number and an empty line count as zero, and the
    // status stays 0.
    QTest::newRow("text that is no amount, and --zero-for-text")
        << QStringList{u"--batch"_s, u"-"_s, u"--zero-for-text"_s} << QByteArray("8000000\nthree million\n\n") << 0
        << oneColumn + "8000000" + Figures8000000 + "three million,0,0,0,0,0,0,0,0,\r\n,0,0,0,0,0,0,0,0,\r\n"
        << QString();
    // In a file of one column, commas belong to the amount and do not split it. Both cells are
    // quoted on output to keep it one field.
    QTest::newRow("commas that are no digit groups in a one-column file")
        << batch << QByteArray("3,000,000\n1,3000000\n") << 1
        << oneColumn + "\"3,000,000\"" + Figures3000000 + "\"1,3000000\""
               + Utf8(
                   u",,0,,,,,,,カンマが3桁ごとの区切りでないため、計算できません。列が複数あるファイルなら、--column "
                   "で金額の列を選んでください。\r\n")
        << u"^feecalc: line 2: カンマが3桁ごとの区切りでないため、.*--column.*\n$"_s;
    // 万 takes two bytes in CP932, and each becomes a replacement character here. The line before
    // it is still calculated.
    QTest::newRow("bytes not UTF-8 in --encoding utf-8")
        << QStringList{u"--batch"_s, u"-"_s, u"--encoding"_s, u"utf-8"_s} << "8000000\n" + Cp932(Utf8(u"800万")) + "\n"
        << 1
        << oneColumn + "8000000" + Figures8000000 + Utf8(u"800\uFFFD\uFFFD")
               + Utf8(u",,0,,,,,,,UTF-8として読めないバイトがあるため、計算できません。\r\n")
        << u"^feecalc: line 2: UTF-8として読めないバイトがあるため、計算できません。\n$"_s;
    QTest::newRow("bytes not CP932 in --encoding cp932")
        << QStringList{u"--batch"_s, u"-"_s, u"--encoding"_s, u"cp932"_s} << Cp932(Utf8(u"800万\n")) + "7\xFF\n"
        << 1
        << oneColumn + Utf8(u"800万") + Figures8000000 + Utf8(u"7\uFFFD")
               + Utf8(u",,0,,,,,,,CP932として読めないバイトがあるため、計算できません。\r\n")
        << u"^feecalc: line 2: CP932として読めないバイトがあるため、計算できません。\n$"_s;
    // The row that cannot be written loses its figures and shows ? for the character, but the next
    // row, with 髙, goes through.
    QTest::newRow("--output-encoding cp932, a character CP932 lacks")
        << QStringList{u"--batch"_s, u"-"_s, u"--output-encoding"_s, u"cp932"_s}
        << Utf8(u"依頼者,金額\nCafé,8000000\n髙橋,3000000\n") << 1
        << Cp932(Utf8(u"依頼者,金額") + Headings + "Caf?,8000000"
                 + Utf8(u",,0,,,,,,,CP932で書けない文字があるため、この行は出力できません。\r\n")
                 + Utf8(u"髙橋,3000000") + Figures3000000)
        << u"^feecalc: the amounts are column 2, .*\nfeecalc: line 1 is a header: .*\n"
           "feecalc: line 2: CP932で書けない文字があるため、この行は出力できません。\n$"_s;
}

void TestCliBatch::batch()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    QFETCH(QString, messages);

    // Convert() returns an empty array when it fails. A case that reads standard input must not
    // then pass for a test of an empty file.
    QVERIFY(!input.isEmpty() || !arguments.contains(u"-"_s));
    const ProgramRun run = RunBatch(arguments, input);
    QCOMPARE(run.out, output);
    const QString said = QString::fromUtf8(run.err);
    // An empty pattern would match any text, so silence is checked by comparison.
    if (messages.isEmpty())
        QCOMPARE(said, QString());
    else
        QVERIFY2(QRegularExpression(messages).match(said).hasMatch(), qPrintable(said));
    QCOMPARE(run.status, status);

    if (!output.isEmpty()) {
        // Counting by bytes also works for CP932 output: the second byte of a two-byte character
        // is never a quote, comma, carriage return or line feed.
        const QList<int> counts = FieldCounts(run.out);
        QVERIFY(!counts.isEmpty());
        for (int count : counts)
            QCOMPARE(count, counts.front());
    }
}

// Another program writes one line and waits: its row comes back while the
// pipe is still open.
void TestCliBatch::pipeAnsweredLineByLine()
{
    QProcess process;
    // The process is driven directly so that its input can stay open between lines.
    process.start(QStringLiteral(FEE_PROGRAM), {u"--batch"_s, u"-"_s});
    QVERIFY(process.waitForStarted());
    const QByteArray row = "8000000" + Figures8000000;
    QByteArray out;
    for (const QByteArray& line : {QByteArray("8000000\n"), QByteArray("3000000\n")}) {
        process.write(line);
        // The expected row is the line without its line feed, followed by the figures for that
        // amount.
        const QByteArray wanted = line.chopped(1) + (line.startsWith('8') ? Figures8000000 : Figures3000000);
        // Output may arrive in pieces, and the headings come before the first row, so the loop
        // gathers until the text ends with the row. The second line is sent only after that.
        while (!out.endsWith(wanted)) {
            // A program that held its output until the end of input would hang here, as the pipe
            // is still open; the wait of 60 seconds turns that into a failure.
            QVERIFY2(process.state() == QProcess::Running && process.waitForReadyRead(60'000), out.constData());
            out += process.readAllStandardOutput();
        }
    }
    QCOMPARE(out, "入力" + Headings + row + "3000000" + Figures3000000);
    // Closing the channel is the end of input. The program must then finish with status 0 and have
    // nothing more to write.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60'000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

// QProcess needs an application object, but no window system.
QTEST_GUILESS_MAIN(TestCliBatch)
#include "tst_cli_batch.moc"
