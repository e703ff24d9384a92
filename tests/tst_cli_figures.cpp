// The batch's figure writer for whole-yen amounts, from the figures' integer
// digits, against the general writer it stands in for: the same text for
// every figure of millions of amounts, the bands' edges, negative amounts
// and tax included.
#include "calc/calculation.h"
#include "calc/exactfigures.h"
#include "calc/fees.h"
#include "calc/figuretext.h"

#include <QTest>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The amounts of one sample: the named ones, each with tax and without.
std::vector<double> Amounts(const QString& sample)
{
    std::vector<double> amounts;
    if (sample == u"small") {
        for (int a = -100'000; a <= 1'000'000; ++a)
            amounts.push_back(a);
    } else if (sample == u"bands' edges") {
        for (const FeeBand& band : FeeSchedule) {
            if (!band.LowerBound)
                continue;
            for (int k = -20'000; k <= 20'000; ++k)
                amounts.push_back(*band.LowerBound + k);
        }
    } else {
        // Spread over every order of magnitude up to 10^16, beyond the
        // writer's own limit, by a fixed linear congruential sequence.
        std::uint64_t state = 88172645463325252u;
        for (int i = 0; i < 2'000'000; ++i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            const int digits = int(state >> 60) + 1; // 1 to 16
            std::uint64_t limit = 1;
            for (int d = 0; d < digits; ++d)
                limit *= 10;
            amounts.push_back(double((state >> 8) % limit));
        }
    }
    return amounts;
}

} // namespace

class TestCliFigures : public QObject
{
    Q_OBJECT
private slots:
    void sameTexts_data();
    void sameTexts();
};

void TestCliFigures::sameTexts_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("withTax");
    for (const char* sample : {"small", "bands' edges", "every magnitude"}) {
        for (bool withTax : {false, true})
            QTest::addRow("%s%s", sample, withTax ? ", tax" : "") << QString::fromLatin1(sample) << withTax;
    }
}

void TestCliFigures::sameTexts()
{
    QFETCH(QString, sample);
    QFETCH(bool, withTax);
    std::size_t exact = 0, all = 0;
    for (double amount : Amounts(sample)) {
        if (!IsWholeYen(amount))
            continue;
        const FeeFigures figures = CalculateFees(amount, withTax);
        std::array<FigureText, FigureCount> texts;
        exact += std::size_t(WriteWholeYenFigures(amount, withTax, figures, texts));
        all += texts.size();
        // The batch's row writes the same texts, each after its comma.
        char row[FigureCount * (FigureTextCapacity + 1)];
        const std::string_view rowText(row,
                                       std::size_t(WriteWholeYenFigures(amount, withTax, figures, ',', row) - row));
        std::string generalRow;
        for (std::size_t i = 0; i < FigureCount; ++i) {
            const double figure = figures.*FigureTable[i].Member;
            char general[FigureTextCapacity];
            const std::string_view generalText(general, std::size_t(WriteFigure(figure, general) - general));
            generalRow.append(1, ',').append(generalText);
            if (texts[i].view() != generalText)
                QFAIL(qPrintable(QStringLiteral("amount %1, figure %2: %3, not %4")
                                     .arg(amount, 0, 'f', 0)
                                     .arg(i)
                                     .arg(QString::fromLatin1(texts[i].view().data(), qsizetype(texts[i].Length)),
                                          QString::fromLatin1(generalText.data(), qsizetype(generalText.size())))));
        }
        if (rowText != generalRow)
            QFAIL(qPrintable(QStringLiteral("amount %1: the row %2, not %3")
                                 .arg(amount, 0, 'f', 0)
                                 .arg(QString::fromLatin1(rowText.data(), qsizetype(rowText.size())),
                                      QString::fromLatin1(generalRow.data(), qsizetype(generalRow.size())))));
    }
    // How often the exact digits were taken: the writer's speed, not its result.
    qInfo("%zu of %zu figures written from their exact digits", exact, all);
}

QTEST_GUILESS_MAIN(TestCliFigures)
#include "tst_cli_figures.moc"
