/*
 * Lays a document out in units of 1/96 inch and paints it page by page on whatever painter it is
 * given. paginate has to come first, since pageOfPosition and paintPage work from the page size it
 * stores in the document. printDocument paginates by itself and then scales those units to the
 * printer's resolution, so line breaks do not depend on the device.
 */
#include "report/ReportPages.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace report {

QPaintDevice* layoutDevice()
{
    // 96 / 0.0254 rounds to 3780 dots per metre, which the image reports as 96 dpi. It is static
    // because documents keep the pointer for their layout.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(LayoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QPageLayout defaultPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 15, 15),
                       QPageLayout::Millimeter);
}

int paginate(QTextDocument& document, const QPageLayout& layout)
{
    // With the default A4 layout this is about 6.89 by 10.51 inches, so a page of about 661 by
    // 1009 units.
    const QRectF area = layout.paintRect(QPageLayout::Inch);
    document.setPageSize(QSizeF(area.width() * LayoutDpi, area.height() * LayoutDpi));
    return document.pageCount();
}

int pageOfPosition(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid() || document.pageSize().height() <= 0)
        return 0;
    // The block's top plus the offset of the line gives the height in the document. With pages
    // 1009 units high, y = 2100 is on page 2, counted from 0. Adding the line matters for a
    // paragraph that runs over a page break.
    qreal y = document.documentLayout()->blockBoundingRect(block).top();
    if (const QTextLayout* layout = block.layout()) {
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        if (line.isValid())
            y += line.y();
    }
    return qBound(0, int(y / document.pageSize().height()), qMax(0, document.pageCount() - 1));
}

void paintPage(QPainter& painter, const QTextDocument& document, int page, const Highlights& highlights)
{
    const QSizeF pageSize = document.pageSize();
    painter.save();
    // The pages lie below one another in the document, so page 2 is moved up by two page heights.
    // The clip keeps the neighbouring pages out.
    painter.translate(0, -page * pageSize.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, page * pageSize.height()), pageSize);
    context.palette.setColor(QPalette::Text, Qt::black);
    context.selections = highlights;
    painter.setClipRect(context.clip);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

bool printDocument(QTextDocument& document, QPrinter& printer, const Highlights& highlights,
                   PageSelection selection)
{
    const int pages = paginate(document, printer.pageLayout());
    int first = 1;
    int last = pages;
    if (selection == PageSelection::PrinterRange && printer.printRange() == QPrinter::PageRange &&
        printer.fromPage() > 0) {
        // Printer pages count from 1. A range of 3 to 9 in a report of 5 pages becomes 3 to 5;
        // without an end it runs to the last page.
        first = qMax(1, printer.fromPage());
        last = qMin(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // At 1200 dpi the factor is 12.5.
    const qreal scaleX = printer.logicalDpiX() / LayoutDpi;
    const qreal scaleY = printer.logicalDpiY() / LayoutDpi;
    for (int page = first; page <= last; ++page) {
        // begin has already opened the first sheet, so a new one is needed just between pages.
        if (page > first)
            printer.newPage();
        painter.save();
        painter.scale(scaleX, scaleY);
        paintPage(painter, document, page - 1, highlights);
        painter.restore();
    }
    return painter.end();
}

} // namespace report
