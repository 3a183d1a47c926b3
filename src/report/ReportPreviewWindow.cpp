/*
 * Shows a finished report in a print preview, searches it and prints it. setReport takes over the
 * document and paginates it; the preview widget then asks for its pages through paintRequested,
 * which draws them with the same printDocument that serves the real printout. A search stores its
 * hit in m_found and has the preview redrawn, and highlights turns that hit into a coloured mark.
 * The one printer object serves preview and printout, so paper chosen in the print dialog also
 * changes the preview.
 */
#include "report/ReportPreviewWindow.h"

#include "ui_ReportPreviewWindow.h"

#include "widgets/MessageBoxes.h"
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

#include <QList>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QTextDocument>

namespace report {

namespace {

// The dialog writes the user's choices into the printer passed in, which is how they reach both
// the printout and the preview.
bool askWithPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

ReportPreviewWindow::ReportPreviewWindow(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::ReportPreviewWindow), m_chooser(askWithPrintDialog)
{
    ui->setupUi(this);
    setWindowFlag(Qt::Window);
    m_printer.setPageLayout(defaultPageLayout());
    m_printer.setDocName(QStringLiteral("KSD-Devo"));

    // The widget takes its page layout from m_printer, so the layout is set before.
    m_preview = new QPrintPreviewWidget(&m_printer, ui->previewArea);
    m_preview->setObjectName(QStringLiteral("previewWidget"));
    ui->previewLayout->addWidget(m_preview);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewWindow::paintRequested);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewWindow::showStatus);

    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(220);
    ui->previewToolBar->insertWidget(ui->actionFind, m_findEdit);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &ReportPreviewWindow::findFromEdit);
    // Typing a different term drops the last hit, so the next search begins at the top of the
    // report.
    connect(m_findEdit, &QLineEdit::textEdited, this, [this] { m_found = QTextCursor(); });
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] {
        m_findEdit->setFocus();
        m_findEdit->selectAll();
    });
    // The action is in no menu or toolbar; its shortcut works because the action is added to the
    // window.
    addAction(focusFind);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setTextFormat(Qt::PlainText);
    ui->statusBar->addWidget(m_statusLabel, 1);

    // zoomIn and zoomOut take a factor with a default value. Connected directly, they would
    // receive the action's checked state as that factor, hence the lambdas.
    connect(ui->actionZoomIn, &QAction::triggered, m_preview, [this] { m_preview->zoomIn(); });
    connect(ui->actionZoomOut, &QAction::triggered, m_preview, [this] { m_preview->zoomOut(); });
    connect(ui->actionFitWidth, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitToWidth);
    connect(ui->actionFitPage, &QAction::triggered, m_preview, &QPrintPreviewWidget::fitInView);
    connect(ui->actionPrint, &QAction::triggered, this, &ReportPreviewWindow::print);
    connect(ui->actionFind, &QAction::triggered, this, &ReportPreviewWindow::findFromEdit);
    connect(ui->actionHelp, &QAction::triggered, this, &ReportPreviewWindow::showHelp);
    // Escape and Ctrl+W close the window as its close button does.
    ui->actionClose->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    ui->actionClose->setShortcutContext(Qt::WindowShortcut);
    connect(ui->actionClose, &QAction::triggered, this, &QWidget::close);
    // Comes last because it uses the search field and the status label created above.
    retranslate();
}

ReportPreviewWindow::~ReportPreviewWindow()
{
    delete ui;
}

// Takes ownership of the document. A null document is accepted and shows as zero pages.
void ReportPreviewWindow::setReport(std::unique_ptr<QTextDocument> document, const QString& title)
{
    m_document = std::move(document);
    // A cursor belongs to the document it was found in, so the old hit means nothing in the new
    // report.
    m_found = QTextCursor();
    m_findMessage.clear();
    m_title = title;
    // Paginated before the status is written, because pageCount depends on the page size.
    if (m_document)
        paginate(*m_document, m_printer.pageLayout());
    retranslate();
    m_preview->updatePreview();
}

int ReportPreviewWindow::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

void ReportPreviewWindow::setPrinterChooser(std::function<bool(QPrinter&, QWidget*)> chooser)
{
    m_chooser = std::move(chooser);
}

void ReportPreviewWindow::paintRequested(QPrinter* printer)
{
    // The printer may still carry a page range from the last print dialog. All makes the preview
    // show the whole report regardless.
    if (m_document)
        printDocument(*m_document, *printer, highlights(), PageSelection::All);
}

Highlights ReportPreviewWindow::highlights() const
{
    // Without a hit the list is empty and the pages are painted unmarked.
    if (m_found.isNull() || !m_found.hasSelection())
        return {};
    QAbstractTextDocumentLayout::Selection selection;
    selection.cursor = m_found;
    selection.format.setBackground(QColor(255, 214, 0));
    selection.format.setForeground(Qt::black);
    return {selection};
}

