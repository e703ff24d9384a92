#include "print/printclient.h"

#include "guidance/guidance.h"
#include "print/printjob.h"
#include "words/printwords.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/ipp.h>

#include <cstring>
#include <optional>
#include <string_view>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// A print that takes longer than this shows that it is printing.
constexpr int PrintingBoxDelayMs = 200;

// The helper's own deadlines decide; these only catch a helper that hangs,
// say in a resolver that never answers. Before it has the page it can make
// no job and is simply stopped: it may spend a patience on connecting, and
// one on each of three requests.
constexpr int HelperConnectMs = printjob::AnswerPatienceMs + 3000;
constexpr int HelperFindMs = 3 * printjob::AnswerPatienceMs + 5000;
// Once it has the page, it is asked to stop and given time to take its job back.
constexpr int HelperJobMs = 120000;
constexpr int HelperStopMs = 30000;

QString Words(std::string_view words) { return QString::fromUtf8(words.data(), qsizetype(words.size())); }

using printjob::Outcome;
using printjob::ResultMessage;
using printjob::Stage;

QString Printer(const ResultMessage& result) { return QString::fromStdString(result.Printer); }

// The words for a job that came to nothing, from the server's status and
// the stage it stopped at.
QString FailureText(const ResultMessage& result)
{
    const QString name = Printer(result);
    if (name.isEmpty())
        return Words(printwords::ServerFailed);
    switch (result.Status) {
    case printjob::NoAnswer:
        return result.EndedAt == Stage::Find ? Words(printwords::ServerSilent)
                                             : Words(printwords::CancelledSilent).arg(name);
    case printjob::ConnectionLost:
        return Words(printwords::CancelledLost).arg(name);
    case printjob::EndedByServer:
        return Words(printwords::EndedByServer).arg(name);
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return Words(printwords::Forbidden).arg(name);
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
        return Words(printwords::TooLarge).arg(name);
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_ERROR:
        return Words(printwords::FormatRefused).arg(name);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_TEMPORARY:
    case IPP_STATUS_ERROR_BUSY:
        return Words(printwords::Busy).arg(name);
    default:
        break;
    }
    switch (result.EndedAt) {
    case Stage::Connect:
    case Stage::Find:
        return Words(printwords::FindFailed).arg(name);
    case Stage::Create:
        return Words(printwords::CreateFailed).arg(name);
    case Stage::Send:
        return Words(printwords::SendFailed).arg(name);
    case Stage::Finish:
        break;
    }
    return Words(printwords::FinishFailed).arg(name);
}

// The box's text for a result, empty when the page is on its way.
QString ResultText(const ResultMessage& result)
{
    QString text;
    switch (result.Kind) {
    case Outcome::Printing:
    case Outcome::Held:
        return {};
    case Outcome::Unknown:
        return Words(printwords::Unknown);
    case Outcome::Silent:
        return Words(printwords::ServerSilent);
    case Outcome::Unreachable:
        return Words(printwords::ServerUnreachable);
    case Outcome::NoPrinter:
        return Words(printwords::NoPrinter);
    case Outcome::NoDefault:
        return Words(printwords::NoDefaultPrinter);
    case Outcome::NoLibrary:
        return Words(printwords::NoCups);
    case Outcome::Gone:
        text = result.Printer.empty() ? Words(printwords::NoPrinter)
                                      : Words(printwords::DefaultPrinterGone).arg(Printer(result));
        break;
    case Outcome::Lost:
        text = Words(printwords::JobLost).arg(Printer(result));
        break;
    case Outcome::NotStored:
        text = Words(printwords::NotStored).arg(Printer(result));
        break;
    case Outcome::Refused:
        text = Words(printwords::Refused).arg(Printer(result));
        break;
    case Outcome::Failed:
        text = FailureText(result);
        break;
    }
    // Only an error the server answered has words of its own worth showing.
    if (result.Status >= IPP_STATUS_ERROR_BAD_REQUEST && !result.ServerText.empty())
        text += Words(printwords::ServerSays).arg(QString::fromStdString(result.ServerText));
    return text;
}

