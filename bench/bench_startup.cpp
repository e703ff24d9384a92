// Start-up of the program as the user sees it, against the least Qt widget
// window of the same size with one label in the same face, under a private
// Xvfb with a black root: from fork to the first pixel of the window that the
// server shows painted, in pairs (program, yardstick) launched back to back.
// Then the same pairs with start-up marks preloaded, for the phases.
//   bench_startup [PROGRAM MINIMAL_PROGRAM [PAIRS]]  (default: the ones built beside it)
#include "median.h"
#include "privatexvfb.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The faces the program looks for, in its order of preference.
constexpr const char* ProgramFaces = "IPAPGothic,IPAexGothic,VL PGothic,TakaoPGothic,Noto Sans CJK JP,IPAGothic";

// xcb hands each reply over as a malloc'ed block that the caller must free. The deleter is a plain
// function pointer, so every Reply has to be given std::free when it is made.
template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Reads the clock the preloaded marks are written on, so a mark and a time taken here can be
// subtracted from each other.
double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// An id of XCB_NONE, which is 0, means no window was found; the polling loops test the id as a
// truth value.
struct Window {
    xcb_window_t id = XCB_NONE;
    int width = 0, height = 0;
};

// Asks the server for the root's children and returns the first that is mapped and larger than
// 1x1, or an empty Window. Every call makes fresh round trips, so a caller can poll it.
Window ViewableTopLevel(xcb_connection_t* connection, xcb_window_t root)
{
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr),
                                       &std::free);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr),
            &std::free);
        // A child can vanish between the tree query and this one; its reply is then null and the
        // search goes on to the next child.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr), &std::free);
        if (geometry && geometry->width > 1 && geometry->height > 1)
            return {children[i], geometry->width, geometry->height};
    }
    return {};
}

// Whether any pixel of the window's middle row is other than the black root
// it was mapped over: Qt maps its windows with no background of their own,
// so the first pixel there is the first flush of a paint.
bool Painted(xcb_connection_t* connection, const Window& window)
{
    // Fetches a strip one pixel high across the full width, which keeps each poll cheap. A Z
    // pixmap at the 24-bit depth the private server is started with holds four bytes a pixel,
    // hence the division by 4 below.
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window.id, 0,
                                          int16_t(window.height / 2), uint16_t(window.width), 1, ~0u),
                            nullptr),
        &std::free);
    // The server answers with an error, seen here as null, if the window is no longer viewable or
    // lies partly off the screen. That counts as not painted yet, and the caller asks again until
    // its deadline.
    if (!image)
        return false;
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
    const int count = xcb_get_image_data_length(image.get()) / 4;
    // Only the low 24 bits carry colour; the top byte is masked off so that its content cannot
    // pass for paint.
    return std::any_of(pixels, pixels + count, [](uint32_t pixel) { return (pixel & 0xffffff) != 0; });
}

// What one run of a program gave. The times mean something only when ok is set, since they are
// filled in after a timeout too.
struct Launch {
    bool ok = false;
    Window window;
    double mapped = 0, painted = 0; // seconds from fork
    double cpu = 0; // user and system seconds up to the first paint
    long peakKilobytes = 0;
    // Stays empty for a launch without the preloaded library.
    std::map<std::string, double> marks; // seconds from fork
};

struct Target {
    std::string program;
    std::vector<std::string> arguments;
};

