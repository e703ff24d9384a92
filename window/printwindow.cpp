#include "window/printwindow.h"

#include "window/errorreport.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace {
// Sharp enough for text, and a page image of some 20 MB rather than the
// hundreds a printer's full resolution would take.
constexpr int PrintResolution = 300;

// The widget drawn at the given scale: text and lines are drawn at the higher
// resolution, not enlarged from screen pixels.
QImage RenderScaled(QWidget& widget, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(qreal(size.width()) / widget.width(), qreal(size.height()) / widget.height());
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}
} // namespace

void PrintWindow(QWidget& window)
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (QPrinterInfo::availablePrinterNames().isEmpty() || printerInfo.isNull())
        throw PrintError("プリンタが見つかりません。プリンタを設定してから、もう一度印刷して下さい。");

    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setResolution(PrintResolution);
    printer.setDocName(window.windowTitle());
    const std::string printerName = printerInfo.printerName().toStdString();

    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError("プリンタ「" + printerName + "」で印刷を始められませんでした。");
    const QSize fitted = window.size().scaled(printer.width(), printer.height(), Qt::KeepAspectRatio);
    painter.drawImage(QPoint(0, 0), RenderScaled(window, fitted));
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw PrintError("プリンタ「" + printerName + "」への印刷に失敗しました。");
}
