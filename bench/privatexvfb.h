#pragma once

// An X server of the benchmark's own, for programs that need a real window.
// Its root is black (-br): Qt maps its windows with no background, so a pixel
// other than black in a window is one the program has painted.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct PrivateXvfb {
    pid_t pid = -1;
    std::string display; // ":N"; empty when the server did not start
};

// Starts Xvfb on the first free display, which it reports through a pipe.
inline PrivateXvfb StartPrivateXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        std::freopen("/dev/null", "w", stderr); // it reports each display number it passes over
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-br", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    if (n <= 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return {};
    }
    std::string display(1, ':');
    display.append(buffer, std::strcspn(buffer, "\n"));
    return {pid, display};
}

inline void StopPrivateXvfb(const PrivateXvfb& xvfb)
{
    if (xvfb.pid <= 0)
        return;
    kill(xvfb.pid, SIGTERM);
    waitpid(xvfb.pid, nullptr, 0);
}

// A private runtime directory for the programs the benchmark starts, under
// TMPDIR where that is set.
inline std::string MakeRuntimeDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = tmp && *tmp ? tmp : "/tmp";
    path.append("/fee-bench-XXXXXX");
    return mkdtemp(path.data()) ? path : std::string();
}
