#include "print/printjob.h"

#include "print/lazycups.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace printjob {
namespace {

using Clock = std::chrono::steady_clock;

// Set by SIGTERM, and by the window's end (PR_SET_PDEATHSIG): every wait
// stops, and a job not yet whole is taken back.
volatile sig_atomic_t g_stopped = 0;

// The window's end closes its side of our output, even before the death
// signal was asked for.
bool WindowGone()
{
    pollfd output{STDOUT_FILENO, 0, 0};
    return poll(&output, 1, 0) > 0 && (output.revents & (POLLHUP | POLLERR));
}

// The patience of the one wait under way on a connection, handed to
// KeepWaiting by libcups: each request, and each piece of the page sent, has
// a patience of its own, so no deadline covers work that then goes on.
struct Wait {
    Clock::time_point Deadline;
    bool Expired = false;
    bool Settling = false; // a job's fate is being settled: a stop no longer cuts it short
};

int KeepWaiting(http_t*, void* data)
{
    Wait& wait = *static_cast<Wait*>(data);
    if (!g_stopped && WindowGone())
        g_stopped = 1;
    if (g_stopped && !wait.Settling)
        return 0;
    if (Clock::now() < wait.Deadline)
        return 1;
    wait.Expired = true;
    return 0;
}

void WriteAll(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

void Say(const Message& message) { WriteAll(STDOUT_FILENO, Encode(message) + '\n'); }

void SayResult(const ResultMessage& result)
{
    // Nobody is left to tell.
    if (!g_stopped)
        Say(result);
}

std::string LastErrorText()
{
    const char* text = lazycups::cupsLastErrorString();
    return text ? text : "";
}

struct IppDelete {
    void operator()(ipp_t* ipp) const { lazycups::ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

struct HttpClose {
    void operator()(http_t* http) const { lazycups::httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// A connection to the server and the wait under way on it.
class Connection
{
public:
    // Connects within the patience.
    explicit Connection(bool settling = false)
        : m_wait(std::make_unique<Wait>())
    {
        m_wait->Settling = settling;
        expect();
        int cancel = 0;
        m_http.reset(lazycups::httpConnect2(lazycups::cupsServer(), lazycups::ippPort(), nullptr, AF_UNSPEC,
                                            lazycups::cupsEncryption(), 1, AnswerPatienceMs, &cancel));
        if (m_http)
            lazycups::httpSetTimeout(m_http.get(), 0.25, KeepWaiting, m_wait.get());
        else
            m_wait->Expired = Clock::now() >= m_wait->Deadline;
    }

    explicit operator bool() const { return bool(m_http); }
    http_t* http() const { return m_http.get(); }
    // Closes it; a page not sent whole is then dropped by the server.
    void close() { m_http.reset(); }

    // The patience for the next answer, or piece of the page.
    void expect(int ms = AnswerPatienceMs)
    {
        m_wait->Deadline = Clock::now() + std::chrono::milliseconds(ms);
        m_wait->Expired = false;
    }
    bool expired() const { return m_wait->Expired; }

private:
    std::unique_ptr<Wait> m_wait; // libcups holds its address
    Http m_http;
};

// The answer to one request, and whether it came at all.
struct Answer {
    Ipp Response;
    bool Silent = false; // the patience ran out
    ipp_status_t status() const
    {
        return Response ? lazycups::ippGetStatusCode(Response.get()) : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    }
    bool ok() const { return Response && status() <= IPP_STATUS_OK_EVENTS_COMPLETE; }
};

Answer Ask(Connection& connection, ipp_t* request, const std::string& resource)
{
    connection.expect();
    Answer answer;
    answer.Response.reset(lazycups::cupsDoRequest(connection.http(), request, resource.c_str()));
    answer.Silent = connection.expired();
    return answer;
}

std::string PrinterUri(const std::string& printer)
{
    char uri[HTTP_MAX_URI];
    lazycups::httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", lazycups::ippPort(),
                               "/printers/%s", printer.c_str());
    return uri;
}

// A request about the printer, from the user; the attributes the server
// wants first.
ipp_t* PrinterRequest(ipp_op_t operation, const std::string& printer)
{
    ipp_t* request = lazycups::ippNewRequest(operation);
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                           PrinterUri(printer).c_str());
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                           lazycups::cupsUser());
    return request;
}

ipp_t* JobRequest(ipp_op_t operation, const std::string& printer, int job)
{
    ipp_t* request = PrinterRequest(operation, printer);
    lazycups::ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    return request;
}

// The attributes wanted in the answer.
template<std::size_t N>
ipp_t* Wanting(ipp_t* request, const char* const (&names)[N])
{
    lazycups::ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(N), nullptr,
                            names);
    return request;
}

// The printer the user prints to when naming none, as the lp command finds
// it: LPDEST, PRINTER, then the Default line of the lpoptions files. Only
// read to name a printer that is not there.
std::string UserDefaultName()
{
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const char* value = std::getenv(variable);
        if (value && *value && std::strcmp(value, "lp") != 0)
            return value;
    }
    std::string name;
    const char* root = std::getenv("CUPS_SERVERROOT");
    std::vector<std::string> files{std::string(root && *root ? root : "/etc/cups") + "/lpoptions"};
    if (const char* home = std::getenv("HOME"))
        files.push_back(std::string(home) + "/.cups/lpoptions");
    for (const std::string& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Default ", 0) == 0)
                name = line.substr(8,
                                   line.find(' ', 8) == std::string::npos ? std::string::npos : line.find(' ', 8) - 8);
        }
    }
    return name;
}

