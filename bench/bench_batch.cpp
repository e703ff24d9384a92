// The batch against mawk computing the same six figures with printf "%.15g",
// in the same run, on the same 1,000,000 lines of whole-yen amounts: the
// ratio of their CPU times, the batch's peak memory for a short and a long
// list (one column and three), the cost of reading CSV and its encoding
// against lines split at their line feeds alone, and where the time goes.
//   bench_batch [PROGRAM [MAWK]]  (default: the program built beside it, /usr/bin/mawk)
#include "calc/amountreading.h"
#include "calc/calculation.h"
#include "calc/exactfigures.h"
#include "calc/fees.h"
#include "calc/figuretext.h"
#include "cli/batch.h"
#include "cli/utf8.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr long Lines = 1'000'000;

// The fee table in awk, each step in the program's order, as a user would
// write it by hand.
constexpr const char* AwkProgram = R"(
function fig(x) { return sprintf("%.15g", x) }
{
  a = $1 + 0
  if (a < 3000000) { r = 0.08; d = 0; s = 0.16; e = 0; band1 = 1 }
  else if (a < 30000000) { r = 0.05; d = 90000; s = 0.1; e = 180000; band1 = 0 }
  else if (a < 300000000) { r = 0.03; d = 690000; s = 0.06; e = 1380000; band1 = 0 }
  else { r = 0.02; d = 3690000; s = 0.04; e = 7380000; band1 = 0 }
  x = a * r; if (!band1) x = x + d
  y = a * s; if (!band1) y = y + e
  printf "%s,%s,0,%s,%s,%s,%s,%s,%s,\r\n", $1, fig(a), fig(x / 10000), fig(x * 0.7 / 10000), fig(x * 1.3 / 10000), fig(y / 10000), fig(y * 0.7 / 10000), fig(y * 1.3 / 10000)
}
)";

// Whole yen over every band, from 1,000 yen to about 2,000,000,000.
long Amount(long i) { return 1'000 + (i * 7'919) % 2'000'000'000; }

struct Measured {
    double wallSeconds;
    double cpuSeconds;
    long peakKilobytes;
    int status;
};

