// The yardstick for start-up: the least Qt widget window of the program's
// size, with one label in the program's face.
//   minimal_window WIDTH HEIGHT FAMILY
#include <QApplication>
#include <QLabel>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(argc > 2 ? std::atoi(argv[1]) : 712, argc > 2 ? std::atoi(argv[2]) : 639);
    QFont font(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("IPAPGothic"));
    font.setPixelSize(19);
    font.setBold(true);
    QLabel label(QStringLiteral("着手金・報酬金の計算"), &window);
    label.setFont(font);
    label.move(10, 10);
    window.show();
    return app.exec();
}
