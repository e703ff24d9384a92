/*
 * Checks the guidance message boxes in two forms: the stored list of lines, and the single text
 * that GuidanceBody joins from it with CR LF. Fixtures settle the joining rule first, and shape
 * and blankEnds then apply general rules to each entry of AllGuidanceMessages. The remaining tests
 * pin single texts where blanks, titles or a repeated line are easily lost in editing. Line
 * numbers in the tables and messages start at 1, while Lines is indexed from 0, hence the many
 * "number - 1".
 */
#include "guidancecatalog.h"

#include <QMap>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets test tables hold the address of a catalog entry. Comparisons such as m.message ==
// &InquiryYesReply therefore ask whether it is the same object, not whether the texts are equal.
Q_DECLARE_METATYPE(const GuidanceMessage*)

namespace {

// Tabs and no-break spaces do not count as blanks here; shape refuses both of them in any line.
bool IsBlank(QChar c) { return c == u' ' || c == u'\u3000'; }

// Lower-case hex padded to four digits, so that an invisible character can be named in a failure:
// a tab gives U+0009.
QString CodePoint(QChar c) { return u"U+%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0')); }

// 1-based numbers of the lines for which test() holds.
QList<int> LinesWhere(const GuidanceMessage& message, bool (*test)(const QString&))
{
    // test is a plain function pointer, so a lambda passed here cannot capture. The numbers come
    // out ascending, which lets blankEnds compare them with a literal list such as {3, 7}.
    QList<int> numbers;
    for (int i = 0; i < message.Lines.size(); ++i) {
        if (test(message.Lines[i]))
            numbers << i + 1;
    }
    return numbers;
}

} // namespace

// Qt Test runs the private slots. A slot ending in _data fills the table for the slot it is named
// after, which then runs once for each row.
class TestGuidanceMessages : public QObject
{
    Q_OBJECT

private slots:
    void joining_data();
    void joining();
    void shape_data();
    void shape();
    void blankEnds_data();
    void blankEnds();
    void mixedBlanks_data();
    void mixedBlanks();
    void titles();
    void bankruptcyRepeatsItsLine15();
    void yesReplyEndsWithABlankLine();
};

// GuidanceBody on small fixtures, where a stray or missing break is obvious.
void TestGuidanceMessages::joining_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("body");

    QTest::newRow("one line") << QStringList{u"一"_s} << u"一"_s;
    QTest::newRow("blank line between") << QStringList{u"一"_s, u""_s, u"二"_s} << u"一\r\n\r\n二"_s;
    QTest::newRow("neighbouring lines") << QStringList{u"一"_s, u"二"_s} << u"一\r\n二"_s;
    // A break stands between lines, not after each one: two lines give one CR LF even when the
    // second is empty.
    QTest::newRow("last line empty") << QStringList{u"一"_s, u""_s} << u"一\r\n"_s;
    QTest::newRow("first line empty") << QStringList{u""_s, u"一"_s} << u"\r\n一"_s;
    QTest::newRow("blanks kept") << QStringList{u" 一 "_s, u"\u3000"_s, u" "_s} << u" 一 \r\n\u3000\r\n "_s;
}

void TestGuidanceMessages::joining()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, body);
    // No expected body contains this title, so the comparison also shows that the title stays out
    // of the body.
    QCOMPARE(GuidanceBody({u"題"_s, lines}), body);
}

void TestGuidanceMessages::shape_data()
{
    QTest::addColumn<const GuidanceMessage*>("message");
    QTest::addColumn<int>("lineCount");
    for (const NamedMessage& m : AllGuidanceMessages)
        QTest::newRow(m.name) << m.message << m.lineCount;
}

// Text lines at odd numbers and empty lines at even ones, and a body that
// splits back into exactly those lines.
void TestGuidanceMessages::shape()
{
    QFETCH(const GuidanceMessage*, message);
    QFETCH(int, lineCount);

    // Must hold before the rest, since the break counts further down are worked out from
    // lineCount.
    QCOMPARE(message->Lines.size(), lineCount);
    for (int i = 0; i < message->Lines.size(); ++i) {
        const QString& line = message->Lines[i];
        const bool textLine = i % 2 == 0;
        QVERIFY2(line.isEmpty() != textLine, qPrintable(u"line %1"_s.arg(i + 1)));
        for (QChar c : line) {
            // A CR or LF inside a line would also pass for a line break once the body is joined.
            QVERIFY2(c.category() != QChar::Other_Control,
                     qPrintable(u"line %1 holds %2"_s.arg(i + 1).arg(CodePoint(c))));
            // Look-alikes of the dash ー and the range mark ～ that the texts never use.
            QVERIFY2(!u"\u301c~\u2015\u2014\u2010\u2212\uff0d-\u00a0"_s.contains(c),
                     qPrintable(u"line %1 holds %2"_s.arg(i + 1).arg(CodePoint(c))));
        }
    }

    const QString body = GuidanceBody(*message);
    QVERIFY(!body.startsWith(u'\r') && !body.startsWith(u'\n'));
    // With text at both ends the number of lines has to be odd; an even number would leave an
    // empty last line and a body ending in CR LF.
    QVERIFY(!body.endsWith(u'\r') && !body.endsWith(u'\n'));
    // Each CR needs its LF and each LF its CR, so the counts of whole pairs below overlook no lone
    // half.
    for (int i = 0; i < body.size(); ++i) {
        if (body[i] == u'\r')
            QVERIFY2(i + 1 < body.size() && body[i + 1] == u'\n', qPrintable(u"CR at %1"_s.arg(i)));
        if (body[i] == u'\n')
            QVERIFY2(i > 0 && body[i - 1] == u'\r', qPrintable(u"LF at %1"_s.arg(i)));
    }
    QCOMPARE(body.count(u"\r\n"_s), lineCount - 1);
    QCOMPARE(body.split(u"\r\n"_s), message->Lines);
    // Each empty line puts two breaks side by side. Five lines have empty ones at 2 and 4, and 5 /
    // 2 = 2 double breaks.
    if (lineCount > 1)
        QCOMPARE(body.count(u"\r\n\r\n"_s), lineCount / 2);

    // Only the one ASCII 3 of the yes reply is a narrow digit.
    const bool narrowDigitExpected = message == &InquiryYesReply;
    // Full-width digits, as in ３万円, lie outside [0-9]; the 3 of 懲役3年 lies inside.
    QCOMPARE(body.contains(QRegularExpression(u"[0-9]"_s)), narrowDigitExpected);
}

