/*
 * Loads a template, remembers how the load went, and hands filled copies of it to a preview, the
 * designer or the plain text export. loadFromFile sets the path, result, error and template that
 * the other methods read, so it has to run first; a failed load is reported when one of them needs
 * the template. Both previews go through showPrepared, which fills the template anew with the
 * variable callback. The windows delete themselves on closing, so guarded pointers hold them and
 * they are built again on demand.
 */
#include "report/ReportEngine.h"

#include "report/PlainTextExport.h"
#include "report/ReportDesignerWindow.h"
#include "report/ReportPreviewWindow.h"

#include "widgets/MessageBoxes.h"
#include <QFileInfo>
#include <QWidget>

namespace report {

ReportEngine::ReportEngine(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {}

// The windows are children of m_window or of the designer, not of the engine. A window that was
// closed, or that went with its parent, has already cleared its pointer, and deleting null does
// nothing.
ReportEngine::~ReportEngine()
{
    delete m_preview;
    delete m_designerPreview;
    delete m_designer;
}

ReportPreviewWindow* ReportEngine::previewWindow() const
{
    return m_preview;
}

ReportDesignerWindow* ReportEngine::designerWindow() const
{
    return m_designer;
}

ReportEngine::LoadResult ReportEngine::loadFromFile(const QString& path)
{
    // The path is kept even if reading fails, because designReport starts a new template under it.
    m_path = path;
    m_template = ReportTemplate();
    m_loadError.clear();
    std::optional<ReportTemplate> loaded = ReportTemplate::read(path, &m_loadError);
    m_loaded = loaded.has_value();
    if (m_loaded)
        m_template = std::move(*loaded);
    // After a failed read, a file that exists counts as Damaged and an absent one as Missing;
    // designReport refuses the first and accepts the second.
    m_loadResult =
        m_loaded ? LoadResult::Loaded : (QFileInfo::exists(path) ? LoadResult::Damaged : LoadResult::Missing);
    return m_loadResult;
}

QString ReportEngine::baseFolder() const
{
    return QFileInfo(m_path).absolutePath();
}

std::unique_ptr<QTextDocument> ReportEngine::prepareReport() const
{
    if (!m_loaded)
        return nullptr;
    // Calling an empty std::function throws, so without a callback the fields are filled with
    // empty text.
    return report::prepareReport(
        m_template, m_value ? m_value : [](const QString&) { return QString(); }, baseFolder());
}

// The slot is passed by reference so that the same code serves the main preview and the designer's
// own. Closing the window empties the slot, and the next call fills it again.
ReportPreviewWindow* ReportEngine::preview(QWidget* parent, QPointer<ReportPreviewWindow>& slot)
{
    if (!slot) {
        slot = new ReportPreviewWindow(parent);
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->setWindowModality(Qt::WindowModal);
        if (m_message)
            slot->setMessageSink(m_message);
    }
    return slot;
}

void ReportEngine::showPrepared(const ReportTemplate& reportTemplate, const QString& folder, QWidget* parent,
                                QPointer<ReportPreviewWindow>& slot, const QString& title)
{
    ReportPreviewWindow* window = preview(parent, slot);
    window->setReport(
        report::prepareReport(
            reportTemplate, m_value ? m_value : [](const QString&) { return QString(); }, folder),
        title);
    // A preview already on screen is refilled without the hook, which leaves it at the size and
    // place the user gave it.
    if (m_beforeShow && parent && !window->isVisible())
        m_beforeShow(*window, *parent);
    window->show();
    window->raise();
    window->activateWindow();
}

bool ReportEngine::showReport()
{
    if (!m_loaded) {
        showMessage(m_loadError);
        return false;
    }
    showPrepared(m_template, baseFolder(), m_window, m_preview, QFileInfo(m_path).fileName());
    return true;
}

bool ReportEngine::designReport()
{
    if (m_loadResult == LoadResult::Damaged) {
        showMessage(m_loadError);
        return false;
    }
    if (!m_designer) {
        m_designer = new ReportDesignerWindow(m_window);
        m_designer->setAttribute(Qt::WA_DeleteOnClose);
        m_designer->setWindowModality(Qt::WindowModal);
        if (m_message)
            m_designer->setMessageSink(m_message);
        connect(m_designer, &ReportDesignerWindow::saved, this, &ReportEngine::templateSaved);
        connect(m_designer, &ReportDesignerWindow::previewRequested, this,
                [this](const ReportTemplate& edited, const QString& folder) {
                    // The designer's preview has the designer as parent and a slot of its own, so
                    // it blocks the designer and leaves the main preview's report alone.
                    showPrepared(edited, folder, m_designer, m_designerPreview,
                                 QFileInfo(m_designer->fileName()).fileName());
                });
    } else if (!m_designer->maybeSave()) {
        m_designer->raise();
        return false;
    }
    // Set on each opening, so that a designer still open also gets the current names.
    m_designer->setVariableNames(m_names);
    if (m_loaded)
        m_designer->openTemplate(m_path, m_template);
    else
        m_designer->openNewTemplate(m_path);
    if (m_beforeShow && m_window && !m_designer->isVisible())
        m_beforeShow(*m_designer, *m_window);
    m_designer->show();
    m_designer->raise();
    m_designer->activateWindow();
    return true;
}

bool ReportEngine::exportToText(const QString& path)
{
    if (!m_loaded) {
        showMessage(m_loadError);
        return false;
    }
    QString error;
    // prepareReport returns null without a template; the check of m_loaded above is what allows
    // the dereference.
    if (PlainTextExport::exportToFile(*prepareReport(), path, &error))
        return true;
    showMessage(error);
    return false;
}

void ReportEngine::showMessage(const QString& text) const
{
    if (m_message)
        m_message(text);
    else
        messagebox::informAndWait(m_window, QMessageBox::Warning, tr("Bericht"), text);
}

} // namespace report
