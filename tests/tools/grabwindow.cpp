// Starts a program on $DISPLAY, waits until it says that its first frame is
// on the screen, and writes what the screen shows of that window to a PNG.
//   fee_grabwindow OUT.png TIMEOUT_SECONDS PROGRAM [ARGS...]
// The program is told to say so by FEE_REPORT_FIRST_FRAME (app/firstframe.h);
// a window that is mapped but not yet painted is never taken. The program's
// standard error passes through; it is stopped once the shot is taken.
// Prints "window W H" (its size, which under a bare X server is the client area).
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

struct Found {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the window lies on the screen, or nothing when it is not viewable.
bool Locate(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, Found* found)
{
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr),
        &std::free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !origin)
        return false;
    *found = {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    return true;
}

QImage Grab(xcb_connection_t* connection, xcb_window_t root, const Found& found)
{
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, found.x, found.y, found.width,
                                          found.height, ~0u),
                            nullptr),
        &std::free);
    if (!image || image->depth != 24)
        return {};
    const uint8_t* data = xcb_get_image_data(image.get());
    const int stride = xcb_get_image_data_length(image.get()) / found.height;
    QImage result(found.width, found.height, QImage::Format_RGB32);
    for (int row = 0; row < found.height; ++row)
        std::memcpy(result.scanLine(row), data + row * stride, found.width * 4);
    return result;
}

void PassOn(const QByteArray& output)
{
    std::fwrite(output.constData(), 1, output.size(), stderr);
    std::fflush(stderr);
}

// Reads the program's standard error until it names the window whose first
// frame is drawn, passing on every other line. Zero when the program ends or
// the deadline passes first; *why then says which.
xcb_window_t WaitForFirstFrame(QProcess& program, const QDeadlineTimer& deadline, QByteArray* why)
{
    static const QRegularExpression said(QStringLiteral("first frame drawn in window (\\d+)"));
    QByteArray line;
    for (;;) {
        while (program.canReadLine()) {
            line = program.readLine();
            const QRegularExpressionMatch match = said.match(QString::fromLocal8Bit(line));
            if (match.hasMatch())
                return match.captured(1).toUInt();
            PassOn(line);
        }
        if (program.state() == QProcess::NotRunning) {
            PassOn(program.readAll());
            *why = "the program ended before it drew its window (exit status " + QByteArray::number(program.exitCode())
                   + ")";
            return XCB_NONE;
        }
        if (deadline.hasExpired()) {
            *why = "the program drew no window within the time given";
            return XCB_NONE;
        }
        program.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT.png TIMEOUT_SECONDS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const QDeadlineTimer deadline(qint64(std::atof(argv[2]) * 1000));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FEE_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.setReadChannel(QProcess::StandardError);
    QStringList arguments;
    for (int i = 4; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    program.start(QString::fromLocal8Bit(argv[3]), arguments);
    if (!program.waitForStarted(int(qMax<qint64>(deadline.remainingTime(), 1)))) {
        std::fprintf(stderr, "could not start %s\n", argv[3]);
        return 1;
    }

    QByteArray why;
    const xcb_window_t window = WaitForFirstFrame(program, deadline, &why);
    Found found;
    QImage shot;
    if (window != XCB_NONE && !Locate(connection, root, window, &found))
        why = "the window the program named is not on the screen";
    else if (window != XCB_NONE && (shot = Grab(connection, root, found)).isNull())
        why = "could not grab the window";
    xcb_disconnect(connection);
    program.terminate();
    if (!program.waitForFinished(30000))
        program.kill();
    PassOn(program.readAllStandardError());
    if (why.isEmpty() && !shot.save(QString::fromLocal8Bit(argv[1])))
        why = "could not save the shot";
    if (!why.isEmpty()) {
        std::fprintf(stderr, "%s\n", why.constData());
        return 1;
    }
    std::printf("window %d %d\n", found.width, found.height);
    return 0;
}