// Leading and trailing blanks stand only on the lines that carry them, and
// are exactly the blanks listed.
void TestGuidanceMessages::blankEnds_data()
{
    QTest::addColumn<const GuidanceMessage*>("message");
    QTest::addColumn<QList<int>>("leading");
    QTest::addColumn<QList<int>>("trailing");
    QTest::addColumn<QString>("leadingBlanks");
    QTest::addColumn<QString>("trailingBlanks");

    for (const NamedMessage& m : AllGuidanceMessages) {
        // A message without a branch below keeps all four empty, which makes blankEnds demand that
        // none of its lines begins or ends with a blank.
        QList<int> leading, trailing;
        QString leadingBlanks, trailingBlanks;
        if (m.message == &UnassessableBenefitGuidance || m.message == &OverpaymentRefundGuidance
            || m.message == &LegalConsultationGuidance) {
            trailing = {5};
            trailingBlanks = u" "_s;
        } else if (m.message == &DailyAllowanceGuidance) {
            leading = {5, 9};
            leadingBlanks = u"\u3000\u3000\u3000\u3000"_s;
            trailing = {5};
            trailingBlanks = u" "_s;
        } else if (m.message == &InquiryYesReply) {
            leading = {7};
            leadingBlanks = u" "_s;
            trailing = {3, 7};
            trailingBlanks = u" "_s;
        }
        QTest::newRow(m.name) << m.message << leading << trailing << leadingBlanks << trailingBlanks;
    }
}

void TestGuidanceMessages::blankEnds()
{
    QFETCH(const GuidanceMessage*, message);
    QFETCH(QList<int>, leading);
    QFETCH(QList<int>, trailing);
    QFETCH(QString, leadingBlanks);
    QFETCH(QString, trailingBlanks);

    // The isEmpty() test has to come first, because front() and back() need a character to return.
    QCOMPARE(LinesWhere(*message, [](const QString& l) { return !l.isEmpty() && IsBlank(l.front()); }), leading);
    QCOMPARE(LinesWhere(*message, [](const QString& l) { return !l.isEmpty() && IsBlank(l.back()); }), trailing);

    for (int number : leading) {
        const QString& line = message->Lines[number - 1];
        QVERIFY(line.startsWith(leadingBlanks));
        // The character after the run must not be a blank, or a longer run would pass. A line made
        // up of the run alone has no such character, and the index would lie past its end.
        if (line.size() > leadingBlanks.size())
            QVERIFY(!IsBlank(line[leadingBlanks.size()]));
    }
    for (int number : trailing) {
        const QString& line = message->Lines[number - 1];
        QVERIFY(line.endsWith(trailingBlanks));
        if (line.size() > trailingBlanks.size())
            QVERIFY(!IsBlank(line[line.size() - trailingBlanks.size() - 1]));
    }
}

