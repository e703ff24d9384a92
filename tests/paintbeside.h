#pragma once

// A window like ours painting in a process of its own beside the test
// (tools/paintbeside.cpp): how long the machine's load alone keeps a window
// from painting, to judge the test's own window against.
//
//     PaintBeside beside;
//     QVERIFY(beside.painting());
//     ... the window under test paints, or not ...
//     const qint64 loadAloneMs = beside.longestGapMs();

#include <QProcess>
#include <QRegularExpression>

class PaintBeside
{
public:
    PaintBeside()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(FEE_PAINT_BESIDE), {});
        // Only a hang waits a minute.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(60000)) { }
        m_painting = m_process.canReadLine() && m_process.readLine().trimmed() == "painting";
    }
    ~PaintBeside()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool painting() const { return m_painting; }

    // The longest time its window went unpainted since it began; -1 if it failed.
    qint64 longestGapMs()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000))
            return -1;
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("longest gap (\\d+) ms"))
                                                  .match(QString::fromLatin1(m_process.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

private:
    QProcess m_process;
    bool m_painting = false;
};
