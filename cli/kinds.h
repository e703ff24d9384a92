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

// A batch's CSV for a kind, as AppendCsvHeader and the rows of a batch
// write it, with the kind and, with --yen, withholding after the tax, and
// the kind's figures: the header after the input's headings; the figures of
// an amount cell after the input cells (the amount as read first), the row
// ended, or nothing and the error text; and a refused row's empty figures,
// the error text to follow.
void AppendKindCsvHeader(std::string_view inputHeadings, const KindOptions& options, std::string& out);
std::string_view AppendKindFigures(const KindOptions& options, std::u16string_view amount, std::string& out);
void AppendKindRefusedFigures(const KindOptions& options, std::string& out);
