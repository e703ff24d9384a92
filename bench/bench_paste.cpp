// A long paste into the amount field, on the real window under a private
// Xvfb: CPU while the cursor blinks in the field, peak memory over the idle
// window, and the time of a calculation afterwards.
//   bench_paste [CHARACTERS...]  (default: 1 KiB, 100,000, 1 MiB and 10 MiB)
// Each size runs in a fresh process, so one size's peak does not hide the next.
#include "privatexvfb.h"
#include "window/fixedlabel.h"
#include "window/form2.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double CpuGoalPercent = 2;
constexpr double MemoryGoalMegabytes = 100;
constexpr double CalculationGoalSeconds = 0.3;
constexpr int BlinkSeconds = 5;

long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length);
    }
    return 0;
}

// From here on VmHWM counts only what comes after.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Share of one core used while the event loop runs for the blink period, as
// in the program: an event loop that sleeps until something happens
// (QTest::qWait would wake it every 10 ms).
double CpuPercentWhileBlinking()
{
    const double before = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(BlinkSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return 100 * (CpuSeconds() - before) / (wall.nsecsElapsed() / 1e9);
}

// An amount the calculation knows, then digits that the parse stops short of.
QString PastedText(qsizetype characters)
{
    QString text = u"8000000,"_s;
    while (text.size() < characters)
        text += u"1234567890"_s;
    text.truncate(characters);
    return text;
}

int MeasureOne(qsizetype characters)
{
    int argc = 1;
    char name[] = "bench_paste";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    Form2 window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.activateWindow();
    (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; });
    auto* text1 = window.findChild<QLineEdit*>(u"Text1"_s);
    auto* calculate = window.findChild<QPushButton*>(u"Command1"_s);
    text1->setFocus();
    if (!QTest::qWaitFor([&] { return text1->hasFocus(); }, 30000))
        return 1;

    const double idleCpu = CpuPercentWhileBlinking();
    const long idleKilobytes = StatusKilobytes("VmRSS:");
    ResetPeak();

    // A refusal shows a box; a user would close it.
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++boxes;
            modal->close();
        }
    });
    closer.start(20);

    QApplication::clipboard()->setText(PastedText(characters));
    text1->selectAll();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    const double pasteSeconds = timer.nsecsElapsed() / 1e9;
    QApplication::clipboard()->clear();
    (void)QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 30000);
    closer.stop();
    const qsizetype kept = text1->text().size();
    text1->setFocus();
    text1->end(false);
    const bool focused = QTest::qWaitFor([&] { return text1->hasFocus(); }, 30000);

    const double blinkCpu = CpuPercentWhileBlinking();

    timer.start();
    QTest::mouseClick(calculate, Qt::LeftButton);
    QApplication::processEvents(); // the window's repaint belongs to the calculation
    const double calculationSeconds = timer.nsecsElapsed() / 1e9;
    const QString figure = window.findChild<FixedLabel*>(u"Label5"_s)->text();

    const long peakKilobytes = StatusKilobytes("VmHWM:") - idleKilobytes;
    window.findChild<QPushButton*>(u"Command2"_s)->click();
    QApplication::processEvents(); // the repaint of the cleared fields
    const long afterClearKilobytes = StatusKilobytes("VmRSS:") - idleKilobytes;

    std::printf("paste of %lld characters: %s (field holds %lld, %d box%s), handled in %.3f s with any box\n",
                static_cast<long long>(characters), kept == characters ? "kept whole" : "refused",
                static_cast<long long>(kept), boxes, boxes == 1 ? "" : "es", pasteSeconds);
    std::printf(
        "  CPU with the cursor in the field%s: %.2f %% of a core (idle window %.2f %%); ratio to goal %.0f %% = "
        "%.2f\n",
        focused ? "" : " (focus lost!)", blinkCpu, idleCpu, CpuGoalPercent, blinkCpu / CpuGoalPercent);
    std::printf("  peak memory over idle: %.1f MB, %.1f MB after clearing; ratio to goal %.0f MB = %.2f\n",
                peakKilobytes / 1024.0, afterClearKilobytes / 1024.0, MemoryGoalMegabytes,
                peakKilobytes / 1024.0 / MemoryGoalMegabytes);
    std::printf("  calculation: %.3f s (standard retainer %s); ratio to goal %.1f s = %.2f\n", calculationSeconds,
                qPrintable(figure), CalculationGoalSeconds, calculationSeconds / CalculationGoalSeconds);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<qsizetype> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoll(argv[i]));
    if (sizes.empty())
        sizes = {1 << 10, 100000, 1 << 20, 10 << 20};

    const PrivateXvfb xvfb = StartPrivateXvfb();
    if (xvfb.display.empty()) {
        std::fprintf(stderr, "bench_paste: Xvfb did not start\n");
        return 1;
    }
    const std::string runtimeDir = MakeRuntimeDir();
    setenv("DISPLAY", xvfb.display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);

    int failures = 0;
    for (const qsizetype characters : sizes) {
        // No Qt object exists yet in this process, so a plain fork is safe.
        const pid_t child = fork();
        if (child == 0)
            _exit(MeasureOne(characters));
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child)
            status = 1 << 8; // counts as a failed run
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "bench_paste: the run for %lld characters failed\n",
                         static_cast<long long>(characters));
            ++failures;
        }
    }
    StopPrivateXvfb(xvfb);
    rmdir(runtimeDir.c_str());
    std::printf("goals: CPU < %.0f %% of a core with the cursor in the field, peak < %.0f MB over idle, "
                "calculation < %.1f s\n",
                CpuGoalPercent, MemoryGoalMegabytes, CalculationGoalSeconds);
    return failures == 0 ? 0 : 1;
}
