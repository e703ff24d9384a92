#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <stdexcept>

class QWidget;

// A print that did not reach the printer, or whose fate is not known; its
// message is a Japanese sentence for the user, naming the printer where there
// is one.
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

// The paper of the printer that gets the page, in millimetres.
struct PrintPaper {
    QSizeF size;
    QMarginsF margins;
};

// What the window should do once a print has ended.
enum class AfterPrint { Stay, Close };

// Prints one page to the printer the user prints to by default (as the lp
// command chooses it, options and instance included). makePdf draws the page
// for the printer's paper. The server is talked to by a helper process; the
// window goes on painting, a slow print shows a modal "印刷中…" box, and a
// request to close meanwhile is kept until the job's fate is known. Throws
// PrintError when no page will come of it, or when that cannot be known; a
// job held by a paused printer is told in an information box.
AfterPrint SendToPrinter(QWidget& window, const std::function<QByteArray(const PrintPaper&)>& makePdf);
