// What the six figure fields show for amounts whose figures are long: a text
// that fits the field on one line and reads as the figure, rounded at its
// last digit, never a number cut short. Run at pixel ratios 1 and 2.
#include "calc/fees.h"
#include "form2fixture.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The figure rounded by Qt's own conversion, in the form and at the number of
// digits the shown text has, trailing zeros dropped as the window drops them.
QString RoundedLike(double figure, const QString& shown, int extraDigits = 0)
{
    const qsizetype e = shown.indexOf(u'e');
    const QString mantissa = e < 0 ? shown : shown.left(e);
    const qsizetype point = mantissa.indexOf(u'.');
    const int fractionDigits = int(point < 0 ? 0 : mantissa.size() - point - 1) + extraDigits;
    QString text = QString::number(figure, e < 0 ? 'f' : 'e', fractionDigits);
    const qsizetype textE = text.indexOf(u'e');
    QString textMantissa = textE < 0 ? text : text.left(textE);
    const QString exponent = textE < 0 ? QString() : text.mid(textE);
    if (textMantissa.contains(u'.')) {
        while (textMantissa.endsWith(u'0'))
            textMantissa.chop(1);
        if (textMantissa.endsWith(u'.'))
            textMantissa.chop(1);
    }
    return textMantissa + exponent;
}
} // namespace

class TestFigureFields : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void figuresFitAndReadRight_data();
    void figuresFitAndReadRight();

private:
    std::unique_ptr<Form2Fixture> m_form;
};

void TestFigureFields::initTestCase()
{
    m_form = std::make_unique<Form2Fixture>();
    QVERIFY(m_form->exposed());
}

void TestFigureFields::cleanupTestCase() { m_form.reset(); }

void TestFigureFields::figuresFitAndReadRight_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("withTax");
    // Whether the standard retainer's text is FormatFigure's own, whole.
    QTest::addColumn<bool>("retainerWhole");
    const struct {
        const char* name;
        QString amount;
        bool retainerWhole;
    } amounts[] = {
        {"8000000", u"8000000"_s, true},
        {"band 1 top edge", u"2999999.999"_s, false},
        {"band 2 start", u"3000000"_s, true},
        {"band 2 top edge", u"29999999.99"_s, false},
        {"band 3 top edge", u"299999999"_s, true},
        {"band 4 start", u"300000000"_s, true},
        {"fractional yen", u"1234567.891234"_s, false},
        {"negative fractional", u"-1234567.891234"_s, false},
        {"1e12", u"1e12"_s, true},
        {"1e15", u"1e15"_s, true},
        {"1e18", u"1e18"_s, false},
        {"1e20", u"1e20"_s, false},
        {"-1e20", u"-1e20"_s, false},
        {"below 0.01 yen", u"0.00123456789"_s, true},
        {"a thousandth of a yen", u"0.001"_s, true},
    };
    for (const auto& row : amounts) {
        QTest::addRow("%s", row.name) << row.amount << false << row.retainerWhole;
        QTest::addRow("%s with tax", row.name) << row.amount << true << false;
    }
}

void TestFigureFields::figuresFitAndReadRight()
{
    QFETCH(QString, amount);
    QFETCH(bool, withTax);
    QFETCH(bool, retainerWhole);
    m_form->calculate(amount, withTax ? u"Command15"_s : u"Command1"_s);
    const FeeFigures figures = CalculateFees(amount.toDouble(), withTax);

    for (const FigureField& field : FigureFields()) {
        const auto* label = m_form->figureField(field);
        QVERIFY(label);
        const double figure = figures.*field.Member;
        const QString shown = label->text();
        const QString where = u"%1 shows \"%2\" for %3"_s.arg(label->objectName(), shown, label->fullText());

        // One line, inside the sunken border, in the face drawn.
        const qreal inner = label->width() - 4;
        QVERIFY2(QFontMetricsF(label->font(), label).horizontalAdvance(shown) <= inner, qPrintable(where));
        QVERIFY2(label->fitsOnOneLine(shown), qPrintable(where));
        QVERIFY2(shown.startsWith(u'-') == (figure < 0), qPrintable(where));

        // The whole text, then how it was made, goes to the tooltip; the
        // breakdown, which ends in the whole text, to screen readers.
        const QString breakdown = label->accessibleDescription();
        QVERIFY2(breakdown.contains(u" = "_s + label->fullText() + u"万円 ("_s), qPrintable(breakdown));
        QCOMPARE(label->toolTip(), label->fullText() + u"万円\n"_s + breakdown);
        const auto* heading = qobject_cast<FixedLabel*>(m_form->control(field.Heading));
        QVERIFY(heading);
        QCOMPARE(label->accessibleName(), heading->text() + u' ' + label->fullText() + u"万円"_s);
        if (shown == label->fullText())
            continue;
        // Otherwise: the figure rounded at the last digit shown, and one digit
        // more would not have fitted.
        QVERIFY2(label->fullText().toDouble() == QString::number(figure, 'g', 15).toDouble(), qPrintable(where));
        QCOMPARE(shown, RoundedLike(figure, shown));
        const QString longer = RoundedLike(figure, shown, 1);
        if (longer != shown)
            QVERIFY2(!label->fitsOnOneLine(longer), qPrintable(where + u", and \""_s + longer + u"\" fits too"_s));
        // Exponent form only where the whole-number part cannot fit.
        if (shown.contains(u'e')) {
            const QString whole = QString::number(figure, 'f', 0);
            QVERIFY2(!label->fitsOnOneLine(whole) || qAbs(figure) < 1, qPrintable(where));
        }
    }
    const auto* retainer = m_form->control<FixedLabel>(u"Label5"_s);
    if (retainerWhole)
        QCOMPARE(retainer->text(), retainer->fullText());
}

QTEST_MAIN(TestFigureFields)
#include "tst_figurefields.moc"
