#pragma once

// A program run to its end as from a shell with no display at all, as on a
// server: its exit status (-1 when it did not start, crashed or hung) and
// what it wrote.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

struct ProgramRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline ProgramRun RunWithoutDisplay(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    // Only a hang reaches this deadline.
    if (!process.waitForFinished(120'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}
