#pragma once

#include <QString>

#include <functional>

class QWidget;

extern const QString ErrorReportTitle;
// What the user reads for an amount with no figures, and for an error the
// program has no words of its own for.
extern const QString AmountOutOfRangeText;
extern const QString UnexpectedErrorText;

// Shows an error that reached a button's handler in a modal box; the program
// goes on running.
void ReportError(QWidget* window, const QString& message);

// Runs a handler and reports whatever error escapes it, in the user's words,
// so that no exception ever unwinds through Qt's event loop.
void RunReportingErrors(QWidget* window, const std::function<void()>& handler);
