// The command line and the window give the same figure texts: the real
// program run with --amount and with --batch, beside the window's figure
// fields after a click, for amounts whose whole texts fit the fields. The
// command line's headings are the window's own. An amount the window
// refuses, the command line refuses with the same words.
#include "form2fixture.h"
#include "modalhelper.h"
#include "programrun.h"

#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The program with no display at all, as on a server.
ProgramRun RunWithoutDisplay(const QStringList& arguments, const QByteArray& input = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(variable);
    return RunProgram(QStringLiteral(FEE_PROGRAM), arguments, input, environment);
}

// The unit label beside each figure field, in the order of FigureFields.
const QString UnitLabels[] = {u"円"_s, u"Label17"_s, u"Label19"_s, u"Label7"_s, u"Label18"_s, u"Label21"_s};
static_assert(std::size(UnitLabels) == FigureCount);

QString Heading(std::size_t i) { return FigureFields()[i].Heading; }

} // namespace

class TestCliWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameFigures_data();
    void sameFigures();
    void sameRefusal_data();
    void sameRefusal();

private:
    std::unique_ptr<Form2Fixture> m_form;
};

void TestCliWindow::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    m_form = std::make_unique<Form2Fixture>();
    QVERIFY(m_form->exposed());
}

void TestCliWindow::cleanupTestCase() { m_form.reset(); }

void TestCliWindow::sameFigures_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("withTax");
    const struct {
        const char* name;
        QString amount;
    } amounts[] = {
        {"zero", u"0"_s},
        {"100000", u"100000"_s},
        {"fractional yen", u"100000.5"_s},
        {"band 1 top", u"2999999"_s},
        {"band 2 start", u"3000000"_s},
        {"8000000", u"8000000"_s},
        {"band 2 top", u"29999999"_s},
        {"band 3 start", u"30000000"_s},
        {"band 3 top", u"299999990"_s},
        {"band 4 start", u"300000000"_s},
        {"1e9", u"1000000000"_s},
        {"1e12", u"1e12"_s},
        {"negative", u"-1000000"_s},
        {"commas", u"3,000,000"_s},
        {"yen sign after", u"3000000円"_s},
        {"man unit", u"300万"_s},
        {"full-width digits", u"８００００００"_s},
        {"blanks between", u" 8 000 000 "_s},
        {"exponent", u"1.5e6"_s},
    };
    for (const auto& row : amounts) {
        QTest::addRow("%s", row.name) << row.amount << false;
        QTest::addRow("%s, tax", row.name) << row.amount << true;
    }
}

void TestCliWindow::sameFigures()
{
    QFETCH(QString, amount);
    QFETCH(bool, withTax);

    m_form->calculate(amount, withTax ? u"Command15"_s : u"Command1"_s);
    const QStringList window = m_form->figures();

    QStringList arguments = {u"--amount"_s, amount};
    if (withTax)
        arguments << u"--tax"_s;
    const ProgramRun single = RunWithoutDisplay(arguments);
    QCOMPARE(single.status, 0);
    QCOMPARE(single.err, QByteArray());
    const QStringList lines = QString::fromUtf8(single.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7); // the amount, then the six figures
    for (std::size_t i = 0; i < FigureCount; ++i) {
        const QStringList parts = lines[i + 1].split(u' ');
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0], m_form->control<FixedLabel>(Heading(i))->text());
        QCOMPARE(parts[1], window[i]);
        QCOMPARE(parts[2], m_form->control<FixedLabel>(UnitLabels[i])->text());
    }

    // The same amount in a list, between two others: the same six texts.
    QStringList batchArguments = {u"--batch"_s, u"-"_s};
    if (withTax)
        batchArguments << u"--tax"_s;
    const ProgramRun batch = RunWithoutDisplay(batchArguments, "1\n" + amount.toUtf8() + "\n2\n");
    QCOMPARE(batch.status, 0);
    const QStringList rows = QString::fromUtf8(batch.out).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 4); // the header and three rows
    const QStringList header = rows[0].split(u',');
    for (std::size_t i = 0; i < FigureCount; ++i)
        QCOMPARE(header[3 + i], m_form->control<FixedLabel>(Heading(i))->text() + u"（万円）"_s);
    // A comma in the input quotes its field; the figures follow it.
    const QStringList columns = rows[2].split(u',');
    QCOMPARE(columns.mid(columns.size() - 7, 6), window);
    QCOMPARE(columns.last(), QString());
}

void TestCliWindow::sameRefusal_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("a part left unread") << u"3千万5百万"_s;
    QTest::newRow("a comma, quoted in the list") << u"1,5万"_s;
    QTest::newRow("one digit after a unit") << u"2万5"_s;
    QTest::newRow("too large") << u"1e308万"_s;
}

void TestCliWindow::sameRefusal()
{
    QFETCH(QString, amount);

    QString message;
    const ModalRun run = RunAnsweringModals([&] { m_form->calculate(amount); }, {[&](QWidget* modal) {
                                                auto* box = qobject_cast<QMessageBox*>(modal);
                                                QVERIFY(box);
                                                message = box->text();
                                                box->button(QMessageBox::Ok)->click();
                                            }});
    QCOMPARE(run.opened, 1);

    const ProgramRun single = RunWithoutDisplay({u"--amount"_s, amount});
    QCOMPARE(single.status, 1);
    QCOMPARE(single.out, QByteArray());
    QCOMPARE(QString::fromUtf8(single.err), u"feecalc: "_s + message + u'\n');

    // The row keeps the line, no figures, and the message as its last field.
    const ProgramRun batch = RunWithoutDisplay({u"--batch"_s, u"-"_s}, amount.toUtf8() + "\n");
    QCOMPARE(batch.status, 1);
    QCOMPARE(QString::fromUtf8(batch.err), u"feecalc: line 1: "_s + message + u'\n');
    const QString quotedAmount = amount.contains(u',') ? u'"' + amount + u'"' : amount;
    const QString quotedMessage = message.contains(u',') ? u'"' + message + u'"' : message;
    QCOMPARE(QString::fromUtf8(batch.out).split(u"\r\n"_s).value(1), quotedAmount + u",,0,,,,,,,"_s + quotedMessage);
}

QTEST_MAIN(TestCliWindow)
#include "tst_cli_window.moc"
