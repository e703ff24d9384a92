#pragma once

#include <optional>

// feecalc --estimate FILE.feeestimate --pdf OUT.pdf: the estimate's PDF
// written with no display, on Qt's offscreen platform. Returns the exit
// status when the command line asks for it, or nothing when it does not.
std::optional<int> HandleEstimateMode(int argc, char* argv[]);