// Runs the command with standard input from inputPath, or from lines written
// here when inputPath is empty, and standard output to outputPath.
Measured RunCommand(const std::vector<std::string>& command, const std::string& inputPath,
                    const std::string& outputPath, long pipedLines = 0, bool columns = false)
{
    int pipeEnds[2] = {-1, -1};
    if (inputPath.empty() && pipe(pipeEnds) != 0)
        std::abort();
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = inputPath.empty() ? pipeEnds[0] : open(inputPath.c_str(), O_RDONLY);
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        if (inputPath.empty()) {
            // The notices of a piped list (its header, its column) are not the figures.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 2);
        }
        if (pipeEnds[1] >= 0)
            close(pipeEnds[1]);
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    if (inputPath.empty()) {
        close(pipeEnds[0]);
        std::string chunk = columns ? "番号,依頼者,経済的利益\n" : "";
        for (long i = 0; i < pipedLines; ++i) {
            if (columns)
                chunk += std::to_string(i + 1) + ",依頼者" + std::to_string(i % 1000) + ",";
            chunk += std::to_string(Amount(i));
            chunk += '\n';
            if (chunk.size() > 60'000 || i + 1 == pipedLines) {
                if (write(pipeEnds[1], chunk.data(), chunk.size()) != ssize_t(chunk.size()))
                    std::abort();
                chunk.clear();
            }
        }
        close(pipeEnds[1]);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                       + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {wall, cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The rows as the batch made them before it read CSV: read in pieces of
// 64 KiB, lines split at line feeds alone, each row from its line.
void RunLineByLine(std::FILE* in, std::FILE* out)
{
    std::string output, carried;
    std::u16string scratch;
    const BatchOptions options;
    AppendCsvHeader("入力", output);
    std::vector<char> chunk(1 << 16);
    for (std::size_t filled; (filled = std::fread(chunk.data(), 1, chunk.size(), in)) > 0;) {
        std::string_view rest(chunk.data(), filled);
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
            if (carried.empty()) {
                AppendCsvRow(rest.substr(0, end), options, scratch, output);
            } else {
                carried.append(rest.substr(0, end));
                AppendCsvRow(carried, options, scratch, output);
                carried.clear();
            }
            if (output.size() >= 1 << 16) {
                std::fwrite(output.data(), 1, output.size(), out);
                output.clear();
            }
        }
        carried.append(rest);
    }
    std::fwrite(output.data(), 1, output.size(), out);
}

template<typename Work>
double NanosecondsPerLine(Work work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(Lines);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string here = [&] {
        std::string self = argv[0];
        return self.substr(0, self.rfind('/') + 1);
    }();
    const std::string program = argc > 1 ? argv[1] : here + "../app/feecalc";
    const std::string mawk = argc > 2 ? argv[2] : "/usr/bin/mawk";

    const char* tmp = std::getenv("TMPDIR");
    std::string scratchPattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/feecalc-bench-batch.XXXXXX";
    std::vector<char> pattern(scratchPattern.begin(), scratchPattern.end());
    pattern.push_back('\0');
    const char* made = mkdtemp(pattern.data());
    if (!made) {
        std::perror("bench_batch: mkdtemp");
        return 1;
    }
    const std::string scratch = made;
    const std::string amounts = scratch + "/amounts.txt", awk = scratch + "/fees.awk";
    {
        std::ofstream out(amounts, std::ios::binary);
        for (long i = 0; i < Lines; ++i)
            out << Amount(i) << '\n';
        std::ofstream(awk) << AwkProgram;
    }

    // Both in the same run, alternately, the best of three each: the least
    // disturbed by other work on the machine.
    Measured batch{1e9, 1e9, 0, 0}, awkRun{1e9, 1e9, 0, 0};
    for (int round = 0; round < 3; ++round) {
        const Measured b = RunCommand({program, "--batch", "-"}, amounts, scratch + "/batch.csv");
        const Measured a = RunCommand({mawk, "-f", awk}, amounts, scratch + "/awk.csv");
        if (b.status != 0 || a.status != 0) {
            std::fprintf(stderr, "bench_batch: exit status %d (feecalc) and %d (mawk)\n", b.status, a.status);
            return 1;
        }
        if (b.cpuSeconds < batch.cpuSeconds)
            batch = b;
        if (a.cpuSeconds < awkRun.cpuSeconds)
            awkRun = a;
    }

    // Memory for a tenth of the list, and for ten times it through a pipe.
    // A child's peak counts this process's memory at the fork too, so these
    // run while it is still small.
    const Measured shortList = RunCommand({program, "--batch", "-"}, "", "/dev/null", Lines / 10);
    const Measured longList = RunCommand({program, "--batch", "-"}, "", "/dev/null", 10 * Lines);
    const Measured longColumns = RunCommand({program, "--batch", "-"}, "", "/dev/null", 10 * Lines, true);

    // The same figures: the batch's rows are mawk's, after the header.
    const std::string batchCsv = ReadFile(scratch + "/batch.csv");
    const bool same = batchCsv.substr(batchCsv.find("\r\n") + 2) == ReadFile(scratch + "/awk.csv");

    // Where the time goes, in this process, on the same lines.
    std::vector<std::string> lines;
    lines.reserve(Lines);
    for (long i = 0; i < Lines; ++i)
        lines.push_back(std::to_string(Amount(i)));
    std::u16string text;
    std::vector<double> parsed(Lines);
    std::vector<FeeFigures> calculated(Lines);
    char buffer[FigureTextCapacity];
    std::size_t characters = 0;
    const double parse = NanosecondsPerLine([&] {
        for (long i = 0; i < Lines; ++i) {
            DecodeUtf8(lines[i], text);
            parsed[i] = ParseAmount(text);
        }
    });
    const double calculate = NanosecondsPerLine([&] {
        for (long i = 0; i < Lines; ++i)
            calculated[i] = CalculateFees(parsed[i], false);
    });
    const double generalFormat = NanosecondsPerLine([&] {
        for (long i = 0; i < Lines; ++i) {
            for (const FigureRow& figure : FigureTable)
                characters += std::size_t(WriteFigure(calculated[i].*figure.Member, buffer) - buffer);
        }
    });
    long exact = 0;
    const double format = NanosecondsPerLine([&] {
        std::array<FigureText, FigureCount> texts;
        for (long i = 0; i < Lines; ++i) {
            exact += WriteWholeYenFigures(parsed[i], false, calculated[i], texts);
            characters += texts[0].Length;
        }
    });
    std::string output;
    const double rows = NanosecondsPerLine([&] {
        for (long i = 0; i < Lines; ++i) {
            AppendCsvRow(lines[i], BatchOptions{}, text, output);
            if (output.size() > 1 << 16)
                output.clear();
        }
    });
    // The column split and the encoding: the batch's whole reading (CSV,
    // the encoding detected) against lines split at line feeds, on the same
    // bytes, in this process, the best of five each, alternately.
    const std::string input = ReadFile(amounts);
    double csvSeconds = 1e9, linesSeconds = 1e9;
    std::FILE* devNull = std::fopen("/dev/null", "w");
    for (int round = 0; round < 5; ++round) {
        std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "rb");
        auto start = Clock::now();
        RunBatch(in, "input", devNull, stderr, BatchOptions{});
        csvSeconds = std::min(csvSeconds, std::chrono::duration<double>(Clock::now() - start).count());
        std::fclose(in);
        in = fmemopen(const_cast<char*>(input.data()), input.size(), "rb");
        start = Clock::now();
        RunLineByLine(in, devNull);
        std::fclose(in);
        linesSeconds = std::min(linesSeconds, std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::fclose(devNull);

    // The rest of the run: reading, splitting into lines, writing, start-up.
    const double wholeRun = batch.cpuSeconds * 1e9 / double(Lines);
    const double write = wholeRun - rows;

    std::printf("batch: %ld lines in %.3f s CPU (%.3f s wall), %.0f ns a line\n", Lines, batch.cpuSeconds,
                batch.wallSeconds, wholeRun);
    std::printf("mawk:  %ld lines in %.3f s CPU (%.3f s wall)\n", Lines, awkRun.cpuSeconds, awkRun.wallSeconds);
    std::printf("same rows as mawk: %s\n", same ? "yes" : "NO");
    const double ratio = awkRun.cpuSeconds / batch.cpuSeconds;
    std::printf("ratio mawk/batch CPU = %.1f (goal >= 20)%s\n", ratio, ratio >= 20 ? "" : "  MISSED");
    std::printf("ratio mawk/batch wall = %.1f\n", awkRun.wallSeconds / batch.wallSeconds);
    for (const auto& [name, run] :
         {std::pair{"100,000 lines", shortList}, std::pair{"1,000,000 lines", batch},
          std::pair{"10,000,000 lines", longList}, std::pair{"10,000,000 lines of three columns", longColumns}}) {
        std::printf("peak RSS %s = %.1f MB (goal < 50 MB)%s\n", name, double(run.peakKilobytes) / 1024,
                    run.peakKilobytes < 50 * 1024 ? "" : "  MISSED");
    }
    std::printf("peak RSS 10,000,000/100,000 lines = %.2f (flat: goal <= 1.1)%s\n",
                double(longList.peakKilobytes) / double(shortList.peakKilobytes),
                longList.peakKilobytes <= 1.1 * double(shortList.peakKilobytes) ? "" : "  MISSED");
    const double overhead = 100 * (csvSeconds / linesSeconds - 1);
    std::printf("one column, UTF-8: reading CSV and its encoding %.3f s, lines split at line feeds %.3f s: "
                "%+.1f %% (goal <= 5 %%)%s\n",
                csvSeconds, linesSeconds, overhead, overhead <= 5 ? "" : "  MISSED");
    std::printf("figures written: %.0f ns a line from the exact digits (%ld of %ld), %.0f ns by the general "
                "writer: %.1f times faster\n",
                format, exact, 6 * Lines, generalFormat, generalFormat / format);
    const double assemble = rows - parse - calculate - format;
    const auto share = [wholeRun](double nanoseconds) { return 100 * nanoseconds / wholeRun; };
    std::printf("time a line: parse %.0f ns (%.0f %%), calculate %.0f ns (%.0f %%), format %.0f ns (%.0f %%), "
                "the CSV row %.0f ns (%.0f %%), read, split, write and start %.0f ns (%.0f %%)\n",
                parse, share(parse), calculate, share(calculate), format, share(format), assemble, share(assemble),
                write, share(write));
    if (characters == 0)
        return 1;

    std::remove(amounts.c_str());
    std::remove(awk.c_str());
    std::remove((scratch + "/batch.csv").c_str());
    std::remove((scratch + "/awk.csv").c_str());
    rmdir(scratch.c_str());
    return same ? 0 : 1;
}
