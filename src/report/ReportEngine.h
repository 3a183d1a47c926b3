#pragma once
// The report engine: loads a template, prepares it through a variable callback,
// shows the result in the preview, opens the template in the designer and
// exports a report as plain text.
#include "report/ReportDocument.h"
#include "report/ReportTemplate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace report {

class ReportDesignerWindow;
class ReportPreviewWindow;

class ReportEngine : public QObject {
    Q_OBJECT
public:
    enum class LoadResult { Loaded, Missing, Damaged };

    // The windows open in front of `window`, which they block while they are open.
    explicit ReportEngine(QWidget* window, QObject* parent = nullptr);
    ~ReportEngine() override;

    void setVariableCallback(VariableCallback callback) { m_value = std::move(callback); }
    // The names the designer offers for insertion.
    void setVariableNames(const QStringList& names) { m_names = names; }
    // Where failures are shown; by default a warning box in front of the window.
    void setMessageSink(std::function<void(const QString&)> sink) { m_message = std::move(sink); }
    // Runs before a preview or designer window that is not on screen is shown,
    // with the window it opens from: the program sizes and places it there.
    void setBeforeShow(std::function<void(QWidget& window, QWidget& openedFrom)> hook)
    {
        m_beforeShow = std::move(hook);
    }

    // Loads a template, replacing the one loaded before. A missing or damaged
    // file leaves no template loaded; the failure is shown when the template is
    // next used.
    LoadResult loadFromFile(const QString& path);
    const QString& fileName() const { return m_path; }

    // The loaded template filled with the callback's values; null without a template.
    std::unique_ptr<QTextDocument> prepareReport() const;

    // Prepares the loaded template and shows it in the preview. Returns false,
    // after saying why, when no template could be loaded.
    bool showReport();
    // Opens the loaded template in the designer; a missing file is started as a
    // new template under its name. A damaged file is not opened, so that saving
    // cannot overwrite what may still be repaired.
    bool designReport();
    // Prepares the loaded template and writes it as plain text.
    bool exportToText(const QString& path);

    ReportPreviewWindow* previewWindow() const;
    ReportDesignerWindow* designerWindow() const;

signals:
    void templateSaved(const QString& path);

private:
    ReportPreviewWindow* preview(QWidget* parent, QPointer<ReportPreviewWindow>& slot);
    void showPrepared(const ReportTemplate& reportTemplate, const QString& baseFolder, QWidget* parent,
                      QPointer<ReportPreviewWindow>& slot, const QString& title);
    void showMessage(const QString& text) const;
    QString baseFolder() const;

    QPointer<QWidget> m_window;
    VariableCallback m_value;
    QStringList m_names;
    std::function<void(const QString&)> m_message;
    std::function<void(QWidget&, QWidget&)> m_beforeShow;
    QString m_path;
    QString m_loadError;
    LoadResult m_loadResult = LoadResult::Missing;
    bool m_loaded = false;
    ReportTemplate m_template;
    QPointer<ReportPreviewWindow> m_preview;
    QPointer<ReportPreviewWindow> m_designerPreview;
    QPointer<ReportDesignerWindow> m_designer;
};

} // namespace report
