#pragma once

// The print server is talked to by a helper process: the program started
// again with HelperSwitch as its only argument (main() hands it to
// RunHelper). Nothing of libcups, its threads or its resolver then lives in
// the window's process, so the window may end at any time, and the helper's
// deadlines alone decide what became of a job.
//
// The conversation, one message a line, each written by Encode and read by
// Decode below:
//   helper: a StageMessage as each stage begins (find once connected,
//           create, send, finish)
//   helper: a PrinterMessage: the printer and its paper, once found
//   window: the job's title and a line break, the page's PDF, then end of
//           file, on standard input; an empty input makes no job
//   helper: a ResultMessage, last
// The helper makes no job before the window has given it the page, so a
// helper killed before that leaves nothing behind; a job it has made is taken
// back whatever ends the window.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace printjob {

inline constexpr char HelperSwitch[] = "--print-job-helper";

// Whether the program was started as the print helper.
bool IsHelperCall(int argc, char** argv);

// How long the server may take over one answer.
inline constexpr int AnswerPatienceMs = 5000;

enum class Stage { Connect, Find, Create, Send, Finish };

enum class Outcome {
    Printing, // the server has the whole job and keeps it
    Held, // kept, for a paused printer
    Failed, // no page comes of it
    Unknown, // the job's fate could not be learnt
    Silent, // no answer, and no job was made
    Unreachable,
    NoPrinter,
    NoDefault,
    Gone, // the chosen printer does not exist
    Lost, // the server lost the job it had made, as after a restart
    NotStored, // the server could not keep the page (a full spool)
    Refused, // it does not accept jobs
    NoLibrary,
};

// The status of a ResultMessage: an IPP status (ipp_status_t), or one of these.
inline constexpr int NoAnswer = 0; // the patience ran out
inline constexpr int ConnectionLost = -1;
inline constexpr int EndedByServer = -2; // the server took the job and then ended it

// The paper in hundredths of a millimetre: A4 with quarter-inch margins
// unless the printer or the user's options say otherwise.
struct Paper {
    int Width = 21000, Height = 29700;
    int Left = 635, Top = 635, Right = 635, Bottom = 635;
};

struct StageMessage {
    Stage Begun = Stage::Connect;
};

struct PrinterMessage {
    bool Paused = false;
    Paper Sheet;
    std::string Name; // with the instance, as the user names it
};

struct ResultMessage {
    Outcome Kind = Outcome::Failed;
    Stage EndedAt = Stage::Connect;
    int Status = NoAnswer;
    std::string Printer;
    std::string ServerText; // the server's own words
};

using Message = std::variant<StageMessage, PrinterMessage, ResultMessage>;

// One line, without its line break; tabs and line breaks inside a text
// become blanks.
std::string Encode(const Message& message);
// A line Encode wrote; nothing for any other.
std::optional<Message> Decode(std::string_view line);

// Runs the helper's side of the conversation and returns its exit status.
int RunHelper();

} // namespace printjob
