#include "app/estimatemode.h"
#include "app/firstframe.h"
#include "cli/commandline.h"
#include "print/printjob.h"
#include "window/fontcheck.h"
#include "window/form2.h"
#include "window/translation.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The program started again by a print to talk to the print server
    // (print/printjob.h); it needs nothing of the start-up below.
    if (printjob::IsHelperCall(argc, argv))
        return printjob::RunHelper();
    if (const std::optional<int> status = HandleEstimateMode(argc, argv))
        return *status;
    if (const std::optional<int> status = HandleCommandLine(argc, argv))
        return *status;

    QApplication app(argc, argv);
    InstallToolkitTranslation(app);
    // Lets the desktop match the window to its installed entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.feecalc"));
    Form2 window;
    ReportMissingJapaneseFaceAfterFirstFrame(window);
    // Installed last, it sees the first paint first: the frame is reported
    // before the face check runs.
    ReportFirstFrameWhenAsked(window);
    window.show();
    return app.exec();
}
