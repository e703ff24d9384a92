#pragma once

#include <cstdio>
#include <string>
#include <string_view>

struct KindOptions;

// The two modes without a window: one amount, printed for a person or a
// script, and a list of amounts, one a line, to RFC 4180 CSV.

// Appends the CSV header line.
void AppendCsvHeader(std::string& out);

// RFC 4180: a field with a comma, a double quote or a line break is quoted,
// its quotes doubled.
void AppendField(std::string_view field, std::string& out);

// Appends the first field of a line's row, the line as it came; returns the
// error text when the line is too long to calculate, its field left empty.
// scratch receives the decoded line.
std::string_view AppendInputField(std::string_view line, std::u16string& scratch, std::string& out);

// Appends the CSV row of one input line, given without its line end.
// Returns the error text, empty when the line was calculated; a refused line
// gets a row with empty figures and the error text in its last column.
// scratch holds the decoded line between calls, so that a batch allocates
// nothing per line.
std::string_view AppendCsvRow(std::string_view line, bool withTax, std::u16string& scratch, std::string& out);

// Reads amount texts from in, one a line, and streams their CSV to out.
// Returns the exit status: 0, 1 when a line was refused (each said on
// messages with its line number), 2 when in cannot be read (said before any
// output) or out cannot be written.
// With a kind, the kind's rows instead (cli/kinds.h).
int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* messages, bool withTax,
             bool byteOrderMark, const KindOptions* kind = nullptr);

// Prints the amount as read and its six figures, one a line, with their
// headings and units. Returns 0, 1 when the amount is refused, 2 when
// standard output cannot be written.
// With a kind, the kind and its fees instead of the six figures.
int RunAmount(std::string_view text, bool withTax, std::FILE* out, const KindOptions* kind = nullptr);