// Whether the server still has the printer: a job it says it has not may
// have gone with its printer, or on its own.
bool PrinterExists(const std::string& printer)
{
    Connection connection;
    static const char* const wanted[] = {"printer-state"};
    return connection
           && Ask(connection, Wanting(PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, printer), wanted), "/").ok();
}

bool HasAnyPrinter(Connection& connection, Answer* answer)
{
    static const char* const wanted[] = {"printer-name"};
    *answer = Ask(connection, Wanting(lazycups::ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), wanted), "/");
    return answer->Response && lazycups::ippFindAttribute(answer->Response.get(), "printer-name", IPP_TAG_NAME);
}

// The paper of the user's media option, else of media-col-default, else of
// the media-default name.
Paper DefaultPaper(ipp_t* attributes, const char* mediaOption)
{
    Paper paper;
    if (mediaOption) {
        const pwg_media_t* media = lazycups::pwgMediaForPWG(mediaOption);
        if (!media)
            media = lazycups::pwgMediaForLegacy(mediaOption);
        if (!media)
            media = lazycups::pwgMediaForPPD(mediaOption);
        if (media) {
            paper.Width = media->width;
            paper.Height = media->length;
            return paper;
        }
    }
    if (ipp_attribute_t* col = lazycups::ippFindAttribute(attributes, "media-col-default", IPP_TAG_BEGIN_COLLECTION)) {
        ipp_t* media = lazycups::ippGetCollection(col, 0);
        ipp_attribute_t* size = lazycups::ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
        ipp_t* dimensions = size ? lazycups::ippGetCollection(size, 0) : nullptr;
        ipp_attribute_t* x
            = dimensions ? lazycups::ippFindAttribute(dimensions, "x-dimension", IPP_TAG_INTEGER) : nullptr;
        ipp_attribute_t* y
            = dimensions ? lazycups::ippFindAttribute(dimensions, "y-dimension", IPP_TAG_INTEGER) : nullptr;
        if (x && y && lazycups::ippGetInteger(x, 0) > 0 && lazycups::ippGetInteger(y, 0) > 0) {
            const auto margin = [media](const char* name) {
                ipp_attribute_t* value = lazycups::ippFindAttribute(media, name, IPP_TAG_INTEGER);
                return value ? lazycups::ippGetInteger(value, 0) : 0;
            };
            paper.Width = lazycups::ippGetInteger(x, 0);
            paper.Height = lazycups::ippGetInteger(y, 0);
            paper.Left = margin("media-left-margin");
            paper.Top = margin("media-top-margin");
            paper.Right = margin("media-right-margin");
            paper.Bottom = margin("media-bottom-margin");
            return paper;
        }
    }
    if (ipp_attribute_t* name = lazycups::ippFindAttribute(attributes, "media-default", IPP_TAG_ZERO)) {
        if (const pwg_media_t* media = lazycups::pwgMediaForPWG(lazycups::ippGetString(name, 0, nullptr))) {
            paper.Width = media->width;
            paper.Height = media->length;
        }
    }
    return paper;
}

// The user's printer, its options and paper; a result when there is none.
struct Destination {
    std::string Name; // the queue
    std::string ShownName; // with the instance, as the user names it
    std::vector<std::pair<std::string, std::string>> Options;
    bool Paused = false;
    Paper Sheet;
};

