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

// The one wait under way: each request, and each piece of the page sent, has
// a patience of its own, so no deadline covers work that then goes on.
struct Wait {
    Clock::time_point deadline;
    bool expired = false;
};
Wait g_wait;

void Expect(int ms = AnswerPatienceMs)
{
    g_wait.deadline = Clock::now() + std::chrono::milliseconds(ms);
    g_wait.expired = false;
}

// Once a job's fate is being settled, a stop no longer cuts the waits short.
bool g_settling = false;

// The window's end closes its side of our output, even before the death
// signal was asked for.
bool WindowGone()
{
    pollfd output{STDOUT_FILENO, 0, 0};
    return poll(&output, 1, 0) > 0 && (output.revents & (POLLHUP | POLLERR));
}

int KeepWaiting(http_t*, void*)
{
    if (!g_stopped && WindowGone())
        g_stopped = 1;
    if (g_stopped && !g_settling)
        return 0;
    if (Clock::now() < g_wait.deadline)
        return 1;
    g_wait.expired = true;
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

// One line to the window; tabs and line breaks inside a field become blanks.
void Say(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::string field : fields) {
        for (char& c : field)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        line += line.empty() ? field : '\t' + field;
    }
    WriteAll(STDOUT_FILENO, line + '\n');
}

struct Result {
    std::string outcome;
    std::string stage;
    int status = 0;
    std::string printer;
    std::string serverText;
};

void SayResult(const Result& result)
{
    if (!g_stopped)
        Say({"result", result.outcome, result.stage, std::to_string(result.status), result.printer, result.serverText});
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

int g_cancelConnect = 0;

Http Connect()
{
    Expect();
    g_cancelConnect = 0;
    Http http(lazycups::httpConnect2(lazycups::cupsServer(), lazycups::ippPort(), nullptr, AF_UNSPEC,
                                     lazycups::cupsEncryption(), 1, AnswerPatienceMs, &g_cancelConnect));
    if (http)
        lazycups::httpSetTimeout(http.get(), 0.25, KeepWaiting, nullptr);
    return http;
}

// The answer to one request, and whether it came at all.
struct Answer {
    Ipp response;
    bool silent = false; // the patience ran out
    ipp_status_t status() const
    {
        return response ? lazycups::ippGetStatusCode(response.get()) : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    }
    bool ok() const { return response && status() <= IPP_STATUS_OK_EVENTS_COMPLETE; }
};

Answer Ask(http_t* http, ipp_t* request, const std::string& resource)
{
    Expect();
    Answer answer;
    answer.response.reset(lazycups::cupsDoRequest(http, request, resource.c_str()));
    answer.silent = g_wait.expired;
    return answer;
}

std::string PrinterUri(const std::string& printer)
{
    char uri[HTTP_MAX_URI];
    lazycups::httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", lazycups::ippPort(),
                               "/printers/%s", printer.c_str());
    return uri;
}

ipp_t* JobRequest(ipp_op_t operation, const std::string& printer, int job)
{
    ipp_t* request = lazycups::ippNewRequest(operation);
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                           PrinterUri(printer).c_str());
    lazycups::ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                           lazycups::cupsUser());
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
    Http http = Connect();
    if (!http)
        return false;
    ipp_t* request = lazycups::ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                           PrinterUri(printer).c_str());
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                           "printer-state");
    return Ask(http.get(), request, "/").ok();
}

bool HasAnyPrinter(http_t* http, Answer* answer)
{
    ipp_t* request = lazycups::ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                           "printer-name");
    *answer = Ask(http, request, "/");
    return answer->response && lazycups::ippFindAttribute(answer->response.get(), "printer-name", IPP_TAG_NAME);
}

struct Paper {
    // Hundredths of a millimetre: A4 with quarter-inch margins unless the
    // printer or the user's options say otherwise.
    int width = 21000, height = 29700;
    int left = 635, top = 635, right = 635, bottom = 635;
};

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
            paper.width = media->width;
            paper.height = media->length;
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
            paper.width = lazycups::ippGetInteger(x, 0);
            paper.height = lazycups::ippGetInteger(y, 0);
            paper.left = margin("media-left-margin");
            paper.top = margin("media-top-margin");
            paper.right = margin("media-right-margin");
            paper.bottom = margin("media-bottom-margin");
            return paper;
        }
    }
    if (ipp_attribute_t* name = lazycups::ippFindAttribute(attributes, "media-default", IPP_TAG_ZERO)) {
        if (const pwg_media_t* media = lazycups::pwgMediaForPWG(lazycups::ippGetString(name, 0, nullptr))) {
            paper.width = media->width;
            paper.height = media->length;
        }
    }
    return paper;
}

