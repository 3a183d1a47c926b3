#pragma once
// Laying a report out on pages and painting the pages, the same way for the
// preview, the printer and a PDF file.
#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QPageLayout>

class QPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;

namespace report {

// Documents are laid out in units of 1/96 inch, whatever the screen.
constexpr qreal LayoutDpi = 96.0;
QPaintDevice* layoutDevice();

// The page a template is designed for: A4 portrait, 20 mm margin on the left
// (for filing), 15 mm elsewhere.
QPageLayout defaultPageLayout();

using Highlights = QList<QAbstractTextDocumentLayout::Selection>;

// Breaks the document into pages of the printable area of `layout`; returns
// the number of pages.
int paginate(QTextDocument& document, const QPageLayout& layout);

// The page (from 0) that holds a position of a paginated document.
int pageOfPosition(const QTextDocument& document, int position);

// Paints one page of a paginated document; the painter's origin is the top
// left of the printable area and its unit 1/96 inch.
void paintPage(QPainter& painter, const QTextDocument& document, int page, const Highlights& highlights = {});

enum class PageSelection { PrinterRange, All };

// Paginates the document for the printer's page layout and prints its pages:
// those of the printer's page range (all without one), or all. Returns false
// when the printer could not be started.
bool printDocument(QTextDocument& document, QPrinter& printer, const Highlights& highlights = {},
                   PageSelection selection = PageSelection::PrinterRange);

} // namespace report
