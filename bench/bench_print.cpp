// Printing as the user waits for it: from the click on the print button to
// the queue's PDF written, against an lp of a PNG of the same page image,
// rendered beforehand at the size the program's PDF holds it, in pairs in one
// run; and, for scale, an lp of a PNG of the window at screen size. Then the
// memory the program keeps: its RSS after ten prints against before the first.
// Runs under scripts/with-private-cups.sh.
#include "median.h"
#include "print/printjob.h"
#include "window/form2.h"
#include "window/printwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cups/cups.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Pairs = 11;
constexpr int PrintsForMemory = 10;

struct Resident {
    double total = 0, anonymous = 0; // MB; the rest maps files (code, fonts)
};

Resident ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    Resident resident;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            resident.total = std::stod(line.substr(6)) / 1024;
        else if (line.starts_with("RssAnon:"))
            resident.anonymous = std::stod(line.substr(8)) / 1024;
    }
    return resident;
}

// The size of the page image in the PDF the queue wrote.
QSize PdfImageSize(const QString& pdf)
{
    QProcess list;
    list.start(u"pdfimages"_s, {u"-list"_s, pdf});
    if (!list.waitForFinished(60000))
        return {};
    const QStringList rows = QString::fromLocal8Bit(list.readAllStandardOutput()).split(u'\n');
    const QStringList columns = rows.value(2).simplified().split(u' ');
    return columns.size() > 4 ? QSize(columns[3].toInt(), columns[4].toInt()) : QSize();
}

int JobCount(int which)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, which);
    cupsFreeJobs(count, jobs);
    return count;
}

// The queue has finished one more job (written its PDF) and has none left.
bool WaitForJobsDone(int completedBefore)
{
    QElapsedTimer patience;
    patience.start();
    while (patience.elapsed() < 60000) {
        if (JobCount(CUPS_WHICHJOBS_COMPLETED) > completedBefore && JobCount(CUPS_WHICHJOBS_ACTIVE) == 0)
            return true;
        usleep(1000);
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // Its window prints: the print helper is this program started again.
    if (printjob::IsHelperCall(argc, argv))
        return printjob::RunHelper();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString queue = qEnvironmentVariable("FEE_PRINT_QUEUE");
    if (queue.isEmpty()) {
        std::fprintf(stderr, "bench_print: no queue (run it under scripts/with-private-cups.sh)\n");
        return 1;
    }
    // A print that fails shows a box; the figures would mean nothing.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && !box->buttons().isEmpty()) {
            std::fprintf(stderr, "bench_print: the print failed: %s\n", qPrintable(box->text()));
            std::exit(1);
        }
    });
    watch.start(50);

    Form2 window;
    window.show();
    window.findChild<QLineEdit*>(u"Text1"_s)->setText(u"8000000"_s);
    window.findChild<QPushButton*>(u"Command1"_s)->click();
    app.processEvents();
    QPushButton* print = window.findChild<QPushButton*>(u"Command4"_s);

    QTemporaryDir dir;
    const QString png = dir.filePath(u"page.png"_s), screenPng = dir.filePath(u"window.png"_s);
    if (!window.grab().save(screenPng)) {
        std::fprintf(stderr, "bench_print: cannot write %s\n", qPrintable(screenPng));
        return 1;
    }
    const auto lp = [&queue](const QString& file) {
        const int completed = JobCount(CUPS_WHICHJOBS_COMPLETED);
        QElapsedTimer timer;
        timer.start();
        if (QProcess::execute(u"lp"_s, {u"-s"_s, u"-d"_s, queue, file}) != 0 || !WaitForJobsDone(completed)) {
            std::fprintf(stderr, "bench_print: lp's job did not complete\n");
            std::exit(1);
        }
        return timer.nsecsElapsed() / 1e9;
    };

    const Resident residentBefore = ResidentMegabytes();
    Resident residentAfter;
    std::vector<double> ours, theirs, ratios, screenRatios;
    for (int i = 0; i < Pairs; ++i) {
        const int completed = JobCount(CUPS_WHICHJOBS_COMPLETED);
        QElapsedTimer timer;
        timer.start();
        print->click();
        if (!WaitForJobsDone(completed)) {
            std::fprintf(stderr, "bench_print: the program's job did not complete\n");
            return 1;
        }
        const double ourSeconds = timer.nsecsElapsed() / 1e9;
        if (i + 1 == PrintsForMemory)
            residentAfter = ResidentMegabytes();
        if (i == 0 && !RenderScaled(window, PdfImageSize(qEnvironmentVariable("FEE_PRINT_PDF"))).save(png)) {
            std::fprintf(stderr, "bench_print: no page image in the program's PDF to compare with\n");
            return 1;
        }

        const double lpSeconds = lp(png);
        ours.push_back(ourSeconds);
        theirs.push_back(lpSeconds);
        ratios.push_back(ourSeconds / lpSeconds);
        screenRatios.push_back(ourSeconds / lp(screenPng));
    }

    std::printf("click -> PDF written (median of %d pairs): %.0f ms; lp of the page as a PNG: %.0f ms\n", Pairs,
                Median(ours) * 1000, Median(theirs) * 1000);
    std::printf("RSS before the first print %.1f MB, after %d prints %.1f MB (+%.1f MB, of which +%.1f MB "
                "anonymous; the rest maps code and font files)\n",
                residentBefore.total, PrintsForMemory, residentAfter.total, residentAfter.total - residentBefore.total,
                residentAfter.anonymous - residentBefore.anonymous);
    std::printf("ratio print program/lp = %.2f (median of pair ratios; goal <= 2)\n", Median(ratios));
    std::printf("ratio print program/lp of the window at screen size = %.2f (median of pair ratios)\n",
                Median(screenRatios));
    std::printf("RSS after %d prints - before the first = %.1f MB (goal <= 5 MB)\n", PrintsForMemory,
                residentAfter.total - residentBefore.total);
    return 0;
}
