#include "app/firstframe.h"
#include "cli/commandline.h"
#include "window/fontcheck.h"
#include "window/form2.h"
#include "window/translation.h"

#include <QApplication>

int main(int argc, char* argv[])
{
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
