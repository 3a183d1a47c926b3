#pragma once
// What the configuration file commands ask of the user and tell the user: the
// file dialogs and the message boxes. Tests put a recording stand-in here, so
// nothing blocks a headless run.
#include <QCoreApplication>
#include <QString>

class QWidget;

class ConfigFilePrompts {
public:
    virtual ~ConfigFilePrompts() = default;

    // The chosen name, or an empty text when the user cancelled.
    virtual QString openFileName(const QString& folder) = 0;
    virtual QString saveFileName(const QString& suggestion) = 0;

    // A note the user acknowledges (another device type, another program version).
    virtual void warning(const QString& text) = 0;
    // A file that could not be read or written.
    virtual void error(const QString& text) = 0;
};

// The real dialogs and message boxes, over the given window.
class DialogPrompts : public ConfigFilePrompts {
    Q_DECLARE_TR_FUNCTIONS(DialogPrompts)
public:
    explicit DialogPrompts(QWidget* parent) : m_parent(parent) {}

    QString openFileName(const QString& folder) override;
    QString saveFileName(const QString& suggestion) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;

    // The file dialogs' filter for configuration files.
    static QString filter();

private:
    QWidget* m_parent;
};
