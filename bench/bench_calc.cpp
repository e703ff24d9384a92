// Times the fee core and, in the same run, the standard conversions it is
// built on; then prints each ratio next to its goal.

#include "calc/amountreading.h"
#include "calc/fees.h"
#include "calc/figuretext.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// The amounts of the fee table's worked examples: every band, both signs.
constexpr double Amounts[] = {
    0,          100'000,    100'000.5,   1'000'000,   1'250'000,     2'999'999,         3'000'000,  8'000'000,
    29'999'999, 30'000'000, 299'999'999, 300'000'000, 1'000'000'000, 1'000'000'000'000, -1'000'000, -3'000'000,
};

// Both formatting benchmarks walk this same list, 16 amounts times 2 tax settings times 6 figures
// = 192, so the ratio of their times per pass is also the ratio per figure.
std::vector<double> TableFigures()
{
    std::vector<double> figures;
    for (bool withTax : {false, true}) {
        for (double amount : Amounts) {
            const FeeFigures f = CalculateFees(amount, withTax);
            figures.insert(figures.end(), {f.StandardRetainer, f.MinimumRetainer, f.MaximumRetainer,
                                           f.StandardSuccessFee, f.MinimumSuccessFee, f.MaximumSuccessFee});
        }
    }
    return figures;
}

// A long paste: digit groups with blanks after a point, so that the whole
// text is one number to gather.
std::u16string PastedText(std::size_t length)
{
    std::u16string text = u"0.";
    // The loop overshoots and resize cuts back to the exact length: for 1024, 2 + 128 * 8 = 1026
    // characters, then 2 are dropped.
    while (text.size() < length)
        text += u"1234567 ";
    text.resize(length);
    return text;
}

// Used as counts of char16_t units, so the 1 KB text takes 2048 bytes in memory.
constexpr std::size_t Kilobyte = 1 << 10;
constexpr std::size_t Megabyte = 1 << 20;

void CalculateFeesRun(benchmark::State& state, bool withTax)
{
    // One iteration is one call, and the index wraps round the table, so the reported time is an
    // average over the amounts rather than the cost of one band.
    std::size_t i = 0;
    for (auto _ : state) {
        FeeFigures figures = CalculateFees(Amounts[i], withTax);
        // Without this the unused result would let the compiler drop the call being timed.
        benchmark::DoNotOptimize(figures);
        if (++i == std::size(Amounts))
            i = 0;
    }
}

void ParseAmountRun(benchmark::State& state, std::u16string text)
{
    // The view points into this function's own copy of the text, which lives as long as the loop.
    std::u16string_view view = text;
    for (auto _ : state) {
        // Makes the compiler assume that the view may have changed, so it cannot parse once and
        // reuse the answer.
        benchmark::DoNotOptimize(view);
        double amount = ParseAmount(view);
        benchmark::DoNotOptimize(amount);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * sizeof(char16_t));
}

void FromCharsRun(benchmark::State& state)
{
    std::string_view digits = "8000000";
    for (auto _ : state) {
        benchmark::DoNotOptimize(digits);
        double amount = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), amount);
        benchmark::DoNotOptimize(amount);
    }
}

void FormatFigureRun(benchmark::State& state)
{
    const std::vector<double> figures = TableFigures();
    for (auto _ : state) {
        for (double figure : figures) {
            // The string is built inside the timed loop, so its cost counts against FormatFigure,
            // while ToCharsRun writes into a stack buffer.
            std::string text = FormatFigure(figure);
            benchmark::DoNotOptimize(text);
        }
    }
}

void ToCharsRun(benchmark::State& state)
{
    const std::vector<double> figures = TableFigures();
    for (auto _ : state) {
        for (double figure : figures) {
            // At 15 significant digits the longest text is 22 characters (sign, point, digits and
            // an exponent such as e-308), so the conversion cannot run out of room.
            char buffer[32];
            std::to_chars(std::begin(buffer), std::end(buffer), figure, std::chars_format::general, 15);
            benchmark::DoNotOptimize(buffer);
            benchmark::ClobberMemory();
        }
    }
}

