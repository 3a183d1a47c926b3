#pragma once
// What the recording and the trend window ask of the user and tell the user:
// the name of a file to write, and why it could not be written. Tests put a
// recording stand-in here, so nothing blocks a headless run.
#include <QCoreApplication>
#include <QString>

class QWidget;

class SavePrompts {
public:
    virtual ~SavePrompts() = default;

    // The chosen name, or an empty text when the user cancelled. The dialog
    // asks before an existing file is replaced.
    virtual QString saveFileName(const QString& title, const QString& suggestion, const QString& filter) = 0;
    virtual void error(const QString& text) = 0;
};

// The real file dialog and message box, over the given window.
class DialogSavePrompts : public SavePrompts {
public:
    explicit DialogSavePrompts(QWidget* parent) : m_parent(parent) {}

    QString saveFileName(const QString& title, const QString& suggestion, const QString& filter) override;
    void error(const QString& text) override;

private:
    QWidget* m_parent;
};

namespace saveprompts {

// `name` with `.suffix` appended when it has no extension of its own.
QString withDefaultSuffix(const QString& name, const QString& suffix);

} // namespace saveprompts
