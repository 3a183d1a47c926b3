#pragma once
// The print preview of a prepared report: zoom, print (also to PDF through the
// print dialog), find, help and close.
#include "report/ReportPages.h"

#include <QMainWindow>
#include <QPrinter>
#include <QTextCursor>
#include <functional>
#include <memory>

namespace Ui {
class ReportPreviewWindow;
}
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QTextDocument;

namespace report {

class ReportPreviewWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ReportPreviewWindow(QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    // Shows a prepared report; `title` names it in the window's caption.
    void setReport(std::unique_ptr<QTextDocument> document, const QString& title);
    const QTextDocument* report() const { return m_document.get(); }

    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    QLineEdit* findEdit() const { return m_findEdit; }
    QPrinter& printer() { return m_printer; }
    int pageCount() const;

    // Finds the next occurrence of `text` after the last one found, from the
    // start again at the end; marks it and turns to its page. Letter case is
    // ignored. Returns false when the report does not contain the text.
    bool findNext(const QString& text);
    QString foundText() const { return m_found.selectedText(); }

    // How the printer is chosen before printing; by default the platform's print
    // dialog, which also offers printing to a PDF file. Returns false to cancel.
    void setPrinterChooser(std::function<bool(QPrinter&, QWidget*)> chooser);
    // Where failures are shown; by default a warning box.
    void setMessageSink(std::function<void(const QString&)> sink) { m_message = std::move(sink); }

public slots:
    void print();
    void showHelp();

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintRequested(QPrinter* printer);
    void findFromEdit();
    void retranslate();
    void showStatus();
    Highlights highlights() const;

    Ui::ReportPreviewWindow* ui;
    QPrinter m_printer{QPrinter::HighResolution};
    QPrintPreviewWidget* m_preview = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLabel* m_statusLabel = nullptr;
    std::unique_ptr<QTextDocument> m_document;
    QTextCursor m_found;
    QString m_title;
    QString m_findMessage;
    std::function<bool(QPrinter&, QWidget*)> m_chooser;
    std::function<void(const QString&)> m_message;
};

} // namespace report
