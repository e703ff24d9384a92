// The helper's messages to the window as they cross the pipe: what Encode
// writes, Decode reads back whole, whatever the server's words hold, and a
// line that is none of them is not taken for one.
#include "print/printjob.h"

#include <QTest>

using namespace printjob;

// QTest keeps column values in a QVariant, so the variant type has to be known to the meta-type
// system before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(printjob::Message)

class TestPrintMessage : public QObject
{
    Q_OBJECT
private slots:
    void readBackWhole_data();
    void readBackWhole();
    void otherLinesAreNotMessages_data();
    void otherLinesAreNotMessages();
};

void TestPrintMessage::readBackWhole_data()
{
    // Two columns, because what is read may differ from what was sent: only the last row expects
    // that.
    QTest::addColumn<Message>("message");
    QTest::addColumn<Message>("read"); // what the window reads of it

    const Message finish = StageMessage{Stage::Finish};
    QTest::newRow("a stage") << finish << finish;
    const Message a4 = PrinterMessage{true, Paper{}, "fee-pdf/draft"};
    QTest::newRow("a paused printer with its instance") << a4 << a4;
    // The blank in the name must not end a field, and margins of 0 are values, not missing ones.
    const Message roll = PrinterMessage{false, Paper{152400, 200000, 0, 0, 0, 0}, "大判 プリンタ"};
    QTest::newRow("a roll without margins, a name with a blank") << roll << roll;
    const Message lost = ResultMessage{Outcome::Lost, Stage::Finish, 0x0406, "fee-pdf", "Job #53 does not exist."};
    QTest::newRow("a lost job with the server's words") << lost << lost;
    // With no server text the line's last field is empty, and it still has to be counted as a
    // field.
    const Message ended = ResultMessage{Outcome::Failed, Stage::Finish, EndedByServer, "fee-pdf", {}};
    QTest::newRow("a job the server ended") << ended << ended;
    // A tab parts the fields and a line break ends the message, so each such character comes back
    // as one blank: the final \r leaves the blank after "three".
    QTest::newRow("the server's words with tabs and line breaks")
        << Message{ResultMessage{Outcome::Failed, Stage::Send, 0x0400, "p", "one\ttwo\nthree\r"}}
        << Message{ResultMessage{Outcome::Failed, Stage::Send, 0x0400, "p", "one two three "}};
}

void TestPrintMessage::readBackWhole()
{
    QFETCH(Message, message);
    QFETCH(Message, read);
    const std::string line = Encode(message);
    QVERIFY(line.find('\n') == std::string::npos);
    const std::optional<Message> decoded = Decode(line);
    // A failed check returns from the function here, so the lines below never dereference an empty
    // optional.
    QVERIFY2(decoded, line.c_str());
    // Compared before the fields, since std::get throws when the variant holds another kind.
    QCOMPARE(decoded->index(), read.index());
    if (const auto* result = std::get_if<ResultMessage>(&read)) {
        const auto& got = std::get<ResultMessage>(*decoded);
        QCOMPARE(got.Kind, result->Kind);
        QCOMPARE(got.EndedAt, result->EndedAt);
        QCOMPARE(got.Status, result->Status);
        QCOMPARE(got.Printer, result->Printer);
        QCOMPARE(got.ServerText, result->ServerText);
    } else if (const auto* printer = std::get_if<PrinterMessage>(&read)) {
        const auto& got = std::get<PrinterMessage>(*decoded);
        QCOMPARE(got.Paused, printer->Paused);
        QCOMPARE(got.Name, printer->Name);
        const Paper &a = got.Sheet, &b = printer->Sheet;
        // The outer parentheses keep the commas within the braces from splitting the macro's
        // arguments.
        QCOMPARE((std::array{a.Width, a.Height, a.Left, a.Top, a.Right, a.Bottom}),
                 (std::array{b.Width, b.Height, b.Left, b.Top, b.Right, b.Bottom}));
    } else {
        QCOMPARE(std::get<StageMessage>(*decoded).Begun, std::get<StageMessage>(read).Begun);
    }
}

void TestPrintMessage::otherLinesAreNotMessages_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("an unknown kind") << QByteArray("progress\t50");
    QTest::newRow("an unknown stage") << QByteArray("stage\tconnecting");
    // The closing tab supplies an empty sixth field, so the count is right and the outcome word is
    // what gets the line refused.
    QTest::newRow("an unknown outcome") << QByteArray("result\tmaybe\tfinish\t0\tp\t");
    // Five fields: without the closing tab even an empty server text is missing.
    QTest::newRow("a result short of a field") << QByteArray("result\tfailed\tfinish\t0\tp");
    QTest::newRow("a status that is no number") << QByteArray("result\tfailed\tfinish\t0x0406\tp\t");
    QTest::newRow("a printer short of its name") << QByteArray("printer\t0\t21000\t29700\t635\t635\t635\t635");
    // All nine fields are present; only the width, "A4", cannot be read.
    QTest::newRow("a paper size that is no number") << QByteArray("printer\t0\tA4\t29700\t635\t635\t635\t635\tfee-pdf");
}

void TestPrintMessage::otherLinesAreNotMessages()
{
    QFETCH(QByteArray, line);
    QVERIFY(!Decode(std::string_view(line.constData(), size_t(line.size()))));
}

// No application object is made: encoding and decoding need no event loop or display.
QTEST_APPLESS_MAIN(TestPrintMessage)
#include "tst_printmessage.moc"
