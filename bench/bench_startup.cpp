// Start-up of the program against a minimal Qt widget window, under a private
// Xvfb: time from launch to the first mapped window, and peak memory.
//   bench_startup [PROGRAM MINIMAL_PROGRAM [RUNS]]  (default: the ones built beside it)
#include "privatexvfb.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double secondsToMap;
    long peakKilobytes;
};

bool AnyWindowViewable(xcb_connection_t* connection, xcb_window_t root)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return false;
    bool viewable = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !viewable; ++i) {
        xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
    }
    std::free(tree);
    return viewable;
}

// Reads the program's standard error until it says that its first frame is
// drawn (app/firstframe.h).
bool WaitForFirstFrame(int fd, Clock::time_point deadline)
{
    std::string said;
    char buffer[512];
    while (said.find("first frame drawn") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd readable{fd, POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, int(left)) <= 0)
            return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        said.append(buffer, std::size_t(n));
    }
    return true;
}

Run LaunchOnce(const char* program, const std::string& display, const std::string& runtimeDir,
               xcb_connection_t* connection)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    int said[2];
    if (pipe(said) != 0)
        return {-1, 0};
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(said[1], STDERR_FILENO);
        close(said[0]);
        close(said[1]);
        setenv("FEE_REPORT_FIRST_FRAME", "1", 1);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }

    // The server's own view, asked every half millisecond: no event can be missed.
    double seconds = -1;
    const auto deadline = start + std::chrono::seconds(30);
    while (seconds < 0 && Clock::now() < deadline) {
        if (AnyWindowViewable(connection, root))
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        else
            usleep(500);
    }

    close(said[1]);
    // The first paint belongs to the peak.
    if (seconds >= 0 && !WaitForFirstFrame(said[0], start + std::chrono::seconds(60))) {
        std::fprintf(stderr, "bench_startup: %s did not say its first frame was drawn\n", program);
        seconds = -1;
    }
    close(said[0]);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (seconds < 0)
        std::fprintf(stderr, "bench_startup: %s mapped no window (exit status %d)\n", program, status);
    return {seconds, usage.ru_maxrss};
}

template<typename T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const char* program = argc > 2 ? argv[1] : FEE_PROGRAM;
    const char* minimal = argc > 2 ? argv[2] : FEE_MINIMAL_PROGRAM;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 11;
    const PrivateXvfb xvfb = StartPrivateXvfb();
    if (xvfb.display.empty()) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
        return 1;
    }
    const std::string& display = xvfb.display;
    const std::string runtimeDir = MakeRuntimeDir();
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bench_startup: cannot connect to Xvfb at %s\n", display.c_str());
        StopPrivateXvfb(xvfb);
        return 1;
    }

    std::vector<double> programTimes, minimalTimes;
    std::vector<long> programMemory, minimalMemory;
    LaunchOnce(program, display, runtimeDir, connection); // warm the caches for both
    LaunchOnce(minimal, display, runtimeDir, connection);
    for (int i = 0; i < runs; ++i) {
        const Run ours = LaunchOnce(program, display, runtimeDir, connection);
        const Run yardstick = LaunchOnce(minimal, display, runtimeDir, connection);
        if (ours.secondsToMap < 0 || yardstick.secondsToMap < 0)
            break;
        programTimes.push_back(ours.secondsToMap);
        programMemory.push_back(ours.peakKilobytes);
        minimalTimes.push_back(yardstick.secondsToMap);
        minimalMemory.push_back(yardstick.peakKilobytes);
    }
    xcb_disconnect(connection);
    StopPrivateXvfb(xvfb);
    rmdir(runtimeDir.c_str());
    if (int(programTimes.size()) < runs)
        return 1;

    const double programTime = Median(programTimes), minimalTime = Median(minimalTimes);
    const long programPeak = Median(programMemory), minimalPeak = Median(minimalMemory);
    std::printf("start-up to first mapped window (median of %d): program %.1f ms, minimal window %.1f ms\n", runs,
                programTime * 1000, minimalTime * 1000);
    std::printf("peak memory (median of %d): program %ld KiB, minimal window %ld KiB\n", runs, programPeak,
                minimalPeak);
    const double programBest = *std::min_element(programTimes.begin(), programTimes.end());
    const double minimalBest = *std::min_element(minimalTimes.begin(), minimalTimes.end());
    std::printf("start-up, best of %d: program %.1f ms, minimal window %.1f ms\n", runs, programBest * 1000,
                minimalBest * 1000);
    std::printf("ratio start-up program/minimal = %.2f (goal <= 1.2), best runs %.2f\n", programTime / minimalTime,
                programBest / minimalBest);
    std::printf("ratio peak memory program/minimal = %.2f (goal <= 1.2)\n", double(programPeak) / minimalPeak);
    return 0;
}
