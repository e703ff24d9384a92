#pragma once

#include <QString>
#include <stdexcept>

class QWidget;

// An error meant for the user: its what() is a Japanese sentence in UTF-8.
class PrintError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

extern const QString ErrorReportTitle;

// Shows an error that reached a button's handler in a modal box; the program
// goes on running.
void ReportError(QWidget* window, const QString& message);

// Runs a handler and reports whatever error escapes it, so that no exception
// ever unwinds through Qt's event loop.
template <typename Handler>
void RunReportingErrors(QWidget* window, Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(window, QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError(window, QString());
    }
}
