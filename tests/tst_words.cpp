// The texts of words/ that are made, not typed: the limit in the refusals,
// written from MaximumAmountTextLength as a reader writes the number.
#include "calc/calculation.h"
#include "words/words.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Qt Test pairs the slots by name: it calls the one ending in _data first, then runs its partner
// for each row that was added. Renaming one of a pair breaks the link, and the partner then finds
// no data to fetch.
class TestWords : public QObject
{
    Q_OBJECT

private slots:
    void groupedDigits_data();
    void groupedDigits();
    void refusalsSayTheLimit_data();
    void refusalsSayTheLimit();
};

void TestWords::groupedDigits_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("grouped");
    // The lengths stand on both sides of a comma's place: three digits take none and four take
    // one, while six must not begin with a comma although six divides evenly into threes. Empty
    // text stays empty.
    QTest::newRow("none") << u""_s << u""_s;
    QTest::newRow("one") << u"7"_s << u"7"_s;
    QTest::newRow("three") << u"100"_s << u"100"_s;
    QTest::newRow("four") << u"1000"_s << u"1,000"_s;
    QTest::newRow("six") << u"100000"_s << u"100,000"_s;
    QTest::newRow("seven") << u"1234567"_s << u"1,234,567"_s;
}

void TestWords::groupedDigits()
{
    QFETCH(QString, digits);
    QFETCH(QString, grouped);
    QCOMPARE(QString::fromStdString(GroupedDigits(digits.toStdString())), grouped);
}

void TestWords::refusalsSayTheLimit_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // With another limit this check fails and returns before a row is added, so the failure names
    // the limit rather than three differing sentences.
    QVERIFY(MaximumAmountTextLength == 100'000); // the texts below say this limit
    QTest::newRow("a batch's line") << QString::fromStdString(TooLongLineMessage())
                                    << u"100,000文字を超える行のため、計算できません。"_s;
    QTest::newRow("an amount") << QString::fromStdString(TooLongAmountMessage())
                               << u"100,000文字を超える金額のため、計算できません。"_s;
    QTest::newRow("the amount field") << QString::fromStdString(TooLongForFieldMessage())
                                      << u"入力欄には100,000文字までしか入力できません。"_s;
}

void TestWords::refusalsSayTheLimit()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(message, expected);
}

QTEST_MAIN(TestWords)
#include "tst_words.moc"
