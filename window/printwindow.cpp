#include "window/printwindow.h"

#include "window/lazycups.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <malloc.h>

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Sharp enough for text, and a page image of some 20 MB rather than the
// hundreds a printer's full resolution would take.
constexpr int PrintResolution = 300;

// How long the print server may keep the user waiting, from the printer
// lookup to the job's hand-over; libcups alone would wait a minute a request.
constexpr std::chrono::milliseconds ServerPatience = 5s;

// libcups looks at the deadline this often while it waits for the server.
constexpr double ServerPollSeconds = 0.25;

// A print that takes longer than this shows that it is printing.
constexpr std::chrono::milliseconds PrintingBoxDelay = 200ms;

const QString PrintingText = u"印刷中…"_s;
const QString NoPrinterText = u"プリンタが見つかりません。プリンタを設定してから、もう一度印刷して下さい。"_s;
const QString NoDefaultPrinterText
    = u"既定のプリンタが設定されていません。使うプリンタを既定のプリンタに設定してから、もう一度印刷して下さい。"_s;
const QString ServerSilentText
    = u"印刷サーバーが応答しません。印刷サーバーが動いているか確かめてから、もう一度印刷して下さい。"_s;
const QString ServerUnreachableText
    = u"印刷サーバーに接続できません。プリンタと印刷サーバーの設定を確かめてから、もう一度印刷して下さい。"_s;
const QString DefaultPrinterGoneText
    = u"既定のプリンタ「%1」が見つかりません。プリンタの設定を確かめてから、もう一度印刷して下さい。"_s;
const QString RefusedText
    = u"プリンタ「%1」は印刷ジョブを受け付けていません。プリンタの設定を確かめてから、もう一度印刷して下さい。"_s;
const QString HeldText
    = u"プリンタ「%1」は一時停止しています。印刷ジョブは待機しており、プリンタが再開されると印刷されます。"_s;
const QString FailedText = u"プリンタ「%1」への印刷に失敗しました。（%2）"_s;
const QString ServerFailedText = u"印刷サーバーとのやり取りに失敗しました。（%1）"_s;
const QString NoCupsText
    = u"印刷に使うライブラリ（libcups）が見つかりません。CUPSをインストールしてから、もう一度印刷して下さい。"_s;

[[noreturn]] void Fail(const QString& message) { throw PrintError(message); }

// The server's own words for its last answer; libcups may have none.
std::string LastErrorString()
{
    const char* reason = lazycups::cupsLastErrorString();
    return reason ? reason : "";
}

// The paper the default printer uses, in millimetres: A4 with quarter-inch
// margins unless the printer says otherwise.
struct Paper {
    QSizeF size{210, 297};
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};
};

// The printer that gets the page, as the server described it.
struct Destination {
    std::string name;
    bool paused = false;
    Paper paper;
};

// One connection to the print server on which no wait outlasts the deadline.
class ServerConnection
{
public:
    explicit ServerConnection(const QDeadlineTimer& deadline)
        : m_deadline(deadline)
    {
        // Never ask for a password on a terminal the user cannot see.
        lazycups::cupsSetPasswordCB2(
            [](const char*, http_t*, const char*, const char*, void*) -> const char* { return nullptr; }, nullptr);
        const int msec = int(qMax<qint64>(1, m_deadline.remainingTime()));
        m_http = lazycups::httpConnect2(lazycups::cupsServer(), lazycups::ippPort(), nullptr, AF_UNSPEC,
                                        lazycups::cupsEncryption(), 1, msec, nullptr);
        if (!m_http)
            Fail(m_deadline.hasExpired() ? ServerSilentText : ServerUnreachableText);
        lazycups::httpSetTimeout(m_http, ServerPollSeconds, &ServerConnection::keepWaiting, this);
    }
    ~ServerConnection() { lazycups::httpClose(m_http); }
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    http_t* http() const { return m_http; }

    // Throws for the last request's failure, in the user's words.
    [[noreturn]] void failLastRequest(const std::string& printer) const
    {
        failRequest(printer, lazycups::cupsLastError(), LastErrorString());
    }

    [[noreturn]] void failRequest(const std::string& printer, ipp_status_t status, const std::string& reason) const
    {
        if (m_timedOut)
            Fail(ServerSilentText);
        const QString name = QString::fromStdString(printer);
        switch (status) {
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            Fail(RefusedText.arg(name));
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
            Fail(ServerUnreachableText);
        default:
            const QString detail = QString::fromStdString(reason);
            Fail(printer.empty() ? ServerFailedText.arg(detail) : FailedText.arg(name, detail));
        }
    }

private:
    static int keepWaiting(http_t*, void* data)
    {
        auto* connection = static_cast<ServerConnection*>(data);
        if (!connection->m_deadline.hasExpired())
            return 1;
        connection->m_timedOut = true;
        return 0;
    }

