// A window like the program's that keeps painting, to run beside a test that
// measures how long the program's window goes unpainted: what the machine's
// load alone does to a window that nothing holds up.
// Prints "painting" once its window has painted, repaints it every 20 ms as
// the test does its own, and when its standard input ends prints
// "longest gap N ms": the longest time from then on without a paint.
#include "window/form2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

class GapMeter : public QObject
{
public:
    explicit GapMeter(QWidget& window) { window.installEventFilter(this); }
    qint64 longestMs() const { return qMax(m_longestMs, m_clock.isValid() ? m_clock.elapsed() : -1); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (!m_clock.isValid()) {
            std::printf("painting\n");
            std::fflush(stdout);
        } else {
            m_longestMs = qMax(m_longestMs, m_clock.elapsed());
        }
        m_clock.start();
        return false;
    }

private:
    QElapsedTimer m_clock; // since the last paint
    qint64 m_longestMs = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Form2 window;
    GapMeter gaps(window);
    window.show();
    QTimer updates;
    QObject::connect(&updates, &QTimer::timeout, &window, [&window] { window.update(); });
    updates.start(20);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (read(STDIN_FILENO, buffer, sizeof buffer) > 0)
            return;
        std::printf("longest gap %lld ms\n", static_cast<long long>(gaps.longestMs()));
        QApplication::quit();
    });
    return app.exec();
}
