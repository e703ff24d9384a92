#include "app/firstframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstFrameReporter : public QObject
{
public:
    explicit FirstFrameReporter(QWidget& window)
        : QObject(&window)
        , m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            m_window.removeEventFilter(this);
            // Qt paints a window only once the window system has shown it.
            // The children paint in the same pass, and the frame is handed
            // to the window system when the pass ends: after that, not here.
            QTimer::singleShot(0, this, &FirstFrameReporter::report);
        }
        return false;
    }

private:
    void report()
    {
        // Asking the window system for a pixel of the window is a round trip:
        // its answer comes once it has drawn everything sent to it before.
        if (QScreen* screen = m_window.screen())
            (void)screen->grabWindow(m_window.winId(), 0, 0, 1, 1);
        std::fprintf(stderr, "%s: first frame drawn in window %llu\n", qPrintable(QCoreApplication::applicationName()),
                     static_cast<unsigned long long>(m_window.winId()));
        std::fflush(stderr);
        deleteLater();
    }

    QWidget& m_window;
};

} // namespace

void ReportFirstFrameWhenAsked(QWidget& window)
{
    if (qEnvironmentVariableIsSet("FEE_REPORT_FIRST_FRAME"))
        new FirstFrameReporter(window);
}
