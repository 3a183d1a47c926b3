#pragma once
// "Lesen" and "Schreiben": the configuration requests, the handling of the
// transmitter's configuration and error replies, and the transfer dialog.
#include "protocol/UsbReport.h"

#include <QObject>
#include <functional>

class DiagnosticLog;
class LivePolling;
class TEasyHID;
class TForm2;
class QWidget;
namespace config {
class Settings;
class EditingRules;
} // namespace config

class ConfigTransfer : public QObject {
    Q_OBJECT
public:
    ConfigTransfer(config::Settings& settings, config::EditingRules& rules, DiagnosticLog& log, TEasyHID& hid,
                   LivePolling& polling, TForm2& dialog, QWidget* window, QObject* parent = nullptr);

    // Forgets the configuration file (its name, the status panel, "Speichern").
    void setForgetConfigFile(std::function<void()> forget) { m_forgetConfigFile = std::move(forget); }
    void setDrawRangePanels(std::function<void()> draw) { m_drawRangePanels = std::move(draw); }
    // Shows a short message to the user (the status bar).
    void setShowStatus(std::function<void(const QString&)> show) { m_showStatus = std::move(show); }

    // What "Lesen" and "Schreiben" say when no transmitter is connected.
    static QString notConnectedText();

    void BtnLesenClick();
    void BtnSchreibenClick();

    void configReply(const protocol::TUsbReport& reply); // "S" and "s"
    void errorReply(const protocol::TUsbReport& reply);  // "E" and "C"

private:
    void showDialog(const QString& text);
    bool connected(); // tells the user when not

    config::Settings& m_settings;
    config::EditingRules& m_rules;
    DiagnosticLog& m_log;
    TEasyHID& m_hid;
    LivePolling& m_polling;
    TForm2& m_dialog;
    QWidget* m_window;
    std::function<void()> m_forgetConfigFile;
    std::function<void()> m_drawRangePanels;
    std::function<void(const QString&)> m_showStatus;
};
