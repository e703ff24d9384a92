// Start-up of the program against a minimal Qt widget window, under a private
// Xvfb: time from launch to the first mapped window, and peak memory.
//   bench_startup [PROGRAM MINIMAL_PROGRAM [RUNS]]  (default: the ones built beside it)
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

struct Xvfb {
    pid_t pid;
    std::string display;
};

Xvfb StartXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        freopen("/dev/null", "w", stderr); // it reports each display number it passes over
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    if (n <= 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        std::exit(1);
    }
    char display[48];
    std::snprintf(display, sizeof display, ":%.*s", int(std::strcspn(buffer, "\n")), buffer);
    return {pid, display};
}

Run LaunchOnce(const char* program, const std::string& display, const std::string& runtimeDir)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }

    // xcb may already hold read events that poll() cannot see, so drain the
    // queue first and poll only briefly: the wake-up costs at most a millisecond.
    double seconds = -1;
    const auto deadline = start + std::chrono::seconds(30);
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (seconds < 0 && Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY && seconds < 0)
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
            std::free(event);
        }
        if (seconds < 0)
            poll(&fd, 1, 1);
    }
    xcb_disconnect(connection);

    usleep(300000); // let it paint: the first paint belongs to the peak
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {seconds, usage.ru_maxrss};
}

template <typename T>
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
    const auto [xvfb, display] = StartXvfb();
    char runtimeTemplate[] = "/tmp/fee-bench-XXXXXX";
    const std::string runtimeDir = mkdtemp(runtimeTemplate);

    std::vector<double> programTimes, minimalTimes;
    std::vector<long> programMemory, minimalMemory;
    LaunchOnce(program, display, runtimeDir); // warm the caches for both
    LaunchOnce(minimal, display, runtimeDir);
    for (int i = 0; i < runs; ++i) {
        const Run ours = LaunchOnce(program, display, runtimeDir);
        const Run yardstick = LaunchOnce(minimal, display, runtimeDir);
        programTimes.push_back(ours.secondsToMap);
        programMemory.push_back(ours.peakKilobytes);
        minimalTimes.push_back(yardstick.secondsToMap);
        minimalMemory.push_back(yardstick.peakKilobytes);
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    rmdir(runtimeDir.c_str());

    const double programTime = Median(programTimes), minimalTime = Median(minimalTimes);
    const long programPeak = Median(programMemory), minimalPeak = Median(minimalMemory);
    std::printf("start-up to first mapped window (median of %d): program %.1f ms, minimal window %.1f ms\n", runs,
                programTime * 1000, minimalTime * 1000);
    std::printf("peak memory (median of %d): program %ld KiB, minimal window %ld KiB\n", runs, programPeak,
                minimalPeak);
    std::printf("ratio start-up program/minimal = %.2f (goal <= 1.2)\n", programTime / minimalTime);
    std::printf("ratio peak memory program/minimal = %.2f (goal <= 1.2)\n", double(programPeak) / minimalPeak);
    return 0;
}
