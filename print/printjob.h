#pragma once

// The print server is talked to by a helper process: the program started
// again with HelperSwitch as its only argument. Nothing of libcups, its
// threads or its resolver then lives in the window's process, so the window
// may end at any time, and the helper's deadlines alone decide what became of
// a job.
//
// The conversation, one line a message, fields split by tabs:
//   helper: stage find (once connected)
//   helper: printer <paused 0|1> <width> <height> <left> <top> <right> <bottom> <name>
//           (the paper and its margins in hundredths of a millimetre)
//   window: the job's title and a line break, the page's PDF, then end of
//           file, on standard input; an empty input makes no job
//   helper: stage <create|send|finish>, as each begins
//   helper: result <outcome> <stage> <IPP status> <printer> <the server's own text>
// The helper makes no job before the window has given it the page, so a
// helper killed before that leaves nothing behind.

namespace printjob {

inline constexpr char HelperSwitch[] = "--print-job-helper";

// How long the server may take over one answer.
inline constexpr int AnswerPatienceMs = 5000;

// The status field of the result line: an IPP status, or one of these.
inline constexpr int NoAnswer = 0; // the patience ran out
inline constexpr int ConnectionLost = -1;
inline constexpr int EndedByServer = -2; // the server took the job and then ended it

// The outcome field of the result line.
namespace outcome {
inline constexpr char Printing[] = "printing"; // the server has the whole job and keeps it
inline constexpr char Held[] = "held"; // kept, for a paused printer
inline constexpr char Failed[] = "failed"; // no page comes of it
inline constexpr char Unknown[] = "unknown"; // the job's fate could not be learnt
inline constexpr char Silent[] = "silent"; // no answer, and no job was made
inline constexpr char Unreachable[] = "unreachable";
inline constexpr char NoPrinter[] = "no-printer";
inline constexpr char NoDefault[] = "no-default";
inline constexpr char Gone[] = "gone"; // the chosen printer does not exist
inline constexpr char Lost[] = "lost"; // the server lost the job it had made, as after a restart
inline constexpr char NotStored[] = "not-stored"; // the server could not keep the page
inline constexpr char Refused[] = "refused"; // it does not accept jobs
inline constexpr char NoLibrary[] = "no-library";
} // namespace outcome

// Runs the helper's side of the conversation and returns its exit status.
int RunHelper();

} // namespace printjob
