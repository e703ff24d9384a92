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
// its size has stopped changing and pdfinfo reads it.
inline bool WaitForCompletePdf(const QString& path, QString* pdfInfo = nullptr)
{
    const QDeadlineTimer deadline(60000);
    qint64 lastSize = -1;
    while (!deadline.hasExpired()) {
        QTest::qWait(200);
        const QFileInfo file(path);
        const qint64 size = file.exists() ? file.size() : -1;
        if (size > 0 && size == lastSize && RunTool(QStringLiteral("pdfinfo"), {path}, pdfInfo))
            return true;
        lastSize = size;
    }
    return false;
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