// The user's printer, its options and paper; a result when there is none.
struct Destination {
    std::string name; // the queue
    std::string shownName; // with the instance, as the user names it
    std::vector<std::pair<std::string, std::string>> options;
    bool paused = false;
    Paper paper;
};

std::optional<Result> FindDestination(http_t* http, Destination* destination)
{
    Expect();
    cups_dest_t* dest = lazycups::cupsGetNamedDest(http, nullptr, nullptr);
    if (!dest) {
        if (g_wait.expired)
            return Result{outcome::Silent, "find", 0, {}, {}};
        const ipp_status_t status = lazycups::cupsLastError();
        const std::string serverText = LastErrorText();
        if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND)
            return Result{outcome::Failed, "find", int(status), {}, serverText};
        const std::string wanted = UserDefaultName();
        if (!wanted.empty())
            return Result{outcome::Gone, "find", int(status), wanted, {}};
        // libcups says the same of a server without a default and of a
        // request that failed on the way: the server is asked itself.
        Answer serverDefault = Ask(http, lazycups::ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        if (serverDefault.silent)
            return Result{outcome::Silent, "find", 0, {}, {}};
        if (serverDefault.ok())
            return Result{outcome::Failed, "find", int(status), {}, {}};
        if (serverDefault.status() != IPP_STATUS_ERROR_NOT_FOUND)
            return Result{outcome::Failed, "find", int(serverDefault.status()), {}, LastErrorText()};
        Answer answer;
        const bool any = HasAnyPrinter(http, &answer);
        if (answer.silent)
            return Result{outcome::Silent, "find", 0, {}, {}};
        return Result{any ? outcome::NoDefault : outcome::NoPrinter, "find", 0, {}, {}};
    }
    destination->name = dest->name;
    destination->shownName = dest->instance ? destination->name + '/' + dest->instance : destination->name;
    const char* media = nullptr;
    for (int i = 0; i < dest->num_options; ++i) {
        const std::string option = dest->options[i].name;
        // What the server says of the printer is not an option for the job.
        if (option.rfind("printer-", 0) == 0 || option.rfind("marker-", 0) == 0 || option == "device-uri")
            continue;
        if (option == "media")
            media = dest->options[i].value;
        destination->options.emplace_back(option, dest->options[i].value);
    }
    const std::string mediaOption = media ? media : "";
    lazycups::cupsFreeDests(1, dest);

    static const char* const wanted[]
        = {"printer-state", "printer-is-accepting-jobs", "media-col-default", "media-default"};
    ipp_t* request = lazycups::ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                           PrinterUri(destination->name).c_str());
    lazycups::ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                            nullptr, wanted);
    const Answer answer = Ask(http, request, "/");
    if (answer.silent)
        return Result{outcome::Silent, "find", 0, destination->shownName, {}};
    if (answer.status() == IPP_STATUS_ERROR_NOT_FOUND)
        return Result{outcome::Gone, "find", int(answer.status()), destination->shownName, {}};
    if (!answer.ok())
        return Result{outcome::Failed, "find", int(answer.status()), destination->shownName, LastErrorText()};
    ipp_attribute_t* accepting
        = lazycups::ippFindAttribute(answer.response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !lazycups::ippGetBoolean(accepting, 0))
        return Result{outcome::Refused, "find", 0, destination->shownName, {}};
    ipp_attribute_t* state = lazycups::ippFindAttribute(answer.response.get(), "printer-state", IPP_TAG_ENUM);
    destination->paused = state && lazycups::ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    destination->paper = DefaultPaper(answer.response.get(), media ? mediaOption.c_str() : nullptr);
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

JobState AskJobState(http_t* http, const std::string& printer, int job)
{
    ipp_t* request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer, job);
    static const char* const wanted[] = {"job-state", "job-state-reasons"};
    lazycups::ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                            nullptr, wanted);
    const Answer answer = Ask(http, request, "/jobs/");
    if (answer.status() == IPP_STATUS_ERROR_NOT_FOUND)
        return JobState::Ended;
    if (!answer.ok())
        return JobState::NotAnswered;
    ipp_attribute_t* state = lazycups::ippFindAttribute(answer.response.get(), "job-state", IPP_TAG_ENUM);
    if (!state)
        return JobState::NotAnswered;
    ipp_attribute_t* reasons = lazycups::ippFindAttribute(answer.response.get(), "job-state-reasons", IPP_TAG_KEYWORD);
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

