#pragma once

#include <QString>

#include <stdexcept>

class QWidget;

// A print that did not reach the printer; its message is a Japanese sentence
// for the user, naming the printer where there is one.
class PrintError : public std::runtime_error
{
public:
    explicit PrintError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Prints an image of the widget, as it now shows, to the default printer with
// no dialog, scaled to fit the printable area. The print server is talked to
// off the event thread and for a few seconds at most; a slow print shows a
// modal "印刷中…" box meanwhile. Throws PrintError when there is no printer or
// no default one, the server does not answer, or the printer refuses the job;
// a job held by a paused printer is told in an information box.
void PrintWindow(QWidget& window);
