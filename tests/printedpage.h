#pragma once

// What the print tests share: tools run to their end, the PDF the private
// queue writes, and where the window lies on the rasterised page.

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTest>

// Runs a command-line tool to its end; its output (stdout and stderr) goes
// to *output.
inline bool RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// cupsd writes the queue's file while the job runs: the PDF is complete once
// the server has no job left unfinished (the backend has closed the file) and
// pdfinfo reads it. Only a hang waits two minutes.
inline bool WaitForCompletePdf(const QString& path, QString* pdfInfo = nullptr)
{
    const QDeadlineTimer deadline(120000);
    for (;;) {
        QString unfinished;
        if (QFileInfo::exists(path) && RunTool(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &unfinished)
            && unfinished.trimmed().isEmpty() && RunTool(QStringLiteral("pdfinfo"), {path}, pdfInfo))
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
}

inline bool IsPaper(QRgb pixel) { return qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 250; }

// The window's light grey face sets it off from the white page.
inline QRect InkBounds(const QImage& page)
{
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (IsPaper(line[x]))
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