bool CancelJob(http_t* http, const std::string& printer, int job)
{
    Expect();
    const ipp_status_t status = lazycups::cupsCancelJob2(http, printer.c_str(), job, 0);
    return !g_wait.expired
           && (status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_FOUND
               || status == IPP_STATUS_ERROR_NOT_POSSIBLE);
}

// What became of a job whose upload or answer went wrong, asked on a fresh
// connection: the broken one is closed first, so that a page not sent whole
// is dropped by the server. A job that is whole is left to print; one that is
// not is taken back.
struct Settled {
    bool known = false;
    bool printing = false;
    bool held = false;
};

Settled Settle(const std::string& printer, int job, bool cancelWhole)
{
    g_settling = true;
    Settled settled;
    Http http = Connect();
    if (!http)
        return settled;
    const JobState state = AskJobState(http.get(), printer, job);
    if (state == JobState::NotAnswered)
        return settled;
    if (state == JobState::Ended) {
        settled.known = true;
        return settled;
    }
    if (!cancelWhole && state != JobState::Incomplete) {
        settled.known = true;
        settled.printing = true;
        settled.held = state == JobState::Held;
        return settled;
    }
    if (!CancelJob(http.get(), printer, job))
        return settled;
    // Too late to take back, when the server had it whole after all.
    const JobState after = AskJobState(http.get(), printer, job);
    settled.known = after == JobState::Ended || after == JobState::Whole;
    settled.printing = after == JobState::Whole;
    return settled;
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
        Http http = Connect();
        if (http) {
            if (job > 0) {
                const JobState state = AskJobState(http.get(), printer, job);
                if (state == JobState::Ended || state == JobState::Whole || state == JobState::Held)
                    _exit(0);
                if (state == JobState::Incomplete && CancelJob(http.get(), printer, job))
                    _exit(0);
            } else {
                ipp_t* request = lazycups::ippNewRequest(IPP_OP_GET_JOBS);
                lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                                       PrinterUri(printer).c_str());
                lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                                       lazycups::cupsUser());
                lazycups::ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
                static const char* const wanted[] = {"job-id", "job-uuid"};
                lazycups::ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                                        int(std::size(wanted)), nullptr, wanted);
                const Answer answer = Ask(http.get(), request, "/");
                if (answer.ok()) {
                    // Jobs come as groups of attributes split by separators.
                    int id = 0;
                    bool ours = false;
                    const auto cancelIfOurs = [&] {
                        if (id > 0 && ours && CancelJob(http.get(), printer, id))
                            _exit(0);
                        id = 0;
                        ours = false;
                    };
                    for (ipp_attribute_t* a = lazycups::ippFirstAttribute(answer.response.get()); a;
                         a = lazycups::ippNextAttribute(answer.response.get())) {
                        const char* name = lazycups::ippGetName(a);
                        if (!name) {
                            cancelIfOurs();
                            continue;
                        }
                        if (std::strcmp(name, "job-id") == 0)
                            id = lazycups::ippGetInteger(a, 0);
                        else if (std::strcmp(name, "job-uuid") == 0)
                            ours = uuid == lazycups::ippGetString(a, 0, nullptr);
                    }
                    cancelIfOurs();
                    // Not there yet: the server may make it only later.
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    _exit(0);
}

