#pragma once

#include <optional>

// Reads the command line before any window exists: --help, --version and the
// two modes without a window (--amount, --batch) need no display, and the
// window is not tried where there is none. Returns the exit status when the
// program should end here, or nothing when it should open its window.
std::optional<int> HandleCommandLine(int argc, char* argv[]);

// Exit statuses besides 0.
inline constexpr int RefusedStatus = 1; // an amount, or a line of a list, was refused
inline constexpr int UsageStatus = 2; // a wrong command line, or input or output that failed
inline constexpr int NoDisplayStatus = 3; // the window has no display to open on