// Shows the usual table and keeps each benchmark's CPU time per iteration,
// in seconds, for the ratios: the median of the repetitions, which other
// work on the machine disturbs least.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
    { }

    // Keyed by the name given at registration, without the repetition suffix that the printed
    // table adds.
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A benchmark run once has no aggregates, so its single run counts; of a repeated one
            // only the median is kept, not the mean or the deviation.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // A failed run stores nothing, and the lines that need it are then left out. The
            // adjusted time is in the run's own unit, so 40 ns is divided by 1e9 and stored as
            // 4e-8 s.
            if ((single || median) && !run.error_occurred)
                seconds[run.run_name.function_name]
                    = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
};

// A ratio equal to its goal passes here, whereas PrintTime wants a time strictly below its goal.
void PrintRatio(const char* what, double ratio, double goal)
{
    std::printf("ratio %s = %.2f (goal <= %g)%s\n", what, ratio, goal, ratio <= goal ? "" : "  MISSED");
}

void PrintTime(const char* what, double nanoseconds, double goal)
{
    std::printf("time %s = %.1f ns (goal < %g ns)%s\n", what, nanoseconds, goal, nanoseconds < goal ? "" : "  MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    // With aggregates only, the reporter is handed the summary of the five repetitions and not
    // each of them.
    const auto repeated
        = [](benchmark::internal::Benchmark* benchmark) { benchmark->Repetitions(5)->DisplayAggregatesOnly(); };
    // These names are also the keys looked up after the run. A name changed here alone makes its
    // result line disappear without an error.
    repeated(benchmark::RegisterBenchmark("CalculateFees/without tax", CalculateFeesRun, false));
    repeated(benchmark::RegisterBenchmark("CalculateFees/with tax", CalculateFeesRun, true));
    repeated(benchmark::RegisterBenchmark("ParseAmount/8000000", ParseAmountRun, u"8000000"));
    repeated(benchmark::RegisterBenchmark("ParseAmount/1億2,345万6,789円", ParseAmountRun, u"1億2,345万6,789円"));
    repeated(benchmark::RegisterBenchmark("ParseAmount/1 KB", ParseAmountRun, PastedText(Kilobyte)));
    repeated(benchmark::RegisterBenchmark("ParseAmount/1 MB", ParseAmountRun, PastedText(Megabyte)));
    repeated(benchmark::RegisterBenchmark("from_chars/8000000", FromCharsRun));
    repeated(benchmark::RegisterBenchmark("FormatFigure/table figures", FormatFigureRun));
    repeated(benchmark::RegisterBenchmark("to_chars general 15/table figures", ToCharsRun));

    // Each ratio compares two benchmarks; interleaving their repetitions
    // lets both see the same load on the machine. A flag given on the
    // command line comes later and wins.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    // Counted before the null pointer is added, as argc leaves out the terminator of argv.
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    // Initialize removes the flags it knows and lowers count, so whatever remains after the
    // program name is unrecognized and ends the run.
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A benchmark left out by --benchmark_filter leaves its lines out.
    const auto time = [&](const char* name) {
        // Zero stands for "not measured"; the conditions below test for it, which also keeps them
        // from dividing by zero.
        const auto found = reporter.seconds.find(name);
        return found == reporter.seconds.end() ? 0.0 : found->second;
    };
    std::fflush(stdout);
    if (double format = time("FormatFigure/table figures"), baseline = time("to_chars general 15/table figures");
        format > 0 && baseline > 0)
        PrintRatio("FormatFigure/to_chars", format / baseline, 1.3);
    if (double parse = time("ParseAmount/8000000"), baseline = time("from_chars/8000000"); parse > 0 && baseline > 0)
        PrintRatio("ParseAmount/from_chars on 8000000", parse / baseline, 2);
    // Compares the time per character: 1 means linear growth, and a quadratic parse would come
    // near 1024. With 1 µs for 1 KB and 1500 µs for 1 MB the ratio is 1500 / 1024 = 1.46.
    if (double megabyte = time("ParseAmount/1 MB"), kilobyte = time("ParseAmount/1 KB"); megabyte > 0 && kilobyte > 0)
        PrintRatio("ParseAmount per byte 1 MB/1 KB", (megabyte / Megabyte) / (kilobyte / Kilobyte), 2);
    for (const char* name : {"CalculateFees/without tax", "CalculateFees/with tax"})
        if (double calculate = time(name); calculate > 0)
            PrintTime(name, calculate * 1e9, 100);
    // A missed goal is only printed and does not change the exit status.
    return 0;
}
