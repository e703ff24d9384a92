#pragma once

// The private print server the print tests run against
// (scripts/with-private-cups.sh): its queue, its logs, and the faults its IPP
// proxy makes (scripts/ipp-fault-proxy.py).

#include "printedpage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

inline QString PrintQueue() { return qEnvironmentVariable("FEE_PRINT_QUEUE"); }

// The server's page log: one line for each page (or set of copies) printed,
// "printer user job time page copies ...".
inline QStringList PageLog()
{
    QFile log(qEnvironmentVariable("FEE_PRINT_LOGS") + QStringLiteral("/page_log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Jobs the server has not finished with, asked on the server's own socket.
inline QStringList WaitingJobs()
{
    QProcess lpstat;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), qEnvironmentVariable("FEE_CUPS_DIRECT"));
    lpstat.setProcessEnvironment(environment);
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    lpstat.waitForFinished(60000);
    return QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Until the queue is empty: no page can come after that. Only a hang waits two minutes.
inline bool QueueEmpties()
{
    return QTest::qWaitFor([] { return WaitingJobs().isEmpty(); }, 120000);
}

inline QString LeftInQueue()
{
    return QStringLiteral("left in the queue: ") + WaitingJobs().join(QStringLiteral(" / "));
}

// The private cupsd now running (the proxy's restart rule starts a new one).
inline QString CupsdPid()
{
    QFile file(qEnvironmentVariable("FEE_CUPSD_PIDFILE"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

// Whether the server's own record of its queues, which a server killed and
// started again reads, names the queue.
inline bool QueueWrittenDown(const QString& queue)
{
    QFile file(qEnvironmentVariable("FEE_CUPS_DIRECT").chopped(int(qstrlen("cups.sock")))
               + QStringLiteral("etc/printers.conf"));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains((u' ' + queue + u'>').toUtf8());
}

// The private default queue made again as the script made it, when a test
// has deleted it; true when it is there. The server writes it down some 30 s
// later (QueueWrittenDown).
inline bool RestoreQueue()
{
    const QString queue = PrintQueue();
    if (RunTool(QStringLiteral("lpstat"), {QStringLiteral("-p"), queue}))
        return true;
    return RunTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("file:") + qEnvironmentVariable("FEE_PRINT_PDF"),
                                               QStringLiteral("-P"), qEnvironmentVariable("FEE_PRINT_PPD")})
           && RunTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue});
}

// The proxy's rules: one rule at a time, or none; each fires once.
class ProxyFault
{
public:
    ~ProxyFault() { set({}); }
    void set(const QString& rule)
    {
        QFile rules(qEnvironmentVariable("FEE_PRINT_FAULTS"));
        if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("the proxy's rules cannot be written");
        if (rule.isEmpty())
            return;
        // Unique across the tests of a run, which share the proxy.
        m_id = QStringLiteral("fault%1-%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
        rules.write((m_id + u' ' + rule + u'\n').toUtf8());
    }
    bool fired() const { return logged("fired"); }
    // The client closed its connection while the rule's stall held it.
    bool clientLeft() const { return logged("left"); }

private:
    bool logged(const char* what) const
    {
        QFile log(qEnvironmentVariable("FEE_PRINT_IPP_LOG"));
        return !m_id.isEmpty() && log.open(QIODevice::ReadOnly)
               && log.readAll().split('\n').contains(QByteArray(what) + ' ' + m_id.toUtf8());
    }

    QString m_id;
    static inline int s_count = 0;
};

// One image of a PDF as pdfimages lists it.
struct PdfImage {
    QSize pixels;
    QSize ppi;
};

// The images of a PDF file; empty with *output set when pdfimages fails.
inline QList<PdfImage> PdfImages(const QString& pdf, QString* output)
{
    QList<PdfImage> images;
    if (!RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, output))
        return images;
    const QStringList lines = output->split(u'\n', Qt::SkipEmptyParts);
    // Two heading lines, then
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].simplified().split(u' ');
        images.append({QSize(columns.value(3).toInt(), columns.value(4).toInt()),
                       QSize(columns.value(12).toInt(), columns.value(13).toInt())});
    }
    return images;
}
