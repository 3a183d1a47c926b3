#pragma once
// "Lesen" and "Schreiben": the configuration requests, the handling of the
// transmitter's configuration and error replies, and the transfer dialog. A read
// for a comparison goes the same way, but its reply is handed on instead of
// being put into the window.
#include "protocol/ConfigFrame.h"
#include "protocol/UsbReport.h"

#include <QObject>
#include <functional>
#include <memory>

class DiagnosticLog;
class LivePolling;
class TEasyHID;
class TForm2;
class TransferPrompts;
class QWidget;
namespace config {
class Settings;
class EditingRules;
} // namespace config

class ConfigTransfer : public QObject {
    Q_OBJECT
public:
    ConfigTransfer(config::Settings& settings, config::EditingRules& rules, DiagnosticLog& log, TEasyHID& hid,
                   LivePolling& polling, std::function<TForm2*()> dialog, QWidget* window,
                   QObject* parent = nullptr);
    ~ConfigTransfer() override;

    // Where the refusal to send goes; a message box over the window unless set.
    void setPrompts(std::unique_ptr<TransferPrompts> prompts);

    // Forgets the configuration file (its name, the status panel, "Speichern").
    void setForgetConfigFile(std::function<void()> forget) { m_forgetConfigFile = std::move(forget); }
    void setDrawRangePanels(std::function<void()> draw) { m_drawRangePanels = std::move(draw); }
    // Shows a short message to the user (the status bar).
    void setShowStatus(std::function<void(const QString&)> show) { m_showStatus = std::move(show); }

    // What "Lesen" and "Schreiben" say when no transmitter is connected.
    static QString notConnectedText();

    void BtnLesenClick();
    void BtnSchreibenClick();
    // Asks for the transmitter's configuration to compare it with the window's;
    // false, and nothing sent, while no transmitter is connected.
    bool readForComparison();
    // Puts a read reply that was compared into the window, as "Lesen" would. A
    // configuration the window cannot show is refused: the reason, else empty.
    QString takeOver(const protocol::TUsbReport& reply);

    void configReply(const protocol::TUsbReport& reply); // "S" and "s"
    void errorReply(const protocol::TUsbReport& reply);  // "E" and "C"

signals:
    // A checked read reply that answers a read for a comparison.
    void comparisonReplyReceived(const protocol::TUsbReport& reply);
    // The window now holds the configuration read from the transmitter.
    void configurationRead();
    // The transmitter acknowledged the write of these fields.
    void configurationWritten(const protocol::ConfigFields& fields);

private:
    void showDialog(const QString& text);
    void applyRead(const protocol::TUsbReport& reply);
    bool connected(); // tells the user when not

    config::Settings& m_settings;
    config::EditingRules& m_rules;
    DiagnosticLog& m_log;
    TEasyHID& m_hid;
    LivePolling& m_polling;
    // The transfer dialog, built when first needed.
    TForm2& dialog();
    std::function<TForm2*()> m_makeDialog;
    TForm2* m_dialog = nullptr;
    QWidget* m_window;
    std::function<void()> m_forgetConfigFile;
    std::function<void()> m_drawRangePanels;
    protocol::ConfigFields m_sentFields;
    // Read replies still owed to a comparison. Replies are not paired with
    // requests; they come in the order asked for, and "Lesen" takes all that follow.
    int m_comparisonReads = 0;
    std::function<void(const QString&)> m_showStatus;
    std::unique_ptr<TransferPrompts> m_prompts;
};