std::optional<ResultMessage> FindDestination(Connection& connection, Destination* destination)
{
    connection.expect();
    cups_dest_t* dest = lazycups::cupsGetNamedDest(connection.http(), nullptr, nullptr);
    if (!dest) {
        if (connection.expired())
            return ResultMessage{Outcome::Silent, Stage::Find, 0, {}, {}};
        const ipp_status_t status = lazycups::cupsLastError();
        const std::string serverText = LastErrorText();
        if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND)
            return ResultMessage{Outcome::Failed, Stage::Find, int(status), {}, serverText};
        const std::string wanted = UserDefaultName();
        if (!wanted.empty())
            return ResultMessage{Outcome::Gone, Stage::Find, int(status), wanted, {}};
        // libcups says the same of a server without a default and of a
        // request that failed on the way: the server is asked itself.
        Answer serverDefault = Ask(connection, lazycups::ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        if (serverDefault.Silent)
            return ResultMessage{Outcome::Silent, Stage::Find, 0, {}, {}};
        if (serverDefault.ok())
            return ResultMessage{Outcome::Failed, Stage::Find, int(status), {}, {}};
        if (serverDefault.status() != IPP_STATUS_ERROR_NOT_FOUND)
            return ResultMessage{Outcome::Failed, Stage::Find, int(serverDefault.status()), {}, LastErrorText()};
        Answer answer;
        const bool any = HasAnyPrinter(connection, &answer);
        if (answer.Silent)
            return ResultMessage{Outcome::Silent, Stage::Find, 0, {}, {}};
        return ResultMessage{any ? Outcome::NoDefault : Outcome::NoPrinter, Stage::Find, 0, {}, {}};
    }
    destination->Name = dest->name;
    destination->ShownName = dest->instance ? destination->Name + '/' + dest->instance : destination->Name;
    const char* media = nullptr;
    for (int i = 0; i < dest->num_options; ++i) {
        const std::string option = dest->options[i].name;
        // What the server says of the printer is not an option for the job.
        if (option.rfind("printer-", 0) == 0 || option.rfind("marker-", 0) == 0 || option == "device-uri")
            continue;
        if (option == "media")
            media = dest->options[i].value;
        destination->Options.emplace_back(option, dest->options[i].value);
    }
    const std::string mediaOption = media ? media : "";
    lazycups::cupsFreeDests(1, dest);

    static const char* const wanted[]
        = {"printer-state", "printer-is-accepting-jobs", "media-col-default", "media-default"};
    const Answer answer
        = Ask(connection, Wanting(PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, destination->Name), wanted), "/");
    if (answer.Silent)
        return ResultMessage{Outcome::Silent, Stage::Find, 0, destination->ShownName, {}};
    if (answer.status() == IPP_STATUS_ERROR_NOT_FOUND)
        return ResultMessage{Outcome::Gone, Stage::Find, int(answer.status()), destination->ShownName, {}};
    if (!answer.ok())
        return ResultMessage{Outcome::Failed, Stage::Find, int(answer.status()), destination->ShownName,
                             LastErrorText()};
    ipp_attribute_t* accepting
        = lazycups::ippFindAttribute(answer.Response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !lazycups::ippGetBoolean(accepting, 0))
        return ResultMessage{Outcome::Refused, Stage::Find, 0, destination->ShownName, {}};
    ipp_attribute_t* state = lazycups::ippFindAttribute(answer.Response.get(), "printer-state", IPP_TAG_ENUM);
    destination->Paused = state && lazycups::ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    destination->Sheet = DefaultPaper(answer.Response.get(), media ? mediaOption.c_str() : nullptr);
    return std::nullopt;
}

std::string NewUuid()
{
    std::ifstream source("/proc/sys/kernel/random/uuid");
    std::string uuid;
    std::getline(source, uuid);
    return uuid.empty() ? uuid : "urn:uuid:" + uuid;
}

std::string ReadAll(int fd)
{
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR && !g_stopped)
            continue;
        if (n <= 0)
            return g_stopped ? std::string() : data;
        data.append(buffer, std::size_t(n));
    }
}

// What the server says of a job.
enum class JobState { Whole, Held, Incomplete, Ended, NotAnswered };

