#pragma once

#include "cli/encoding.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The two modes without a window: one amount, printed for a person or a
// script, and a list of amounts, from CSV as spreadsheets write it, to RFC
// 4180 CSV with the figures added.

struct KindOptions;

struct BatchOptions {
    bool WithTax = false;
    bool ByteOrderMark = false;
    std::optional<std::string> Column; // a number from 1, or a cell of the header
    std::optional<bool> Header; // unset: decided from the file
    TextEncoding InputEncoding = TextEncoding::Detect;
    bool Cp932Output = false;
    bool ZeroForText = false; // a cell with no number reads as 0, as in the window
    const KindOptions* Kind = nullptr; // the kind's columns instead of the six figures (cli/kinds.h)
};

// Appends the CSV header line: the input's headings, then the figures'.
void AppendCsvHeader(std::string_view inputHeadings, std::string& out);

// Appends the CSV row of one amount cell, the only input column: the cell,
// the amount as read, the tax, the figures and the error text. Returns the
// error text, empty when the cell was calculated; a refused cell gets empty
// figures. scratch holds the decoded cell between calls, so that a batch
// allocates nothing per line.
std::string_view AppendCsvRow(std::string_view cell, const BatchOptions& options, std::u16string& scratch,
                              std::string& out);

// Reads the records of in and streams their CSV to out, each row as soon as
// its record has been read when in is not a regular file. Returns the exit
// status: 0, 1 when a record was refused (each said on messages with its
// line number), 2 when in cannot be read or its amount column not chosen
// (said before any output) or out cannot be written.
int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* messages,
             const BatchOptions& options);

// Prints the amount as read and its six figures, one a line, with their
// headings and units. Returns 0, 1 when the amount is refused, 2 when
// standard output cannot be written.
// With a kind, the kind and its fees instead of the six figures.
int RunAmount(std::string_view text, bool withTax, std::FILE* out, const KindOptions* kind = nullptr);