// Input held back during a print was meant for a window that was busy: it
// is dropped once the print ends, not delivered to the window then (a second
// click on the print button would print a second page).
class InputDropper : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }
};

void DropHeldInput()
{
    InputDropper dropper;
    qApp->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&dropper);
}

// Keeps a request to close the window, or the printing box, for later.
class CloseKeeper : public QObject
{
public:
    bool asked = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        asked = true;
        event->ignore();
        return true;
    }
};

// The helper process and the lines it has said. Started with posix_spawn
// and reaped by waitpid, not by QProcess, whose SIGCHLD handler would stay in
// the program after the print.
class Helper
{
public:
    Helper()
    {
        int input[2], output[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
            return;
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, output) != 0) {
            close(input[0]);
            close(input[1]);
            return;
        }
        // The program itself, in its helper mode; its errors go where ours go.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        char program[] = "/proc/self/exe";
        char helperSwitch[sizeof printjob::HelperSwitch];
        std::memcpy(helperSwitch, printjob::HelperSwitch, sizeof helperSwitch);
        char* const arguments[] = {program, helperSwitch, nullptr};
        if (posix_spawn(&m_pid, program, &actions, nullptr, arguments, environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(input[1]);
        close(output[1]);
        m_input = input[0];
        m_output = output[0];
        fcntl(m_input, F_SETFL, O_NONBLOCK);
        fcntl(m_output, F_SETFL, O_NONBLOCK);
    }
    ~Helper()
    {
        // Only reached running when the helper can have made no job, or has
        // been given its time to take it back.
        if (running()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        for (const int fd : {m_input, m_output})
            if (fd >= 0)
                close(fd);
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool started() const { return m_pid > 0; }
    bool running()
    {
        pump();
        if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            m_pid = 0;
        return m_pid > 0;
    }
    void stop()
    {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
    }
    // Given as the helper takes it; end of file after it.
    void give(const QByteArray& data)
    {
        m_pending = data;
        pump();
    }

    // The next message of the kind that has come.
    template<typename Kind>
    std::optional<Kind> next()
    {
        pump();
        for (qsizetype i = 0; i < m_messages.size(); ++i) {
            if (const Kind* message = std::get_if<Kind>(&m_messages[i])) {
                Kind taken = *message;
                m_messages.removeAt(i);
                return taken;
            }
        }
        return std::nullopt;
    }

private:
    void pump()
    {
        while (m_input >= 0 && !m_pending.isEmpty()) {
            const ssize_t n = send(m_input, m_pending.constData(), size_t(m_pending.size()), MSG_NOSIGNAL);
            if (n <= 0) {
                if (n < 0 && errno == EAGAIN)
                    break;
                m_pending.clear(); // the helper has gone
                break;
            }
            m_pending.remove(0, n);
            if (m_pending.isEmpty())
                shutdown(m_input, SHUT_WR);
        }
        char buffer[4096];
        ssize_t n;
        while (m_output >= 0 && (n = read(m_output, buffer, sizeof buffer)) > 0)
            m_said.append(buffer, n);
        for (qsizetype end; (end = m_said.indexOf('\n')) >= 0; m_said.remove(0, end + 1)) {
            if (std::optional<printjob::Message> message
                = printjob::Decode(std::string_view(m_said.constData(), size_t(end))))
                m_messages << *message;
        }
    }

    pid_t m_pid = 0;
    int m_input = -1, m_output = -1;
    QByteArray m_pending, m_said;
    QList<printjob::Message> m_messages;
};

// Runs the event loop until done() or the deadline. The window goes on
// painting; input waits: held back at first, then blocked by the printing
// box, which comes up when the print is slow, so that a quick print does
// not flash it.
bool WaitFor(const std::function<bool()>& done, const QDeadlineTimer& deadline, QWidget& printingBox,
             const QDeadlineTimer& printingBoxDue)
{
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        if (!printingBox.isVisible() && printingBoxDue.hasExpired())
            printingBox.show();
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec(printingBox.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

// Runs the print with the printing box; returns the box's text for the
// result (empty for none) and the held printer's name.
QString Print(QWidget& window, const std::function<QByteArray(const PrintPaper&)>& makePdf, QWidget& printing,
              QString* heldPrinter)
{
    const QDeadlineTimer printingBoxDue(PrintingBoxDelayMs);
    Helper helper;
    if (!helper.started())
        return Words(printwords::HelperMissing);

    std::optional<printjob::PrinterMessage> printer;
    std::optional<ResultMessage> result;
    const auto toldPrinter = [&] {
        if (!printer)
            printer = helper.next<printjob::PrinterMessage>();
        if (!result)
            result = helper.next<ResultMessage>();
        return printer || result || !helper.running();
    };
    const bool told = WaitFor([&] { return helper.next<printjob::StageMessage>() || toldPrinter(); },
                              QDeadlineTimer(HelperConnectMs), printing, printingBoxDue)
                      && WaitFor(toldPrinter, QDeadlineTimer(HelperFindMs), printing, printingBoxDue);
    if (result)
        return ResultText(*result);
    // No page given, so no job: the helper is stopped by its destructor.
    if (!told)
        return Words(printwords::ServerSilent);
    if (!printer)
        return Words(printwords::HelperFailed);

    const printjob::Paper& sheet = printer->Sheet;
    const auto mm = [](int hundredths) { return hundredths / 100.0; };
    const PrintPaper paper{QSizeF(mm(sheet.Width), mm(sheet.Height)),
                           QMarginsF(mm(sheet.Left), mm(sheet.Top), mm(sheet.Right), mm(sheet.Bottom))};
    const QByteArray pdf = makePdf(paper);
    helper.give(window.windowTitle().simplified().toUtf8() + '\n' + pdf);

    if (!WaitFor([&] { return (result = helper.next<ResultMessage>()) || !helper.running(); },
                 QDeadlineTimer(HelperJobMs), printing, printingBoxDue)) {
        helper.stop();
        WaitFor([&] { return !helper.running(); }, QDeadlineTimer(HelperStopMs), printing, printingBoxDue);
        return Words(printwords::Unknown);
    }
    if (!result)
        result = helper.next<ResultMessage>();
    if (!result)
        return Words(printwords::Unknown);
    if (result->Kind == Outcome::Held)
        *heldPrinter = Printer(*result);
    return ResultText(*result);
}

} // namespace

AfterPrint SendToPrinter(QWidget& window, const std::function<QByteArray(const PrintPaper&)>& makePdf)
{
    CloseKeeper closeKeeper;
    QString failure, heldPrinter;
    {
        // Shows that a slow print is under way and keeps input away from the
        // window until it ends; it has no button, and a request to close it,
        // or the window, is kept until the print has ended.
        QMessageBox printing(&window);
        SetUpPlainBox(printing, window.windowTitle(), Words(printwords::Printing), QMessageBox::NoIcon,
                      QMessageBox::NoButton);
        printing.installEventFilter(&closeKeeper);
        window.installEventFilter(&closeKeeper);
        failure = Print(window, makePdf, printing, &heldPrinter);
        DropHeldInput();
        window.removeEventFilter(&closeKeeper);
    }
    if (closeKeeper.asked) {
        // The user has gone: what became of the page goes to the log.
        if (!failure.isEmpty())
            qWarning("%s", qPrintable(failure));
        return AfterPrint::Close;
    }
    if (!failure.isEmpty())
        throw PrintError(failure);
    if (!heldPrinter.isEmpty()) {
        QMessageBox held(&window);
        SetUpPlainBox(held, window.windowTitle(), Words(printwords::Held).arg(heldPrinter), QMessageBox::Information,
                      QMessageBox::Ok);
        held.exec();
    }
    return AfterPrint::Stay;
}
