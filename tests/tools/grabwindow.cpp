// Waits for the first top-level window mapped on $DISPLAY, lets it settle,
// and writes what the screen shows of it to a PNG.
//   fee_grabwindow OUT.png [TIMEOUT_SECONDS]
// Prints "window W H" (its size, which under a bare X server is the client area).
#include <QImage>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

struct Found {
    xcb_window_t window = XCB_NONE;
    int x = 0, y = 0, width = 0, height = 0;
};

Found FirstViewableTopLevel(xcb_connection_t* connection, xcb_window_t root)
{
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr),
                                       &std::free);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr), &std::free);
        if (geometry && geometry->width > 1 && geometry->height > 1)
            return {children[i], geometry->x, geometry->y, geometry->width, geometry->height};
    }
    return {};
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

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [TIMEOUT_SECONDS]\n", argv[0]);
        return 2;
    }
    const double timeout = argc > 2 ? std::atof(argv[2]) : 30;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(timeout);
    Found found;
    while (!(found = FirstViewableTopLevel(connection, root)).window) {
        if (steady_clock::now() > deadline) {
            std::fprintf(stderr, "no window appeared within %g s\n", timeout);
            return 1;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    // Wait until two grabs a moment apart agree: the first paint is done.
    QImage previous;
    QImage current = Grab(connection, root, found);
    for (int tries = 0; tries < 40 && current != previous; ++tries) {
        std::this_thread::sleep_for(milliseconds(250));
        previous = current;
        current = Grab(connection, root, found);
    }
    xcb_disconnect(connection);
    if (current.isNull() || !current.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not grab or save the window\n");
        return 1;
    }
    std::printf("window %d %d\n", found.width, found.height);
    return 0;
}
