// One print of the window through the default queue: time and added peak
// memory, against drawing the widgets straight onto a printer at its full
// resolution. Runs under scripts/with-private-cups.sh.
#include "window/form2.h"
#include "window/printwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <sys/resource.h>

#include <cstdio>

namespace {
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void PrintStraightAtFullResolution(QWidget& window)
{
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setResolution(1200);
    QPainter painter(&printer);
    const qreal scale = qMin(printer.width() / qreal(window.width()), printer.height() / qreal(window.height()));
    painter.scale(scale, scale);
    window.render(&painter);
}

template<typename Print>
std::pair<double, long> Measure(Print print)
{
    const long before = PeakKilobytes();
    QElapsedTimer timer;
    timer.start();
    print();
    return {timer.nsecsElapsed() / 1e9, PeakKilobytes() - before};
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        std::fprintf(stderr, "bench_print: no printer (run it under scripts/with-private-cups.sh)\n");
        return 1;
    }
    Form2 window;
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("8000000"));
    window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    app.processEvents();

    // Ours first: the peak only grows, and the other way takes far more.
    const auto [ourSeconds, ourKilobytes] = Measure([&] { PrintWindow(window); });
    const auto [straightSeconds, straightKilobytes] = Measure([&] { PrintStraightAtFullResolution(window); });

    std::printf("print: %.0f ms, peak memory +%.1f MB (300 dpi page image)\n", ourSeconds * 1000,
                ourKilobytes / 1024.0);
    std::printf("print straight onto a 1200 dpi printer: %.0f ms, peak memory +%.1f MB\n", straightSeconds * 1000,
                straightKilobytes / 1024.0);
    std::printf("goal print time %.2f s (goal < 0.5 s), added memory %.1f MB (goal < 150 MB)\n", ourSeconds,
                ourKilobytes / 1024.0);
    std::printf("ratio print time ours/straight = %.2f, memory ours/straight = %.2f\n", ourSeconds / straightSeconds,
                double(ourKilobytes) / qMax(1L, straightKilobytes));
    return 0;
}