// Forks and executes the target, polls the server until its window is mapped and then painted,
// kills it, and collects its resource usage and marks. It returns only once the screen is empty
// again or a wait of 30 seconds is over, so launches must run one after another.
Launch LaunchOnce(const Target& target, const std::string& display, const std::string& runtimeDir,
                  xcb_connection_t* connection, const char* preload)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    int marks[2] = {-1, -1};
    // Close-on-exec keeps both original ends out of the launched program, which inherits just the
    // duplicate made in the child.
    if (preload && pipe2(marks, O_CLOEXEC) != 0)
        return {};

    Launch launch;
    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The environment is changed after the fork, so the display, the runtime directory and the
        // preload apply to the launched program and not to the benchmark itself.
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        if (preload) {
            const int fd = dup(marks[1]); // without close-on-exec
            setenv("FEE_MARKS_FD", std::to_string(fd).c_str(), 1);
            setenv("LD_PRELOAD", preload, 1);
        }
        std::vector<char*> argv{const_cast<char*>(target.program.c_str())};
        for (const std::string& argument : target.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, so the target must be given as a path. It returns only on
        // failure, and _exit then leaves without running the exit handlers copied from the parent.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent must give up its write end, or the read loop further down would never meet the
    // end of the pipe.
    if (preload)
        close(marks[1]);

    // The server's own view, asked every half millisecond.
    const double deadline = start + 30;
    while (!launch.window.id && Now() < deadline) {
        launch.window = ViewableTopLevel(connection, root);
        if (!launch.window.id)
            usleep(500);
    }
    launch.mapped = Now() - start;
    bool painted = false;
    // Shares the deadline with the loop above: both waits together get 30 seconds from the fork,
    // and this one is skipped if no window appeared.
    while (launch.window.id && !painted && Now() < deadline) {
        painted = Painted(connection, launch.window);
        if (!painted)
            usleep(500);
    }
    launch.painted = Now() - start;

    // Killing at the first paint ends the CPU count there, and also closes the program's end of
    // the marks pipe.
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and reports the usage of that child alone, where getrusage would add
    // up all children so far.
    wait4(pid, &status, 0, &usage);
    launch.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // Linux gives ru_maxrss in kilobytes, so it needs no conversion.
    launch.peakKilobytes = usage.ru_maxrss;
    launch.ok = painted;
    if (!painted)
        std::fprintf(stderr, "bench_startup: %s painted no window (status %d)\n", target.program.c_str(), status);

    if (preload) {
        std::string text;
        char buffer[512];
        // Reads to the end of the pipe, which comes because the writer is dead by now. The few
        // short marks fit in the pipe's buffer, so the program never had to wait for a reader.
        for (ssize_t n; (n = read(marks[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        close(marks[0]);
        char name[32];
        long long nanoseconds = 0;
        int used = 0;
        // %n stores how far the scan got and is not counted in the result, so 2 means a complete
        // line. With start at 100.0 s, "linked 100020000000" becomes a mark at 0.02 s.
        for (const char* at = text.c_str(); std::sscanf(at, "%31s %lld\n%n", name, &nanoseconds, &used) == 2;
             at += used)
            launch.marks[name] = nanoseconds / 1e9 - start;
    }

    // The next launch starts on an empty screen.
    const double gone = Now() + 30;
    // ViewableTopLevel takes the first window it finds, so one left over from the killed program
    // would be timed as the next program's.
    while (ViewableTopLevel(connection, root).id && Now() < gone)
        usleep(500);
    return launch;
}

// Asks fontconfig for the family that best matches the comma-separated list. The result is empty
// if fc-match cannot be run.
std::string Fit(const char* faces)
{
    const std::string command = std::string("fc-match -f '%{family[0]}' '") + faces + "' 2>/dev/null";
    std::string family;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            family += buffer;
        pclose(pipe);
    }
    return family;
}

// Seconds of a phase: from one mark (or the fork, or the server's map) to the next.
struct Phase {
    const char* name;
    const char* from; // a mark; "" for the fork
    const char* to; // a mark, "mapped" or "painted"
};
// Each phase starts where the one before it ended, so within one launch the six add up to the time
// from fork to first paint.
constexpr Phase Phases[] = {
    {"exec and link", "", "linked"},
    {"static set-up", "linked", "application-start"},
    {"QApplication", "application-start", "application-made"},
    {"window built", "application-made", "shown"},
    {"show -> map", "shown", "mapped"},
    {"map -> first flush", "mapped", "painted"},
};

// Looks up a phase boundary in seconds from the fork. The server's two moments come from the
// launch's own fields, and a mark that did not arrive reads as 0, like the fork.
double At(const Launch& launch, const std::string& mark)
{
    if (mark.empty())
        return 0;
    if (mark == "mapped")
        return launch.mapped;
    if (mark == "painted")
        return launch.painted;
    const auto found = launch.marks.find(mark);
    return found == launch.marks.end() ? 0 : found->second;
}

} // namespace

int main(int argc, char* argv[])
{
    // Both programs must be named together; with a single argument the built-in paths are used for
    // both.
    Target program{argc > 2 ? argv[1] : FEE_PROGRAM, {}};
    Target minimal{argc > 2 ? argv[2] : FEE_MINIMAL_PROGRAM, {}};
    const int pairs = argc > 3 ? std::atoi(argv[3]) : 21;
    // Half the pairs, rounded up: 21 pairs give 11 with marks.
    const int phasePairs = (pairs + 1) / 2;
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

    // A first launch warms the caches and gives the size the yardstick takes.
    const Launch first = LaunchOnce(program, display, runtimeDir, connection, nullptr);
    const std::string face = Fit(ProgramFaces);
    minimal.arguments = {std::to_string(first.window.width), std::to_string(first.window.height), face};
    // The result is dropped: this run only brings the yardstick's files into the caches, as the
    // first launch did for the program.
    LaunchOnce(minimal, display, runtimeDir, connection, nullptr);

    std::vector<double> ours, theirs, ratios, cpuRatios, ourCpu, theirCpu, ourPeak, theirPeak;
    bool ok = first.ok;
    for (int i = 0; i < pairs && ok; ++i) {
        const Launch a = LaunchOnce(program, display, runtimeDir, connection, nullptr);
        const Launch b = LaunchOnce(minimal, display, runtimeDir, connection, nullptr);
        // One failed launch ends the loop, and the run then reports no figures.
        ok = a.ok && b.ok;
        ours.push_back(a.painted);
        theirs.push_back(b.painted);
        // Dividing within a pair cancels load that slows both launches: 300 ms against 250 ms
        // gives 1.2, and so does 360 against 300.
        ratios.push_back(a.painted / b.painted);
        ourCpu.push_back(a.cpu);
        theirCpu.push_back(b.cpu);
        // The floor of one microsecond, the resolution of the usage times, keeps the division from
        // meeting a zero.
        cpuRatios.push_back(a.cpu / std::max(b.cpu, 1e-6));
        ourPeak.push_back(double(a.peakKilobytes));
        theirPeak.push_back(double(b.peakKilobytes));
    }
    // One list of samples for each phase, at the same index as in Phases.
    std::vector<std::vector<double>> ourPhases(std::size(Phases)), theirPhases(std::size(Phases));
    for (int i = 0; i < phasePairs && ok; ++i) {
        const Launch a = LaunchOnce(program, display, runtimeDir, connection, FEE_MARKS_LIBRARY);
        const Launch b = LaunchOnce(minimal, display, runtimeDir, connection, FEE_MARKS_LIBRARY);
        ok = a.ok && b.ok;
        for (size_t p = 0; p < std::size(Phases); ++p) {
            ourPhases[p].push_back(At(a, Phases[p].to) - At(a, Phases[p].from));
            theirPhases[p].push_back(At(b, Phases[p].to) - At(b, Phases[p].from));
        }
    }
    xcb_disconnect(connection);
    StopPrivateXvfb(xvfb);
    rmdir(runtimeDir.c_str());
    // Checked only after the server is stopped and the directory removed, so a failed run cleans
    // up as well.
    if (!ok)
        return 1;

    std::printf("yardstick: a %dx%d window, one label in %s\n", first.window.width, first.window.height, face.c_str());
    std::printf("fork -> first painted pixel (median of %d pairs): program %.1f ms, yardstick %.1f ms\n", pairs,
                Median(ours) * 1000, Median(theirs) * 1000);
    std::printf("CPU to the first paint (median): program %.1f ms, yardstick %.1f ms\n", Median(ourCpu) * 1000,
                Median(theirCpu) * 1000);
    std::printf("peak memory (median): program %.0f KiB, yardstick %.0f KiB\n", Median(ourPeak), Median(theirPeak));
    std::printf("phases (median of %d pairs, marks preloaded):    program  yardstick\n", phasePairs);
    for (size_t p = 0; p < std::size(Phases); ++p)
        std::printf("  %-20s %8.1f ms %8.1f ms\n", Phases[p].name, Median(ourPhases[p]) * 1000,
                    Median(theirPhases[p]) * 1000);
    std::printf("ratio first paint program/yardstick = %.2f (median of pair ratios; goal <= 1.3, aim 1.1)\n",
                Median(ratios));
    std::printf("ratio CPU program/yardstick = %.2f (median of pair ratios)\n", Median(cpuRatios));
    // Unlike the two ratios above, this divides one median by the other rather than taking the
    // median of pair ratios.
    std::printf("ratio peak memory program/yardstick = %.2f (goal <= 1.15)\n", Median(ourPeak) / Median(theirPeak));
    return 0;
}
