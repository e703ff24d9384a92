#include "window/form2.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Form2 window;
    window.show();
    return app.exec();
}
