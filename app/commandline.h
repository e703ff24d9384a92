#pragma once

#include <optional>

// Reads the command line before the window exists, so that --help and
// --version work without a display. Returns the exit status when the program
// should end here (after printing help, the version or an error), or nothing
// when it should open its window.
std::optional<int> HandleCommandLine(int argc, char* argv[]);
