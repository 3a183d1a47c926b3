#pragma once
// "Öffnen", "Speichern" and "Speichern unter": the configuration file the window
// remembers, its name in the status bar, the "*" mark that saving and opening
// clear, and whether "Speichern" can be chosen.
#include "ConfigFilePrompts.h"
#include "config/ConfigFileIo.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMimeData;
class QWidget;
namespace config {
class Settings;
class EditingRules;
class SettingsEvents;
} // namespace config

class ConfigFileController : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QLabel* modifiedPanel = nullptr; // status panel 0
        QLabel* namePanel = nullptr;     // status panel 1
        QAction* save = nullptr;         // "Speichern"
    };

    ConfigFileController(config::Settings& settings, config::EditingRules& rules,
                         config::SettingsEvents& events, Widgets widgets,
                         std::unique_ptr<ConfigFilePrompts> prompts, QObject* parent = nullptr);
    ~ConfigFileController() override;

    void setPrompts(std::unique_ptr<ConfigFilePrompts> prompts);
    // Where the settings a file did not give as written are logged.
    void setLog(std::function<void(const QString&)> log) { m_log = std::move(log); }
    // Asked before another file replaces the window's configuration; false keeps it.
    void setMayReplaceConfiguration(std::function<bool()> mayReplace)
    {
        m_mayReplace = std::move(mayReplace);
    }

    // The configuration file last saved or opened; empty when none.
    const QString& fileName() const { return m_fileName; }

    // The menu commands.
    void open();   // asks for a file, then opens it
    void save();   // writes to the remembered file; nothing without one
    bool saveAs(); // asks for a name, then saves under it; false when cancelled or failed

    // Saves under `name` with ".vek" appended unless its extension is ".vek" in
    // any letter case. A failed save shows why and changes nothing, on disk or in the window.
    bool SaveConfigFile(const QString& name);

    // Opens a file as "Öffnen" does once a name is chosen. A file that cannot be
    // read, or that was written for another device, changes nothing.
    bool openConfigFile(const QString& name);

    // Where the file dialogs start: the folder of the file last saved or opened
    // (also after the window forgot the file), else the documents, else home.
    QString startFolder() const;

    // The window's configuration came from elsewhere (the transmitter).
    void forget();

    // Lets a ".vek" file dropped on `window` or any of its controls be opened.
    void acceptDrops(QWidget* window);

    static QString withVekExtension(const QString& name);
    // The one local ".vek" file that the dragged data holds, or an empty text.
    static QString droppedConfigFile(const QMimeData* data);

signals:
    // The window's configuration is now the one in the file: saved or opened.
    void configurationStored();
    void fileSaved(const QString& fileName);
    void fileOpened(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remember(const QString& name);
    void showFileName();

    config::Settings& m_settings;
    config::EditingRules& m_rules;
    config::SettingsEvents& m_events;
    QPointer<QLabel> m_modifiedPanel;
    QPointer<QLabel> m_namePanel;
    QPointer<QAction> m_saveAction;
    std::unique_ptr<ConfigFilePrompts> m_prompts;
    QString m_fileName;
    QString m_lastFolder; // of the file last saved or opened
    std::function<bool()> m_mayReplace;
    std::function<void(const QString&)> m_log;
};