Result Submit(const Destination& destination, const std::string& title, const std::string& pdf)
{
    const std::string& printer = destination.name;
    Result result{outcome::Failed, "create", 0, destination.shownName, {}};
    Http http = Connect();
    if (!http) {
        result.outcome = g_wait.expired ? outcome::Silent : outcome::Unreachable;
        return result;
    }

    Say({"stage", "create"});
    ipp_t* request = lazycups::ippNewRequest(IPP_OP_CREATE_JOB);
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                           PrinterUri(printer).c_str());
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                           lazycups::cupsUser());
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    // The job's own name, by which it is found when the answer that would
    // number it is lost.
    const std::string uuid = NewUuid();
    if (!uuid.empty())
        lazycups::ippAddString(request, IPP_TAG_JOB, IPP_TAG_URI, "job-uuid", nullptr, uuid.c_str());
    int count = 0;
    cups_option_t* options = nullptr;
    for (const auto& [name, value] : destination.options)
        count = lazycups::cupsAddOption(name.c_str(), value.c_str(), count, &options);
    lazycups::cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
    lazycups::cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    lazycups::cupsFreeOptions(count, options);
    const Answer created = Ask(http.get(), request, "/printers/" + printer);
    ipp_attribute_t* jobId
        = created.ok() ? lazycups::ippFindAttribute(created.response.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    if (!jobId) {
        if (created.response) {
            result.status = int(created.status());
            // The server answered: it made no job.
            result.serverText = LastErrorText();
            if (created.status() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
                result.outcome = outcome::Refused;
            else if (created.status() == IPP_STATUS_ERROR_NOT_FOUND)
                result.outcome = outcome::Gone;
            return result;
        }
        // It may have made one: no page can come of an empty job, and it is
        // looked for and taken back.
        result.status = created.silent ? NoAnswer : ConnectionLost;
        http.reset();
        // Also when the window has gone: nobody else would take it back.
        CleanUpLater(printer, 0, uuid);
        return result;
    }
    const int job = lazycups::ippGetInteger(jobId, 0);

    // The page, in pieces, each of which the server has a while to take.
    result.stage = "send";
    Say({"stage", "send"});
    Expect();
    bool sent = lazycups::cupsStartDocument(http.get(), printer.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1)
                == HTTP_STATUS_CONTINUE;
    constexpr std::size_t Piece = 65536;
    for (std::size_t done = 0; sent && done < pdf.size(); done += Piece) {
        Expect();
        sent = lazycups::cupsWriteRequestData(http.get(), pdf.data() + done, std::min(Piece, pdf.size() - done))
               == HTTP_STATUS_CONTINUE;
    }
    bool silent = g_wait.expired;
    Ipp answer;
    if (sent && !g_stopped) {
        result.stage = "finish";
        Say({"stage", "finish"});
        Expect();
        answer.reset(lazycups::cupsGetResponse(http.get(), ("/printers/" + printer).c_str()));
        silent = g_wait.expired;
    }
    const ipp_status_t status = answer ? lazycups::ippGetStatusCode(answer.get()) : IPP_STATUS_OK;
    if (answer && status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        // Confirmed by the job's own state, on the same connection.
        switch (AskJobState(http.get(), printer, job)) {
        case JobState::Ended:
            result.status = EndedByServer;
            return result;
        case JobState::Held:
            result.outcome = destination.paused ? outcome::Held : outcome::Printing;
            return result;
        default:
            result.outcome = outcome::Printing;
            return result;
        }
    }
    const bool notStored = lazycups::httpGetStatus(http.get()) == HTTP_STATUS_REQUEST_TOO_LARGE;
    if (answer) {
        result.status = int(status);
        result.serverText = LastErrorText();
        if (status == IPP_STATUS_ERROR_NOT_FOUND)
            result.outcome = PrinterExists(printer) ? outcome::Lost : outcome::Gone;
    } else if (notStored) {
        // The server ended the upload with an HTTP error: it could not keep
        // the page (its spool is full, or the page over its limit).
        result.outcome = outcome::NotStored;
        result.status = int(lazycups::cupsLastError());
        result.serverText = LastErrorText();
    } else {
        result.status = silent ? NoAnswer : ConnectionLost;
    }
    http.reset();
    // A page the server refused, or that did not reach it whole, is taken
    // back; one it may have taken whole but whose answer was lost is asked
    // after, and left to print if it is whole.
    const bool mayBeWhole = sent && !answer && !g_stopped;
    const Settled settled = Settle(printer, job, !mayBeWhole);
    if (settled.known && settled.printing) {
        result.outcome = settled.held && destination.paused ? outcome::Held : outcome::Printing;
        return result;
    }
    if (!settled.known) {
        // Without its end the page cannot print; with it, it may.
        if (mayBeWhole)
            result.outcome = outcome::Unknown;
        CleanUpLater(printer, job, uuid);
    }
    return result;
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
        Http http = Connect();
        if (!http) {
            SayResult({g_wait.expired ? outcome::Silent : outcome::Unreachable, "connect", 0, {}, {}});
            return 0;
        }
        Say({"stage", "find"});
        Destination destination;
        if (const std::optional<Result> refusal = FindDestination(http.get(), &destination)) {
            SayResult(*refusal);
            return 0;
        }
        http.reset();
        const Paper& paper = destination.paper;
        Say({"printer", destination.paused ? "1" : "0", std::to_string(paper.width), std::to_string(paper.height),
             std::to_string(paper.left), std::to_string(paper.top), std::to_string(paper.right),
             std::to_string(paper.bottom), destination.shownName});
        // The job's title on the first line, then the page.
        const std::string input = ReadAll(STDIN_FILENO);
        const std::size_t titleEnd = input.find('\n');
        if (titleEnd == std::string::npos || titleEnd + 1 == input.size() || g_stopped)
            return 0;
        SayResult(Submit(destination, input.substr(0, titleEnd), input.substr(titleEnd + 1)));
    } catch (const lazycups::Missing&) {
        SayResult({outcome::NoLibrary, "connect", 0, {}, {}});
    }
    return 0;
}

} // namespace printjob