JobState AskJobState(Connection& connection, const std::string& printer, int job)
{
    static const char* const wanted[] = {"job-state", "job-state-reasons"};
    const Answer answer
        = Ask(connection, Wanting(JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer, job), wanted), "/jobs/");
    if (answer.status() == IPP_STATUS_ERROR_NOT_FOUND)
        return JobState::Ended;
    if (!answer.ok())
        return JobState::NotAnswered;
    ipp_attribute_t* state = lazycups::ippFindAttribute(answer.Response.get(), "job-state", IPP_TAG_ENUM);
    if (!state)
        return JobState::NotAnswered;
    ipp_attribute_t* reasons = lazycups::ippFindAttribute(answer.Response.get(), "job-state-reasons", IPP_TAG_KEYWORD);
    bool incoming = false;
    for (int i = 0; reasons && i < lazycups::ippGetCount(reasons); ++i)
        incoming = incoming || std::strcmp(lazycups::ippGetString(reasons, i, nullptr), "job-incoming") == 0;
    switch (lazycups::ippGetInteger(state, 0)) {
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
        return JobState::Ended;
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_HELD:
        return incoming ? JobState::Incomplete : JobState::Held;
    default:
        return incoming ? JobState::Incomplete : JobState::Whole;
    }
}

bool CancelJob(Connection& connection, const std::string& printer, int job)
{
    connection.expect();
    const ipp_status_t status = lazycups::cupsCancelJob2(connection.http(), printer.c_str(), job, 0);
    return !connection.expired()
           && (status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_FOUND
               || status == IPP_STATUS_ERROR_NOT_POSSIBLE);
}

// What became of a job whose upload or answer went wrong, asked on a fresh
// connection: the broken one is closed first, so that a page not sent whole
// is dropped by the server. A job that is whole is left to print; one that is
// not is taken back.
struct Settled {
    bool Known = false;
    bool Printing = false;
    bool Held = false;
};

Settled Settle(const std::string& printer, int job, bool cancelWhole)
{
    Settled settled;
    Connection connection(true);
    if (!connection)
        return settled;
    const JobState state = AskJobState(connection, printer, job);
    if (state == JobState::NotAnswered)
        return settled;
    if (state == JobState::Ended) {
        settled.Known = true;
        return settled;
    }
    if (!cancelWhole && state != JobState::Incomplete) {
        settled.Known = true;
        settled.Printing = true;
        settled.Held = state == JobState::Held;
        return settled;
    }
    if (!CancelJob(connection, printer, job))
        return settled;
    // Too late to take back, when the server had it whole after all.
    const JobState after = AskJobState(connection, printer, job);
    settled.Known = after == JobState::Ended || after == JobState::Whole;
    settled.Printing = after == JobState::Whole;
    return settled;
}

// A job left half made taken back; true once nothing of it can print.
bool TakeBack(Connection& connection, const std::string& printer, int job)
{
    const JobState state = AskJobState(connection, printer, job);
    if (state == JobState::Ended || state == JobState::Whole || state == JobState::Held)
        return true;
    return state == JobState::Incomplete && CancelJob(connection, printer, job);
}

// The same for a job whose number never came: found among the user's jobs
// by its uuid. False while it is not there: the server may make it only later.
bool TakeBackByUuid(Connection& connection, const std::string& printer, const std::string& uuid)
{
    ipp_t* request = PrinterRequest(IPP_OP_GET_JOBS, printer);
    lazycups::ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    static const char* const wanted[] = {"job-id", "job-uuid"};
    const Answer answer = Ask(connection, Wanting(request, wanted), "/");
    if (!answer.ok())
        return false;
    // Jobs come as groups of attributes split by separators.
    int id = 0;
    bool ours = false;
    bool takenBack = false;
    const auto cancelIfOurs = [&] {
        takenBack = takenBack || (id > 0 && ours && CancelJob(connection, printer, id));
        id = 0;
        ours = false;
    };
    for (ipp_attribute_t* a = lazycups::ippFirstAttribute(answer.Response.get()); a;
         a = lazycups::ippNextAttribute(answer.Response.get())) {
        const char* name = lazycups::ippGetName(a);
        if (!name)
            cancelIfOurs();
        else if (std::strcmp(name, "job-id") == 0)
            id = lazycups::ippGetInteger(a, 0);
        else if (std::strcmp(name, "job-uuid") == 0)
            ours = uuid == lazycups::ippGetString(a, 0, nullptr);
    }
    cancelIfOurs();
    return takenBack;
}

