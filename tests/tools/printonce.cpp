// The program's window in a process of its own that clicks its print button
// once: a test can end it at an exact moment of the print, as a user's
// session ending or a kill would. Prints "printed" when the print has ended.
#include "print/printjob.h"
#include "window/form2.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (printjob::IsHelperCall(argc, argv))
        return printjob::RunHelper();
    QApplication app(argc, argv);
    Form2 window;
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        window.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
        std::printf("printed\n");
        QApplication::quit();
    });
    return app.exec();
}
