// A window like the program's that keeps painting, to run beside a test that
// measures how long the program's window goes unpainted: what the machine's
// load alone does to a window that nothing holds up.
// Prints "painting" once its window has painted, repaints it every 20 ms as
// the test does its own, and when its standard input ends prints
// "longest gap N ms": the longest time from then on without a paint.
#include "paintgaps.h"
#include "window/form2.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Form2 window;
    PaintGaps gaps(&window);
    gaps.onFirstPaint = [&gaps] {
        gaps.start();
        std::printf("painting\n");
        std::fflush(stdout);
    };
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
