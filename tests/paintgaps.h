#pragma once

// How long a widget goes unpainted: the longest time from start() on without
// a paint. The print tests judge their window by it, and the window painting
// beside them (tools/paintbeside.cpp) measures the machine's load with it.

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <functional>

class PaintGaps : public QObject
{
public:
    explicit PaintGaps(QWidget* widget) { widget->installEventFilter(this); }

    // Called at the widget's first paint.
    std::function<void()> onFirstPaint;

    void start()
    {
        m_sinceLast.start();
        m_longestMs = 0;
    }
    // Up to now; -1 before start().
    qint64 longestMs() const { return m_sinceLast.isValid() ? qMax(m_longestMs, m_sinceLast.elapsed()) : -1; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (!m_painted && onFirstPaint)
            onFirstPaint();
        m_painted = true;
        if (m_sinceLast.isValid()) {
            m_longestMs = qMax(m_longestMs, m_sinceLast.elapsed());
            m_sinceLast.start();
        }
        return false;
    }

private:
    bool m_painted = false;
    QElapsedTimer m_sinceLast;
    qint64 m_longestMs = 0;
};
