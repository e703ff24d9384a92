#include "window/printwindow.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QWidget>

#include <malloc.h>

namespace {
// Sharp enough for text, and a page image of some 13 MB whatever the paper.
constexpr int PrintResolution = 300;

// The window's layout is designed at 96 pixels an inch.
constexpr int DesignDpi = 96;

// A one-page PDF of the window on the paper: the image is sized by the
// window, never by the paper, so that a large paper costs no more.
QByteArray PagePdf(QWidget& window, const PrintPaper& paper)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PrintResolution);
        writer.setTitle(window.windowTitle());
        writer.setPageLayout(QPageLayout(QPageSize(paper.size, QPageSize::Millimeter), QPageLayout::Portrait,
                                         paper.margins, QPageLayout::Millimeter));
        QPainter painter(&writer);
        QSize size = window.size() * PrintResolution / DesignDpi;
        if (size.width() > writer.width() || size.height() > writer.height())
            size = size.scaled(writer.width(), writer.height(), Qt::KeepAspectRatio);
        painter.drawImage(QPoint(0, 0), RenderScaled(window, size));
    }
    return pdf;
}
} // namespace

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

AfterPrint PrintWindow(QWidget& window)
{
    // The page image and the PDF are freed when the print ends; without a
    // trim, the allocator would keep the pages they took for good.
    const auto giveBackMemory = qScopeGuard([] { malloc_trim(0); });
    return SendToPrinter(window, [&window](const PrintPaper& paper) { return PagePdf(window, paper); });
}
