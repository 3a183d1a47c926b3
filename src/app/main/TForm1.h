#pragma once
// The main window: its start-up, its frame (caption, version, status bar, menu)
// and the thin handlers that hand each concern to its controller.
#include "DiagnosticLog.h"
#include "StateTexts.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm5.h"
#include "common/Timers.h"
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "config/SettingsEvents.h"
#include "hid/TUsbHidBackgroundThread.h"
#include "hid/UsbSettings.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

namespace Ui {
class TForm1;
}
namespace hid {
class HidBackend;
}
namespace prefs {
struct Preferences;
}
class ActionFeedback;
class CompareController;
class ConfigFileController;
class ConfigTransfer;
class HelpMenu;
class LanguageController;
class LivePolling;
class LiveTrend;
class RangePanels;
class ReportController;
class SettingsBinding;
class TEasyHID;
class TransmitterChoice;
class QLabel;

// What the main window takes from its surroundings besides the device; tests
// replace the timers and shorten the reader's delays.
struct TForm1Environment {
    timing::TimerSource* timers = nullptr; // the event loop's timers when null
    TUsbHidBackgroundThread::Timing readerTiming;
    std::function<QDateTime()> clock; // the time of each live reading; the local time when empty
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr std::array<int, 4> StatusPanelWidths{10, 200, 100, 250};

    static constexpr int StartTimerMs = 1000;
    // How long a short message (such as "no transmitter connected") stays in the status bar.
    static constexpr int StatusMessageMs = 8000;

    using Environment = TForm1Environment;

    // Runs the start-up of the window (FormCreate), then readies the transfer
    // dialog, the mismatch warning and the log window, which are built when first
    // needed: the first window on screen waits for nothing it does not show. The
    // backend (and the environment's timers) must outlive the window.
    TForm1(hid::HidBackend& hidBackend, TUSBSettings ids = {}, Environment environment = {});
    ~TForm1() override;

    // Access for the controllers' collaborators and for tests.
    config::Settings& settings() { return m_settings; }
    config::EditingRules& rules() { return m_rules; }
    config::SettingsEvents& events() { return *m_events; }
    DiagnosticLog& diagnosticLog() { return m_log; }
    TEasyHID& easyHid() { return *EasyHID1; }
    LivePolling& polling() { return *m_polling; }
    LiveTrend& trend() { return *m_trend; }
    RangePanels& rangePanels() { return *m_rangePanels; }
    ConfigTransfer* transfer() { return m_transfer.get(); }
    LanguageController& language() { return *m_language; }
    ReportController& reportController() { return *m_report; }
    HelpMenu& helpMenu() { return *m_helpMenu; }
    TransmitterChoice& transmitterChoice() { return *m_transmitterChoice; }
    // The auxiliary windows, built at their first use once start-up is over;
    // null before.
    TForm2* form2();
    TForm3* form3();
    TForm5* form5();
    QLabel* statusPanel(int index) const;
    int internMode() const { return InternMode; }
    int languageIndex() const { return LanguageIndex; }
    ConfigFileController& configFile() { return *m_configFile; }
    CompareController& comparison() { return *m_compare; }
    // The configuration file last saved or opened; empty when none.
    QString configFileName() const;
    // Opens a configuration file as "Öffnen" does once a name is chosen.
    void openConfigFile(const QString& name);

    void UpdatePanel(const QString& caller) { m_events->updatePanel(caller); }
    void RebuildOutputLists(int source1, int function1, int source2, int function2);
    void MarkModified();
    void DrawRangePanels();
    void Button13Click();

    // Handlers of the window's own controls and of the HID component.
    // `stored`: the preferences as read when the window began to be built.
    void FormCreate(const prefs::Preferences& stored);
    void SprachwahlChange();
    void StartTimerTimer();
    void EasyHID1ConnectionEvent(bool connected);
    void EasyHID1ShowStatus(const QString& status);
    void EasyHID1RecvData(const unsigned char* bytes, qint64 length);
    void BtnLesenClick();
    void BtnSchreibenClick();
    void BtnVergleichenClick();
    void Dateivergleichen1Click();
    void BtnDruckenClick();
    void BtnReportEditClick();
    void BtnLogClick();
    void BtnClearClick();
    void BtnGetVersionClick();
    void BtnSetFreQ1Click();
    void BtnSetFreQ2Click();
    void BtnMesswertClick();
    void Beenden1Click();
    void ffnen1Click();
    void Speichern1Click();
    void Speichernunter1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormClose();
    void prepareAuxiliaryWindows();
    void prepareWidgets();
    void wrapSettingsInScrollArea();
    void startStartTimer();
    void createConfigFileController();
    void createStatusPanels();
    void createHidComponent(hid::HidBackend& backend, TUSBSettings ids,
                            TUsbHidBackgroundThread::Timing timing);
    void createLivePolling();
    void createLiveTrend(std::function<QDateTime()> clock);
    void createSettingsEvents();
    void createLanguageController();
    void createReportController();
    void setCaptionAndVersion();
    void showUsbStatus();
    void retranslate();
    void forgetConfigFile();
    void connectControls();
    void createActionFeedback();
    // A short message in the status bar that goes after a while.
    void showWord(const QString& message);

    Ui::TForm1* ui;
    timing::TimerSource& m_timers;
    config::Settings m_settings;
    config::EditingRules m_rules{m_settings};
    std::unique_ptr<config::SettingsEvents> m_events;
    std::unique_ptr<SettingsBinding> m_binding;
    DiagnosticLog m_log;
    std::unique_ptr<TEasyHID> EasyHID1;
    std::unique_ptr<HelpMenu> m_helpMenu;
    std::unique_ptr<TransmitterChoice> m_transmitterChoice;
    std::unique_ptr<LivePolling> m_polling;
    std::unique_ptr<LiveTrend> m_trend;
    std::unique_ptr<RangePanels> m_rangePanels;
    std::unique_ptr<ConfigTransfer> m_transfer;
    std::unique_ptr<ConfigFileController> m_configFile;
    std::unique_ptr<CompareController> m_compare;
    std::unique_ptr<ActionFeedback> m_feedback;
    std::unique_ptr<LanguageController> m_language;
    StateTexts m_liveTexts;
    std::unique_ptr<ReportController> m_report;
    std::array<QLabel*, 4> m_statusPanels{};
    std::unique_ptr<timing::Timer> StartTimer;
    QPointer<TForm2> Form2;
    QPointer<TForm3> Form3;
    QPointer<TForm5> Form5;

    int InternMode = 0;
    int LanguageIndex = 0;
    bool m_usbConnected = false;
    bool m_started = false; // start-up is over: the auxiliary windows may be built
};