// Lines that mix ideographic spaces (U+3000) and ASCII blanks, spelt out with
// escapes so that the two cannot be mistaken for each other here.
void TestGuidanceMessages::mixedBlanks_data()
{
    QTest::addColumn<const GuidanceMessage*>("message");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("ideographicSpaces");
    QTest::addColumn<int>("asciiBlanks");
    QTest::addColumn<QString>("line");

    QTest::newRow("details 9")
        << &DetailsGuidance << 9 << 1 << 4
        << u"この計算書は  経済的利益金額から\u3000単純に計算する場合の一例を  示しているものです。"_s;
    // Four ideographic spaces in front and one inside make 5; two ASCII blanks inside and one at
    // the end make 3.
    QTest::newRow("daily allowance 5")
        << &DailyAllowanceGuidance << 5 << 5 << 3
        << u"\u3000\u3000\u3000\u3000日当の標準金額は  \u3000３万円以上\uff5e\uff5e５万円以下 "_s;
    QTest::newRow("daily allowance 9")
        << &DailyAllowanceGuidance << 9 << 5 << 3
        << u"\u3000\u3000\u3000\u3000日当の標準金額は   \u3000５万円以上\uff5e１０万円以下"_s;
    // The row name counts the boxes from 1 and the array from 0, so case 1 is element [0].
    QTest::newRow("criminal case 1, 11")
        << &CriminalCaseGuidance[0] << 11 << 5 << 3
        << u"通常刑事事件の\u3000\u3000\u3000①事案簡明な場合の標準着手金額   \u3000\u3000②事案簡明でない場合の標準着手金額"_s;
    QTest::newRow("criminal case 1, 15")
        << &CriminalCaseGuidance[0] << 15 << 4 << 0
        << u"以上の、①\uff5e\uff5e④順番で\u3000表示していきます。\u3000\u3000\u3000ＯＫをクリックして\u30fc順に\u30fc見ていって下さい。"_s;
    QTest::newRow("criminal case 3, 7")
        << &CriminalCaseGuidance[2] << 7 << 1 << 2
        << u"ハ\u3000  刑の執行猶予の場合\u30fc\u30fc３０万円以上５０万円以下の金額、"_s;
    QTest::newRow("criminal case 4, 11") << &CriminalCaseGuidance[3] << 11 << 1 << 2
                                         << u"ホ\u3000  求刑が減刑された場合\u30fc\u30fc軽減の程度による相当な金額"_s;
    QTest::newRow("yes reply 3") << &InquiryYesReply << 3 << 4 << 1
                                 << u"最高\u3000\u3000懲役3年\u3000\u3000の刑です "_s;
    QTest::newRow("yes reply 5") << &InquiryYesReply << 5 << 2 << 1
                                 << u"(著作権法のお勉強です(^_ ^),,,,,)\u3000\u3000冗談です。"_s;
}

void TestGuidanceMessages::mixedBlanks()
{
    QFETCH(const GuidanceMessage*, message);
    QFETCH(int, number);
    QFETCH(int, ideographicSpaces);
    QFETCH(int, asciiBlanks);
    QFETCH(QString, line);

    // value() gives an empty string for a number past the last line, so a shortened message fails
    // the comparison instead of reading out of range.
    const QString& actual = message->Lines.value(number - 1);
    // The counts come before the full text so that a failure tells which kind of blank changed,
    // which two printed lines would hardly show.
    QCOMPARE(actual.count(u'\u3000'), ideographicSpaces);
    QCOMPARE(actual.count(u' '), asciiBlanks);
    QCOMPARE(actual, line);
}

// Every box has its own title, except the two replies to the question; no
// title carries a blank or a break.
void TestGuidanceMessages::titles()
{
    QMap<QString, int> uses;
    for (const NamedMessage& m : AllGuidanceMessages) {
        const QString& title = m.message->Title;
        QVERIFY2(!title.isEmpty(), m.name);
        for (QChar c : title)
            QVERIFY2(!IsBlank(c) && c.category() != QChar::Other_Control, m.name);
        ++uses[title];
    }
    QMap<QString, int> shared;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        if (it.value() > 1)
            shared.insert(it.key(), it.value());
    }
    // Comparing the whole map proves two things at once: this title occurs exactly twice, and no
    // other title is repeated.
    QCOMPARE(shared, (QMap<QString, int>{{InquiryYesReply.Title, 2}}));
    QCOMPARE(InquiryNoReply.Title, InquiryYesReply.Title);
    QCOMPARE(InquiryYesReply.Title, u"お遊びです"_s);
    // The question is titled like its button; the criminal-case boxes are not.
    QCOMPARE(InquiryQuestion.Title, u"お尋ね"_s);
    for (const GuidanceMessage& box : CriminalCaseGuidance)
        QVERIFY(box.Title != u"刑事事件"_s);
}

// The one text shown twice in a box; every other text line of it is unique.
void TestGuidanceMessages::bankruptcyRepeatsItsLine15()
{
    const QStringList& lines = BankruptcyGuidance.Lines;
    QCOMPARE(lines.value(20), lines.value(14));
    // value() would return two equal empty strings if the list were too short, so equality alone
    // proves nothing. This also guarantees that index 20 exists for removeAt below.
    QVERIFY(!lines.value(20).isEmpty());
    QStringList others = lines;
    others.removeAt(20);
    // The empty separator lines are all alike and would count as duplicates.
    others.removeAll(QString());
    QCOMPARE(others.removeDuplicates(), 0);
}

void TestGuidanceMessages::yesReplyEndsWithABlankLine()
{
    const QString body = GuidanceBody(InquiryYesReply);
    QVERIFY(body.endsWith(u"冗談です。\r\n\r\n "_s));
    // The last line is a blank, not an empty string. Trimming it would leave the body ending in a
    // break, which shape refuses.
    QCOMPARE(InquiryYesReply.Lines.constLast(), u" "_s);
}

QTEST_APPLESS_MAIN(TestGuidanceMessages)
#include "tst_guidance_messages.moc"
