#pragma once
// "Vergleichen" and "Datei vergleichen…": the window's configuration beside the
// transmitter's or a file's, without changing the window; and whether the
// window holds work that closing or opening another file would lose, with the
// check after a write that the transmitter runs what it acknowledged.
#include "CompareDialog.h"
#include "ComparisonPrompts.h"
#include "UnsavedWork.h"
#include "config/ConfigFileFormat.h"
#include "protocol/UsbReport.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class ConfigFileController;
class ConfigTransfer;
class LivePolling;
class TForm3;
class QWidget;

class CompareController : public QObject {
    Q_OBJECT
public:
    struct Parts {
        ConfigTransfer& transfer;
        ConfigFileController& files;
        LivePolling& polling;
    };

    CompareController(config::Settings& settings, config::EditingRules& rules, Parts parts, QWidget* window,
                      std::unique_ptr<ComparisonPrompts> prompts, QObject* parent = nullptr);
    ~CompareController() override;

    void setPrompts(std::unique_ptr<ComparisonPrompts> prompts);
    // The mismatch warning, which says when a write did not take and offers
    // the comparison.
    void setMismatchDialog(TForm3* dialog);

    // Asks the transmitter for its configuration; the comparison shows once it
    // answers. Without a transmitter the user is told so.
    void compareWithTransmitter();
    // Asks for a ".vek" file, then compares the window with it.
    void compareWithFile();
    bool compareWithFile(const QString& name);

    CompareDialog* dialog(); // built on first use
    CompareDialog* existingDialog() const { return m_dialog; }
    UnsavedWork& unsavedWork() { return m_unsaved; }

    // Before the window's configuration is given up: asks when it is unsaved.
    bool mayDiscardConfiguration() { return m_unsaved.mayDiscard(); }

private:
    void comparisonReply(const protocol::TUsbReport& reply);
    void transmitterChecked(bool matches);
    void scheduleRefresh();
    void refresh();
    void takeOver();
    void writeWindow();
    void showDialog();

    config::Settings& m_settings;
    config::EditingRules& m_rules;
    ConfigTransfer& m_transfer;
    ConfigFileController& m_files;
    LivePolling& m_polling;
    QWidget* m_window;
    std::unique_ptr<ComparisonPrompts> m_prompts;
    QPointer<CompareDialog> m_dialog;
    QPointer<TForm3> m_mismatch;
    bool m_writeNotTaken = false; // what the warning says about the last write
    UnsavedWork m_unsaved;

    // What the window is compared with: the transmitter's last answer, or a file.
    CompareDialog::Against m_against = CompareDialog::Against::Transmitter;
    std::optional<protocol::TUsbReport> m_reply;
    QString m_fileName;
    config::FileValues m_fileValues;
    bool m_refreshPending = false;
};
