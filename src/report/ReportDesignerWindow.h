#pragma once
// The template designer behind "Report Setup": edits a template's text, fonts
// and tables, inserts fields from the list of variable names, and saves it.
#include "report/ReportTemplate.h"

#include <QMainWindow>
#include <QMessageBox>
#include <functional>

namespace Ui {
class ReportDesignerWindow;
}
class QComboBox;
class QFontComboBox;
class QTextCharFormat;
class QTextEdit;

namespace report {

class FieldHighlighter;

class ReportDesignerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ReportDesignerWindow(QWidget* parent = nullptr);
    ~ReportDesignerWindow() override;

    void setVariableNames(const QStringList& names);

    // Opens a template for editing; saving writes it back to `path`.
    void openTemplate(const QString& path, const ReportTemplate& reportTemplate);
    // Starts an empty template that will be saved as `path`.
    void openNewTemplate(const QString& path);

    ReportTemplate currentTemplate() const;
    const QString& fileName() const { return m_path; }
    bool isModified() const;
    QTextEdit* editor() const;

    bool save();
    bool saveAs(const QString& path);
    // True when the document may be dropped: nothing unsaved, or the user saved
    // or discarded it.
    bool maybeSave();

    void insertField(const QString& name);
    void insertTable(int rows, int columns);

    // The dialogs, replaceable for tests. The question answers Save, Discard or
    // Cancel; the chooser returns an empty name for cancel.
    void setMessageSink(std::function<void(const QString&)> sink) { m_message = std::move(sink); }
    void setUnsavedChangesQuestion(std::function<QMessageBox::StandardButton(QWidget*, const QString&)> ask)
    {
        m_askUnsaved = std::move(ask);
    }
    void setFileNameChooser(std::function<QString(QWidget*, const QString&)> choose)
    {
        m_chooseFileName = std::move(choose);
    }

signals:
    void saved(const QString& path);
    // The user asked to see the template as a report; `baseFolder` is the template's folder.
    void previewRequested(const report::ReportTemplate& reportTemplate, const QString& baseFolder);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setUpFormatControls();
    void connectActions();
    void load(const QString& path, const QString& html);
    void mergeFormat(const QTextCharFormat& format);
    void setAlignment(Qt::Alignment alignment);
    void showCurrentFormat();
    void showTableActions();
    void saveAsFromDialog();
    void retranslate();
    void showMessage(const QString& text);

    Ui::ReportDesignerWindow* ui;
    FieldHighlighter* m_highlighter = nullptr;
    QFontComboBox* m_fontBox = nullptr;
    QComboBox* m_sizeBox = nullptr;
    QString m_path;
    bool m_new = false;
    std::function<void(const QString&)> m_message;
    std::function<QMessageBox::StandardButton(QWidget*, const QString&)> m_askUnsaved;
    std::function<QString(QWidget*, const QString&)> m_chooseFileName;
};

} // namespace report