    QDeadlineTimer m_deadline;
    http_t* m_http = nullptr;
    bool m_timedOut = false;
};

struct IppDelete {
    void operator()(ipp_t* ipp) const { lazycups::ippDelete(ipp); }
};
using IppResponse = std::unique_ptr<ipp_t, IppDelete>;

bool HasAnyPrinter(const ServerConnection& server)
{
    ipp_t* request = lazycups::ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                           "printer-name");
    const IppResponse response(lazycups::cupsDoRequest(server.http(), request, "/"));
    if (lazycups::cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return false;
    if (!response || lazycups::cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        server.failLastRequest({});
    return lazycups::ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME) != nullptr;
}

// The paper of media-col-default, else of the media-default name.
Paper DefaultPaper(ipp_t* attributes)
{
    Paper paper;
    if (ipp_attribute_t* col = lazycups::ippFindAttribute(attributes, "media-col-default", IPP_TAG_BEGIN_COLLECTION)) {
        ipp_t* media = lazycups::ippGetCollection(col, 0);
        ipp_attribute_t* size = lazycups::ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
        ipp_t* dimensions = size ? lazycups::ippGetCollection(size, 0) : nullptr;
        ipp_attribute_t* x
            = dimensions ? lazycups::ippFindAttribute(dimensions, "x-dimension", IPP_TAG_INTEGER) : nullptr;
        ipp_attribute_t* y
            = dimensions ? lazycups::ippFindAttribute(dimensions, "y-dimension", IPP_TAG_INTEGER) : nullptr;
        if (x && y && lazycups::ippGetInteger(x, 0) > 0 && lazycups::ippGetInteger(y, 0) > 0) {
            // IPP gives lengths in hundredths of a millimetre.
            const auto margin = [media](const char* name) {
                ipp_attribute_t* value = lazycups::ippFindAttribute(media, name, IPP_TAG_INTEGER);
                return value ? lazycups::ippGetInteger(value, 0) / 100.0 : 0.0;
            };
            paper.size = QSizeF(lazycups::ippGetInteger(x, 0) / 100.0, lazycups::ippGetInteger(y, 0) / 100.0);
            paper.margins = QMarginsF(margin("media-left-margin"), margin("media-top-margin"),
                                      margin("media-right-margin"), margin("media-bottom-margin"));
            return paper;
        }
    }
    if (ipp_attribute_t* name = lazycups::ippFindAttribute(attributes, "media-default", IPP_TAG_ZERO)) {
        if (const pwg_media_t* media = lazycups::pwgMediaForPWG(lazycups::ippGetString(name, 0, nullptr)))
            paper.size = QSizeF(media->width / 100.0, media->length / 100.0);
    }
    return paper;
}

// Runs on a worker thread.
Destination FindDefaultPrinter(const QDeadlineTimer& deadline)
{
    ServerConnection server(deadline);
    const char* defaultName = lazycups::cupsGetDefault2(server.http());
    if (!defaultName) {
        if (lazycups::cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE
            && lazycups::cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
            server.failLastRequest({});
        Fail(HasAnyPrinter(server) ? NoDefaultPrinterText : NoPrinterText);
    }
    Destination destination;
    destination.name = defaultName;

    char uri[HTTP_MAX_URI];
    lazycups::httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", lazycups::ippPort(),
                               "/printers/%s", defaultName);
    static const char* const wanted[]
        = {"printer-state", "printer-is-accepting-jobs", "media-col-default", "media-default"};
    ipp_t* request = lazycups::ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    lazycups::ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    lazycups::ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                            nullptr, wanted);
    const IppResponse response(lazycups::cupsDoRequest(server.http(), request, "/"));
    if (lazycups::cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        Fail(DefaultPrinterGoneText.arg(QString::fromStdString(destination.name)));
    if (!response || lazycups::cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        server.failLastRequest(destination.name);

    ipp_attribute_t* accepting
        = lazycups::ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !lazycups::ippGetBoolean(accepting, 0))
        Fail(RefusedText.arg(QString::fromStdString(destination.name)));
    ipp_attribute_t* state = lazycups::ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    destination.paused = state && lazycups::ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    destination.paper = DefaultPaper(response.get());
    return destination;
}

