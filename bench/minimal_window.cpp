// The yardstick for start-up: a Qt widget window with one label, which says
// when its first frame is drawn as the program does.
#include "app/firstframe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("label"));
    ReportFirstFrameWhenAsked(label);
    label.show();
    return app.exec();
}
