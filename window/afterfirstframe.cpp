#include "window/afterfirstframe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget& widget, std::function<void()> then)
        : QObject(&widget)
        , m_then(std::move(then))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Qt paints a window only once the window system has shown it.
            // The children paint in the same pass, and the frame is handed
            // to the window system when the pass ends: after that, not here.
            QTimer::singleShot(0, this, [this] {
                m_then();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

void AfterFirstFrame(QWidget& widget, std::function<void()> then) { new FirstPaintWatch(widget, std::move(then)); }