// After the window has been told, a job left half made is taken back in the
// background: a child of the helper keeps asking the server for a minute, so
// a server that comes back later drops it all the same. With no job number
// (the answer to Create-Job never came), the job is found by its uuid.
void CleanUpLater(const std::string& printer, int job, const std::string& uuid)
{
    if (job <= 0 && uuid.empty())
        return;
    if (fork() != 0)
        return;
    setsid();
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd)
        dup2(null, fd);
    g_stopped = 0;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end) {
        Connection connection;
        if (connection && (job > 0 ? TakeBack(connection, printer, job) : TakeBackByUuid(connection, printer, uuid)))
            _exit(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    _exit(0);
}

// A job made on the server: its number, and its own name, by which it is
// found when the answer that would number it is lost.
struct Job {
    int Id = 0;
    std::string Uuid;
};

// Makes the job; the result instead when the server made none, or may have
// made one whose number never came (then looked for and taken back).
std::optional<ResultMessage> CreateJob(Connection& connection, const Destination& destination, const std::string& title,
                                       Job* job)
{
    const std::string& printer = destination.Name;
    ResultMessage result{Outcome::Failed, Stage::Create, 0, destination.ShownName, {}};
    Say(StageMessage{Stage::Create});
    ipp_t* request = PrinterRequest(IPP_OP_CREATE_JOB, printer);
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    job->Uuid = NewUuid();
    if (!job->Uuid.empty())
        lazycups::ippAddString(request, IPP_TAG_JOB, IPP_TAG_URI, "job-uuid", nullptr, job->Uuid.c_str());
    int count = 0;
    cups_option_t* options = nullptr;
    for (const auto& [name, value] : destination.Options)
        count = lazycups::cupsAddOption(name.c_str(), value.c_str(), count, &options);
    lazycups::cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
    lazycups::cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    lazycups::cupsFreeOptions(count, options);
    const Answer created = Ask(connection, request, "/printers/" + printer);
    ipp_attribute_t* jobId
        = created.ok() ? lazycups::ippFindAttribute(created.Response.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    if (jobId) {
        job->Id = lazycups::ippGetInteger(jobId, 0);
        return std::nullopt;
    }
    if (created.Response) {
        // The server answered: it made no job.
        result.Status = int(created.status());
        result.ServerText = LastErrorText();
        if (created.status() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
            result.Kind = Outcome::Refused;
        else if (created.status() == IPP_STATUS_ERROR_NOT_FOUND)
            result.Kind = Outcome::Gone;
        return result;
    }
    // It may have made one: no page can come of an empty job, and it is
    // looked for and taken back, also when the window has gone, for nobody
    // else would.
    result.Status = created.Silent ? NoAnswer : ConnectionLost;
    connection.close();
    CleanUpLater(printer, 0, job->Uuid);
    return result;
}

// How the page went to the server.
struct Sending {
    bool Sent = false; // whole, and the window still there
    bool Silent = false; // the patience ran out
    Ipp Answer; // the server's answer to it, when it came
};

// The page, in pieces, each of which the server has a while to take; then
// the server's answer.
Sending SendPage(Connection& connection, const std::string& printer, const Job& job, const std::string& title,
                 const std::string& pdf)
{
    Sending sending;
    Say(StageMessage{Stage::Send});
    connection.expect();
    sending.Sent
        = lazycups::cupsStartDocument(connection.http(), printer.c_str(), job.Id, title.c_str(), CUPS_FORMAT_PDF, 1)
          == HTTP_STATUS_CONTINUE;
    constexpr std::size_t Piece = 65536;
    for (std::size_t done = 0; sending.Sent && done < pdf.size(); done += Piece) {
        connection.expect();
        sending.Sent
            = lazycups::cupsWriteRequestData(connection.http(), pdf.data() + done, std::min(Piece, pdf.size() - done))
              == HTTP_STATUS_CONTINUE;
    }
    sending.Silent = connection.expired();
    sending.Sent = sending.Sent && !g_stopped;
    if (sending.Sent) {
        Say(StageMessage{Stage::Finish});
        connection.expect();
        sending.Answer.reset(lazycups::cupsGetResponse(connection.http(), ("/printers/" + printer).c_str()));
        sending.Silent = connection.expired();
    }
    return sending;
}

// What became of the job once the page went: confirmed by the job's own
// state when the server took it, else settled on a fresh connection.
ResultMessage Confirm(Connection& connection, const Destination& destination, const Job& job, const Sending& sending)
{
    const std::string& printer = destination.Name;
    ResultMessage result{Outcome::Failed, sending.Sent ? Stage::Finish : Stage::Send, 0, destination.ShownName, {}};
    const ipp_status_t status = sending.Answer ? lazycups::ippGetStatusCode(sending.Answer.get()) : IPP_STATUS_OK;
    if (sending.Answer && status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        switch (AskJobState(connection, printer, job.Id)) {
        case JobState::Ended:
            result.Status = EndedByServer;
            return result;
        case JobState::Held:
            result.Kind = destination.Paused ? Outcome::Held : Outcome::Printing;
            return result;
        default:
            result.Kind = Outcome::Printing;
            return result;
        }
    }
    if (sending.Answer) {
        result.Status = int(status);
        result.ServerText = LastErrorText();
        if (status == IPP_STATUS_ERROR_NOT_FOUND)
            result.Kind = PrinterExists(printer) ? Outcome::Lost : Outcome::Gone;
    } else if (lazycups::httpGetStatus(connection.http()) == HTTP_STATUS_REQUEST_TOO_LARGE) {
        // The server ended the upload with an HTTP error: it could not keep
        // the page (its spool is full, or the page over its limit).
        result.Kind = Outcome::NotStored;
        result.Status = int(lazycups::cupsLastError());
        result.ServerText = LastErrorText();
    } else {
        result.Status = sending.Silent ? NoAnswer : ConnectionLost;
    }
    connection.close();
    // A page the server refused, or that did not reach it whole, is taken
    // back; one it may have taken whole but whose answer was lost is asked
    // after, and left to print if it is whole.
    const bool mayBeWhole = sending.Sent && !sending.Answer && !g_stopped;
    const Settled settled = Settle(printer, job.Id, !mayBeWhole);
    if (settled.Known && settled.Printing) {
        result.Kind = settled.Held && destination.Paused ? Outcome::Held : Outcome::Printing;
        return result;
    }
    if (!settled.Known) {
        // Without its end the page cannot print; with it, it may.
        if (mayBeWhole)
            result.Kind = Outcome::Unknown;
        CleanUpLater(printer, job.Id, job.Uuid);
    }
    return result;
}

ResultMessage Submit(const Destination& destination, const std::string& title, const std::string& pdf)
{
    Connection connection;
    if (!connection)
        return {
            connection.expired() ? Outcome::Silent : Outcome::Unreachable, Stage::Create, 0, destination.ShownName, {}};
    Job job;
    if (std::optional<ResultMessage> refusal = CreateJob(connection, destination, title, &job))
        return *refusal;
    const Sending sending = SendPage(connection, destination.Name, job, title, pdf);
    return Confirm(connection, destination, job, sending);
}

void Stop(int) { g_stopped = 1; }

} // namespace

int RunHelper()
{
    struct sigaction stop = {};
    stop.sa_handler = Stop;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // The window's end stops the helper, which then takes back its job.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1)
        return 1;
    try {
        // Never ask for a password on a terminal the user cannot see.
        lazycups::cupsSetPasswordCB2(
            [](const char*, http_t*, const char*, const char*, void*) -> const char* { return nullptr; }, nullptr);
        Destination destination;
        {
            Connection connection;
            if (!connection) {
                SayResult({connection.expired() ? Outcome::Silent : Outcome::Unreachable, Stage::Connect, 0, {}, {}});
                return 0;
            }
            Say(StageMessage{Stage::Find});
            if (const std::optional<ResultMessage> refusal = FindDestination(connection, &destination)) {
                SayResult(*refusal);
                return 0;
            }
        }
        Say(PrinterMessage{destination.Paused, destination.Sheet, destination.ShownName});
        // The job's title on the first line, then the page.
        const std::string input = ReadAll(STDIN_FILENO);
        const std::size_t titleEnd = input.find('\n');
        if (titleEnd == std::string::npos || titleEnd + 1 == input.size() || g_stopped)
            return 0;
        SayResult(Submit(destination, input.substr(0, titleEnd), input.substr(titleEnd + 1)));
    } catch (const lazycups::Missing&) {
        SayResult({Outcome::NoLibrary, Stage::Connect, 0, {}, {}});
    }
    return 0;
}

} // namespace printjob
