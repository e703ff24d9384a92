// The line breaker of the window's labels and buttons.
#include "window/controls.h"
#include "window/wraptext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QFont JapaneseFont(int pixels, bool bold)
{
    QFont::insertSubstitutions(DesignFontFamily, DesignFontSubstitutes);
    QFont font(DesignFontFamily);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QStringList Lines(const QString& text, const QFontMetricsF& metrics, qreal width)
{
    QStringList lines;
    for (const TextLine& line : WrapText(text, metrics, width))
        lines.append(text.mid(line.Start, line.Length));
    return lines;
}

// By view, not by const QString&: GCC 14 takes a reference returned from a
// call given a temporary string for one that dangles.
const Control& ControlNamed(QStringView name)
{
    for (const Control& control : WindowControls())
        if (control.Name == name)
            return control;
    qFatal("no control %s", qPrintable(name.toString()));
}
} // namespace

class TestWrapText : public QObject
{
    Q_OBJECT
private slots:
    void wrapsInEms_data();
    void wrapsInEms();
    void latinBreaksAfterBlanks();
    void designTextsBreakWhereIntended();
};

// Kanji and the ideographic space are one em wide each, so widths are counted in ems.
void TestWrapText::wrapsInEms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("widthInEms");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << u"一二三"_s << 3.5 << QStringList{u"一二三"_s};
    QTest::newRow("between Japanese characters")
        << u"一二三四五六七八九十"_s << 4.5 << QStringList{u"一二三四"_s, u"五六七八"_s, u"九十"_s};
    QTest::newRow("a run of blanks fills lines")
        << u"一一　　　　　　二"_s << 4.0 << QStringList{u"一一　　"_s, u"　　　　"_s, u"二"_s};
    QTest::newRow("CR LF starts a line") << u"一\r\n二"_s << 9.0 << QStringList{u"一"_s, u"二"_s};
    QTest::newRow("empty line between") << u"一\r\n\r\n二"_s << 9.0 << QStringList{u"一"_s, u""_s, u"二"_s};
    QTest::newRow("final CR LF adds no line") << u"一\r\n二\r\n"_s << 9.0 << QStringList{u"一"_s, u"二"_s};
    QTest::newRow("narrower than a glyph") << u"一二"_s << 0.5 << QStringList{u"一"_s, u"二"_s};
    QTest::newRow("empty") << QString() << 4.0 << QStringList{};
}

void TestWrapText::wrapsInEms()
{
    QFETCH(QString, text);
    QFETCH(double, widthInEms);
    QFETCH(QStringList, lines);
    const QFontMetricsF metrics(JapaneseFont(16, false));
    const qreal em = metrics.horizontalAdvance(u'一');
    QCOMPARE(metrics.horizontalAdvance(u'\u3000'), em);
    QCOMPARE(Lines(text, metrics, widthInEms * em), lines);
}

void TestWrapText::latinBreaksAfterBlanks()
{
    const QFontMetricsF metrics(JapaneseFont(16, false));
    const qreal width = metrics.horizontalAdvance(u"Version 20"_s);
    QCOMPARE(Lines(u"Version 20250131"_s, metrics, width), (QStringList{u"Version "_s, u"20250131"_s}));
    // A word with no break in it stays whole, however narrow the line: a
    // figure cut in two reads as another number.
    const qreal narrow = metrics.horizontalAdvance(u"2025"_s);
    QCOMPARE(Lines(u"1492.25999538"_s, metrics, narrow), QStringList{u"1492.25999538"_s});
    QCOMPARE(Lines(u"-1234567.891234 万円"_s, metrics, narrow), (QStringList{u"-1234567.891234 "_s, u"万円"_s}));
    QCOMPARE(Lines(u"一20250131二"_s, metrics, narrow), QStringList{u"一20250131二"_s});
}

// The texts whose blanks are meant to move words onto later lines.
void TestWrapText::designTextsBreakWhereIntended()
{
    for (const QString& name : {u"Label22"_s, u"Label1"_s, u"Label23"_s}) {
        const Control& control = ControlNamed(name);
        const QFontMetricsF metrics(JapaneseFont(qRound(control.Font.Points * 4 / 3), control.Font.Bold));
        const QList<TextLine> lines = WrapText(control.Text, metrics, control.Width / TwipsPerPixel);
        QVERIFY2(lines.size() >= 2, qPrintable(name));
        // Every character is on exactly one line, in order.
        qsizetype next = 0;
        for (const TextLine& line : lines) {
            QCOMPARE(line.Start, next);
            next = line.Start + line.Length;
        }
        QCOMPARE(next, control.Text.size());
    }

    // Label22: the second sentence begins a line of its own, below the first.
    const Control& label22 = ControlNamed(u"Label22");
    const QFontMetricsF metrics22(JapaneseFont(16, true));
    const QList<TextLine> lines22 = WrapText(label22.Text, metrics22, 505);
    const qsizetype second = label22.Text.indexOf(u"従って"_s);
    const qsizetype firstEnd = label22.Text.indexOf(u"。"_s);
    auto lineOf = [&](qsizetype index) {
        for (qsizetype i = 0; i < lines22.size(); ++i)
            if (index >= lines22[i].Start && index < lines22[i].Start + lines22[i].Length)
                return i;
        return qsizetype(-1);
    };
    QVERIFY(lineOf(second) > lineOf(firstEnd));
    // The run of spaces before it ends where a line ends: nothing visible precedes it on its line.
    const QString before = label22.Text.mid(lines22[lineOf(second)].Start, second - lines22[lineOf(second)].Start);
    QVERIFY2(before.trimmed().isEmpty(), qPrintable(before));
}

QTEST_MAIN(TestWrapText)
#include "tst_wraptext.moc"