// Runs on a worker thread. Every answer of the server is checked, so that a
// job the server does not take is never lost without a word.
void SubmitPdf(const QDeadlineTimer& deadline, const std::string& printer, const std::string& title,
               const QByteArray& pdf)
{
    ServerConnection server(deadline);
    const int job = lazycups::cupsCreateJob(server.http(), printer.c_str(), title.c_str(), 0, nullptr);
    if (job == 0)
        server.failLastRequest(printer);
    // A job made but not filled is taken back, so no empty job waits in the queue.
    const auto failFilling = [&] {
        const ipp_status_t status = lazycups::cupsLastError();
        const std::string reason = LastErrorString();
        lazycups::cupsCancelJob2(server.http(), printer.c_str(), job, 0);
        server.failRequest(printer, status, reason);
    };
    if (lazycups::cupsStartDocument(server.http(), printer.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE)
        failFilling();
    if (lazycups::cupsWriteRequestData(server.http(), pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE) {
        lazycups::cupsFinishDocument(server.http(), printer.c_str());
        failFilling();
    }
    if (lazycups::cupsFinishDocument(server.http(), printer.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        server.failLastRequest(printer);
}

// Runs work on a thread of its own and gives up at the deadline. The worker
// owns everything it uses, so one left behind may finish later without harm.
// Meanwhile the window goes on painting; input waits: held back at first, then
// blocked by the printing box, which comes up when the print is slow, so that
// a quick print does not flash it.
template<typename Result>
Result RunOffGuiThread(std::function<Result()> work, const QDeadlineTimer& deadline, QWidget& printingBox,
                       const QDeadlineTimer& printingBoxDue)
{
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    std::thread([promise, work = std::move(work)] {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                promise->set_value();
            } else {
                promise->set_value(work());
            }
        } catch (const lazycups::Missing&) {
            promise->set_exception(std::make_exception_ptr(PrintError(NoCupsText)));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    }).detach();

    const auto ready = [&result] { return result.wait_for(0s) == std::future_status::ready; };
    while (!ready() && !deadline.hasExpired()) {
        if (!printingBox.isVisible() && printingBoxDue.hasExpired())
            printingBox.show();
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec(printingBox.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    if (!ready())
        Fail(ServerSilentText);
    return result.get();
}

// The widget drawn at the given scale: text and lines are drawn at the higher
// resolution, not enlarged from screen pixels.
QImage RenderScaled(QWidget& widget, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(qreal(size.width()) / widget.width(), qreal(size.height()) / widget.height());
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// A one-page PDF of the window, scaled to fit the paper's printable area, at
// its top left.
QByteArray PagePdf(QWidget& window, const Paper& paper)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PrintResolution);
        writer.setTitle(window.windowTitle());
        writer.setPageLayout(QPageLayout(QPageSize(paper.size, QPageSize::Millimeter), QPageLayout::Portrait,
                                         paper.margins, QPageLayout::Millimeter));
        QPainter painter(&writer);
        const QSize fitted = window.size().scaled(writer.width(), writer.height(), Qt::KeepAspectRatio);
        painter.drawImage(QPoint(0, 0), RenderScaled(window, fitted));
    }
    return pdf;
}
} // namespace

void PrintWindow(QWidget& window)
{
    // The page image and the PDF are freed when the print ends; without a
    // trim, the allocator would keep the pages they took for good.
    const auto giveBackMemory = qScopeGuard([] { malloc_trim(0); });
    const QDeadlineTimer deadline(ServerPatience);
    const QDeadlineTimer printingBoxDue(PrintingBoxDelay);
    const std::string title = window.windowTitle().toStdString();
    Destination destination;
    {
        // Shows that a slow print is under way and keeps input away from the
        // window until it ends; it has no button and cannot be closed.
        QMessageBox printing(QMessageBox::NoIcon, window.windowTitle(), PrintingText, QMessageBox::NoButton, &window);
        printing.setStandardButtons(QMessageBox::NoButton);
        printing.setTextFormat(Qt::PlainText);
        printing.setWindowModality(Qt::ApplicationModal);

        destination = RunOffGuiThread<Destination>([deadline] { return FindDefaultPrinter(deadline); }, deadline,
                                                   printing, printingBoxDue);
        const QByteArray pdf = PagePdf(window, destination.paper);
        RunOffGuiThread<void>(
            [deadline, printer = destination.name, title, pdf] { SubmitPdf(deadline, printer, title, pdf); }, deadline,
            printing, printingBoxDue);
    }
    if (destination.paused) {
        QMessageBox held(QMessageBox::Information, window.windowTitle(),
                         HeldText.arg(QString::fromStdString(destination.name)), QMessageBox::Ok, &window);
        held.setTextFormat(Qt::PlainText);
        held.setWindowModality(Qt::ApplicationModal);
        held.exec();
    }
}