// Searches on from the last hit and wraps round once at the end: with two occurrences, the third
// call finds the first again. Returns false for an empty term or without a report, leaving the
// earlier hit and message as they were.
bool ReportPreviewWindow::findNext(const QString& text)
{
    if (!m_document || text.isEmpty())
        return false;
    // find continues behind the cursor's selection, so passing the last hit moves on to the next
    // occurrence.
    QTextCursor next = m_document->find(text, m_found.isNull() ? QTextCursor(m_document.get()) : m_found);
    if (next.isNull())
        next = m_document->find(text, QTextCursor(m_document.get()));
    const bool found = !next.isNull();
    // A failed search stores a null cursor, which also takes the old mark away at the next redraw.
    m_found = next;
    m_findMessage = found ? QString() : tr("„%1“ kommt im Bericht nicht vor.").arg(text);
    // Redraws the pages so that the mark moves to the new hit, then turns to its page. The widget
    // counts pages from 1, pageOfPosition from 0.
    m_preview->updatePreview();
    if (found)
        m_preview->setCurrentPage(pageOfPosition(*m_document, next.selectionStart()) + 1);
    showStatus();
    return found;
}

void ReportPreviewWindow::findFromEdit()
{
    findNext(m_findEdit->text());
}

// Printing paginates the document for the chosen paper, so the preview is brought up to date even
// when printing failed. The outcome is kept and reported after that.
void ReportPreviewWindow::print()
{
    if (!m_document || !m_chooser(m_printer, this))
        return;
    // The marks of a search belong to the screen only.
    const bool printed = printDocument(*m_document, m_printer);
    // The dialog may have chosen other paper; the preview shows the report on it.
    paginate(*m_document, m_printer.pageLayout());
    m_preview->updatePreview();
    if (printed)
        return;
    // Names the output file if printing went to one, otherwise the printer.
    const QString target =
        m_printer.outputFileName().isEmpty() ? m_printer.printerName() : m_printer.outputFileName();
    const QString text = tr("Der Bericht konnte nicht gedruckt werden (%1).").arg(target);
    if (m_message)
        m_message(text);
    else
        messagebox::informAndWait(this, QMessageBox::Warning, windowTitle(), text);
}

void ReportPreviewWindow::showHelp()
{
    // The markup is the program's own; the translated texts go in escaped.
    const QList<std::pair<QString, QString>> entries{
        {QString(), tr("Die Vorschau zeigt den Bericht so, wie er gedruckt wird, mit den Einstellungen, die "
                       "das Hauptfenster beim Drücken von „Drucken“ zeigte.")},
        {tr("Vergrößern, Verkleinern, Seitenbreite, Ganze Seite"), tr("ändern die Ansicht.")},
        {tr("Drucken…"),
         tr("öffnet den Druckdialog. Ohne Drucker wählen Sie dort die Ausgabe in eine PDF-Datei.")},
        {tr("Suchen:"), tr("Suchbegriff in das Feld schreiben und Eingabe oder F3 drücken; jede weitere "
                           "Suche springt zur nächsten Fundstelle.")},
        {tr("Schließen"), tr("(Esc) beendet die Vorschau.")},
    };
    QString html;
    // An entry without a term becomes a paragraph with no bold lead, as the introduction does.
    for (const auto& [term, text] : entries) {
        html += QStringLiteral("<p>");
        if (!term.isEmpty())
            html += QStringLiteral("<b>") + term.toHtmlEscaped() + QStringLiteral("</b> ");
        html += text.toHtmlEscaped() + QStringLiteral("</p>");
    }
    QMessageBox box(QMessageBox::Information, tr("Hilfe zur Druckvorschau"), html, QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

void ReportPreviewWindow::changeEvent(QEvent* event)
{
    // retranslateUi renews the texts of the form; retranslate follows for those set in code, such
    // as the window title with the report's name.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retranslate();
    }
    QMainWindow::changeEvent(event);
}

void ReportPreviewWindow::retranslate()
{
    const QString caption = tr("Druckvorschau");
    // A report titled "a.html" gives "Druckvorschau – a.html"; without a title the caption stands
    // alone.
    setWindowTitle(m_title.isEmpty() ? caption : caption + QStringLiteral(" – ") + m_title);
    m_findEdit->setPlaceholderText(tr("Suchen…"));
    showStatus();
}

void ReportPreviewWindow::showStatus()
{
    // The message of a failed search takes the place of the page count until a search succeeds or
    // another report is set. The preview's own change signal also ends up here, so the message has
    // to be kept in a member to survive a redraw.
    if (!m_findMessage.isEmpty()) {
        m_statusLabel->setText(m_findMessage);
        return;
    }
    const int pages = pageCount();
    m_statusLabel->setText(pages == 1 ? tr("1 Seite") : tr("%1 Seiten").arg(pages));
}

} // namespace report
