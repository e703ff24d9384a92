// A second program to drag text out of, as a text editor moves its
// selection: a drop the target took as a move removes the text here.
//   fee_dragsource CHARACTERS X Y
// Shows a small window at X, Y holding CHARACTERS digits and prints
// "ready PX PY", the point to press on, once the window is on screen. A
// button press there starts a drag (copy or move, move preferred) of the
// whole text and prints "dragging"; its end prints "dropped ACTION LENGTH",
// the action the target told and the length of the text left here. It stays
// to hand the target the text, which a drop asks for after the drag's end.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace {

const char* ActionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::MoveAction:
        return "move";
    case Qt::CopyAction:
        return "copy";
    case Qt::IgnoreAction:
        return "ignore";
    default:
        return "other";
    }
}

class Source : public QWidget
{
public:
    explicit Source(qsizetype characters)
        : m_text(QStringLiteral("1234567890").repeated(characters / 10 + 1).left(characters))
    { }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        std::puts("dragging");
        std::fflush(stdout);
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setText(m_text);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        if (action == Qt::MoveAction)
            m_text.clear();
        std::printf("dropped %s %lld\n", ActionName(action), static_cast<long long>(m_text.size()));
        std::fflush(stdout);
    }

private:
    QString m_text;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: fee_dragsource CHARACTERS X Y\n", stderr);
        return 2;
    }
    Source source(QByteArray(argv[1]).toLongLong());
    source.setGeometry(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt(), 200, 100);
    source.show();
    if (!QTest::qWaitForWindowExposed(&source))
        return 1;
    const QPoint press = source.mapToGlobal(source.rect().center());
    std::printf("ready %d %d\n", press.x(), press.y());
    std::fflush(stdout);
    return app.exec();
}
