// The yardstick for start-up: a Qt widget window with one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("label"));
    label.show();
    return app.exec();
}
