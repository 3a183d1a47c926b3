#pragma once
// The main window: its start-up, its frame (caption, version, status bar, menu)
// and the thin handlers that hand each concern to its controller.
#include "DiagnosticLog.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm5.h"
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "config/SettingsEvents.h"
#include "hid/UsbSettings.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>

namespace Ui {
class TForm1;
}
namespace hid {
class HidBackend;
}
class ConfigTransfer;
class LivePolling;
class ReportController;
class SettingsBinding;
class TEasyHID;
class QLabel;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr std::array<int, 4> StatusPanelWidths{10, 200, 100, 250};

    // Runs the start-up of the window (FormCreate), then creates the transfer
    // dialog, the mismatch warning and the log window, in that order. The backend
    // must outlive the window.
    TForm1(hid::HidBackend& hidBackend, TUSBSettings ids = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // Access for the controllers' collaborators and for tests.
    config::Settings& settings() { return m_settings; }
    config::EditingRules& rules() { return m_rules; }
    config::SettingsEvents& events() { return *m_events; }
    DiagnosticLog& diagnosticLog() { return m_log; }
    TEasyHID& easyHid() { return *EasyHID1; }
    LivePolling& polling() { return *m_polling; }
    ConfigTransfer* transfer() { return m_transfer.get(); }
    ReportController& reportController() { return *m_report; }
    TForm2* form2() const { return Form2; }
    TForm3* form3() const { return Form3; }
    TForm5* form5() const { return Form5; }
    QLabel* statusPanel(int index) const;
    int internMode() const { return InternMode; }
    int languageIndex() const { return LanguageIndex; }
    // The configuration file last saved or opened; empty when none.
    QString configFileName() const { return ConfigFileName; }

    void AppendLog(const QString& line) { m_log.append(line); }
    void UpdatePanel(const QString& caller) { m_events->updatePanel(caller); }
    void RebuildOutputLists(int source1, int function1, int source2, int function2);
    void MarkModified();
    void DrawRangePanels();
    void Button13Click();

    // Handlers of the window's own controls and of the HID component.
    void FormCreate();
    void SprachwahlChange();
    void StartTimerTimer();
    void EasyHID1ConnectionEvent(bool connected);
    void EasyHID1ShowStatus(const QString& status);
    void EasyHID1RecvData(const unsigned char* bytes, qint64 length);
    void BtnLesenClick();
    void BtnSchreibenClick();
    void BtnDruckenClick();
    void BtnReportEditClick();
    void BtnLogClick();
    void BtnClearClick();
    void BtnGetVersionClick();
    void BtnSetFreQ1Click();
    void BtnSetFreQ2Click();
    void BtnMesswertClick();
    void Beenden1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
    void createAuxiliaryWindows();
    void setCaptionAndVersion();
    void forgetConfigFile();
    void sendRequest(const QByteArray& buffer);
    void connectControls();

    Ui::TForm1* ui;
    config::Settings m_settings;
    config::EditingRules m_rules{m_settings};
    std::unique_ptr<config::SettingsEvents> m_events;
    std::unique_ptr<SettingsBinding> m_binding;
    DiagnosticLog m_log;
    std::unique_ptr<TEasyHID> EasyHID1;
    std::unique_ptr<LivePolling> m_polling;
    std::unique_ptr<ConfigTransfer> m_transfer;
    std::unique_ptr<ReportController> m_report;
    std::array<QLabel*, 4> m_statusPanels{};
    QTimer StartTimer;
    QPointer<TForm2> Form2;
    QPointer<TForm3> Form3;
    QPointer<TForm5> Form5;

    int InternMode = 0;
    int LanguageIndex = 0;
    QString ConfigFileName;
    bool m_outputListsChosen = false; // a list choice was made since start-up
    bool m_creating = true;
};
