#pragma once

#include "calc/yenfees.h"

#include <optional>
#include <string>
#include <string_view>

// The fees of one kind of matter on the command line (--kind and the options
// that go with it), for one amount and for a batch.

struct KindOptions {
    YenFeeRequest Request; // the amount is each amount read
    bool Yen = false; // the fees in yen; else the six figures in 万円
};

// The option's value read into options; an error text when it is wrong.
std::optional<std::string> ReadKind(std::string_view value, KindOptions& options);
std::optional<std::string> ReadPercent(std::string_view value, KindOptions& options);
std::optional<std::string> ReadRounding(std::string_view value, KindOptions& options);

// The lines of --help that list the kinds with their Japanese names.
std::string KindsHelp();

// The lines after the amount's for one amount: the kind, the fees, then the
// breakdown. Returns false with the reason in error when it is refused.
bool AppendKindAmount(std::u16string_view amount, const KindOptions& options, std::string& out, std::string& error);

// The CSV header, and the row of one line as AppendCsvRow writes it, with
// the kind and, with --yen, withholding after the tax, and the kind's
// figures. Returns the error text, empty when the line was calculated.
void AppendKindCsvHeader(const KindOptions& options, std::string& out);
std::string AppendKindCsvRow(std::string_view line, const KindOptions& options, std::u16string& scratch,
                             std::string& out);
