#pragma once

// The program run as a script runs it: its arguments, bytes on its standard
// input, its exit status and what it wrote where.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

struct ProgramRun {
    int status = -1; // -1: it did not start, crashed or hung
    QByteArray out;
    QByteArray err;
};

inline ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QByteArray& input,
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    // Only a hang reaches this deadline.
    if (!process.waitForFinished(60'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}
