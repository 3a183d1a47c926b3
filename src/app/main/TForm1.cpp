/*
 * Builds the main window and passes its events on to the objects that do the work. The constructor
 * creates the HID component, polling, trend, settings binding and controllers in order of need,
 * then FormCreate() applies the stored preferences and fills the lists. Replies from the
 * transmitter enter through EasyHID1RecvData() and go to the transfer or the polling by their
 * kind. Settings are kept in m_settings, and m_binding->refreshAll() follows whenever this code
 * has rewritten them. A language change comes back as an event and runs retranslate().
 */
#include "TForm1.h"

#include "ActionFeedback.h"
#include "CompareController.h"
#include "ConfigFileController.h"
#include "ConfigTransfer.h"
#include "HelpMenu.h"
#include "KeyboardAccess.h"
#include "LanguageController.h"
#include "LivePolling.h"
#include "LiveTrend.h"
#include "Preferences.h"
#include "RangePanels.h"
#include "ReportController.h"
#include "SendRequest.h"
#include "SettingsBinding.h"
#include "StatusPanel.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm5.h"
#include "TransmitterChoice.h"
#include "WindowPlacement.h"
#include "common/ProgramVersion.h"
#include "common/ResourceStrings.h"
#include "hid/TEasyHID.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"
#include "report/TemplateChoice.h"
#include "ui_TForm1.h"
#include "widgets/OutsideTextGuard.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>

using config::SettingId;

TForm1::TForm1(hid::HidBackend& hidBackend, TUSBSettings ids, Environment environment)
    : QMainWindow(nullptr), ui(new Ui::TForm1),
      m_timers(environment.timers ? *environment.timers : timing::systemTimers()),
      StartTimer(m_timers.createTimer())
{
    outsidetext::install();
    const prefs::Preferences stored = prefs::read();
    ui->setupUi(this);
    prepareWidgets();

    // Has to come before the help menu, which takes a reference to *EasyHID1.
    createHidComponent(hidBackend, ids, environment.readerTiming);
    // The guide opens in the language of the language list, as the report prints.
    m_helpMenu = std::make_unique<HelpMenu>(*this, hidBackend, *EasyHID1, [this] {
        // The list is read when the guide is opened, not now, so a later choice of language
        // counts. Without a selection no language name is passed on.
        const QComboBox* list = ui->Sprachwahl;
        return report::templateLanguageCode(list->currentIndex() < 0 ? std::nullopt
                                                                     : std::optional(list->currentText()));
    });
    createLivePolling();
    createLiveTrend(environment.clock);
    createSettingsEvents();
    m_binding = std::make_unique<SettingsBinding>(this, m_settings, m_rules, *m_events);
    m_binding->setMarkModified([this] { MarkModified(); });
    createConfigFileController();
    createLanguageController();
    createReportController();
    connectControls();

    startStartTimer();

    FormCreate(stored);
    // Starts only after FormCreate() has filled the output lists, so the start-up selections do
    // not count as a choice. StartTimerTimer() relies on this difference.
    m_events->beginTrackingOutputChoices();
    prepareAuxiliaryWindows();
    // The scroll area measures the whole page when it takes it; with every
    // text and list filled in, the window's first layout uses those sizes.
    wrapSettingsInScrollArea();

    placement::fitOnScreen(*this);
}

// Runs once, from the constructor, after the controllers and the binding exist, since it uses
// them.
void TForm1::FormCreate(const prefs::Preferences& stored)
{
    setCaptionAndVersion();
    // The number format is the program's own (decimal comma, thousands point),
    // whatever the user's locale; see NumberFormat and the German spin edits.
    InternMode = stored.internMode;
    LanguageIndex = stored.languageIndex;

    m_language->BuildLanguageList();
    {
        // Blocked so that setting the stored position does not run the change handler;
        // SprachwahlChange() is called once below instead. A stored position outside the list
        // selects nothing: with three entries, 2 is taken and 3 becomes -1.
        const QSignalBlocker block(ui->Sprachwahl);
        ui->Sprachwahl->setCurrentIndex(
            LanguageIndex >= 0 && LanguageIndex < ui->Sprachwahl->count() ? LanguageIndex : -1);
    }
    SprachwahlChange();

    EasyHID1->Start();

    bool livePolling = true;
    // Service mode shows the additional page, the memo and both buttons, and leaves live polling
    // off. The report setup code shows just the report button and keeps polling on.
    if (InternMode == prefs::ServiceModeCode) {
        ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->TabSheet8), true);
        ui->Memo3->setVisible(true);
        livePolling = false;
        ui->BtnReportEdit->setVisible(true);
        ui->BtnLog->setVisible(true);
    }
    if (InternMode == prefs::ReportSetupCode)
        ui->BtnReportEdit->setVisible(true);

    // The first output starts with the first source and first function, the second output with the
    // second of each.
    RebuildOutputLists(0, 0, 1, 1);
    m_binding->refreshAll();
    m_polling->setLivePolling(livePolling);
    m_polling->forgetDifference();
    m_rules.updateRange();
    UpdatePanel(QStringLiteral("FormCreate"));
}

QLabel* TForm1::statusPanel(int index) const
{
    return m_statusPanels.at(static_cast<std::size_t>(index));
}

void TForm1::setCaptionAndVersion()
{
    ui->VersionLabel->setText(rs::rsversion() + QStringLiteral(": ") + ProgramVersion());
    setWindowTitle(rs::rsname() + QLatin1Char(' ') + ProgramVersion());
}

void TForm1::SprachwahlChange()
{
    // An empty result leaves LanguageIndex as it was, and that is the value FormClose() stores.
    if (const std::optional<int> applied = m_language->applySelection())
        LanguageIndex = *applied;
    setCaptionAndVersion();
    UpdatePanel(QStringLiteral("SprachwahlChange"));
}

namespace {

// The width the output lists are laid out with at least.
constexpr int OutputListMinimumWidth = 200;

} // namespace

// Refills the four output lists in the current language. clear() loses the selections, so the
// caller passes all four positions, and they are written to m_settings after the refill.
void TForm1::RebuildOutputLists(int source1, int function1, int source2, int function2)
{
    const QStringList sources{rs::rsquellelf(), rs::rsquelletemp()};
    const QStringList functions{rs::rsfunktionsp(), rs::rsfunktionpf()};
    for (QComboBox* combo :
         {ui->CB_relias_quelle, ui->CB_relias_quelle2, ui->CB_relais_funktion, ui->CB_relais_funktion2}) {
        // Keeps the emptying and refilling from being taken for a change of the setting.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(combo == ui->CB_relias_quelle || combo == ui->CB_relias_quelle2 ? sources
                                                                                        : functions);
        // The entries of another language may be longer; the list keeps them whole.
        combo->setMinimumWidth(std::max(OutputListMinimumWidth, combo->sizeHint().width()));
    }
    m_settings.setIndex(SettingId::CB_relias_quelle, source1);
    m_settings.setIndex(SettingId::CB_relais_funktion, function1);
    m_settings.setIndex(SettingId::CB_relias_quelle2, source2);
    m_settings.setIndex(SettingId::CB_relais_funktion2, function2);
    m_binding->refreshAll();
}

void TForm1::StartTimerTimer()
{
    // Stopped first, so the handler runs once per start.
    StartTimer->stop();
    // On an untouched window this puts back the start-up selections; a choice
    // made meanwhile by the user, a file or the transmitter is kept.
    if (m_events->outputChoiceMade())
        RebuildOutputLists(
            m_settings.index(SettingId::CB_relias_quelle), m_settings.index(SettingId::CB_relais_funktion),
            m_settings.index(SettingId::CB_relias_quelle2), m_settings.index(SettingId::CB_relais_funktion2));
    else
        RebuildOutputLists(0, 0, 1, 1);
}

void TForm1::MarkModified()
{
    // The star marks unsaved changes in the first status panel.
    m_statusPanels[0]->setText(QStringLiteral("*"));
}

void TForm1::DrawRangePanels()
{
    m_rangePanels->DrawRangePanels();
}

void TForm1::Button13Click()
{
    m_rangePanels->drawLiveNeedles(m_polling->LiveTemp(), m_polling->LiveLF());
}

void TForm1::forgetConfigFile()
{
    m_configFile->forget();
}

QString TForm1::configFileName() const
{
    return m_configFile->fileName();
}

void TForm1::openConfigFile(const QString& name)
{
    m_configFile->openConfigFile(name);
}

void TForm1::ffnen1Click()
{
    m_configFile->open();
}

void TForm1::Speichern1Click()
{
    m_configFile->save();
}

void TForm1::Speichernunter1Click()
{
    m_configFile->saveAs();
}

// Keeps the state in m_usbConnected so that showUsbStatus() can say it again after a language
// switch. The product string is asked for only while connected; otherwise its panel is emptied.
void TForm1::EasyHID1ConnectionEvent(bool connected)
{
    m_usbConnected = connected;
    if (connected)
        ui->StatusBar1->clearMessage(); // a "not connected" message is out of date
    showUsbStatus();
    m_statusPanels[3]->setText(connected ? EasyHID1->GetProductString() : QString());
}

void TForm1::showUsbStatus()
{
    // Both texts are measured, not just the one shown, so the panel keeps its width when the
    // connection changes.
    statuspanel::fitWidth(*m_statusPanels[2], StatusPanelWidths[2],
                          {rs::rsusb_verbunden(), rs::rsusb_getrennt()});
    m_statusPanels[2]->setText(m_usbConnected ? rs::rsusb_verbunden() : rs::rsusb_getrennt());
}

void TForm1::EasyHID1ShowStatus(const QString& status)
{
    m_log.append(status);
}

// Takes a full report of protocol::ReportSize bytes from `bytes`, which must hold that many. The
// report is logged before it is sorted by kind, so replies nobody handles still appear in the log.
void TForm1::EasyHID1RecvData(const unsigned char* bytes, qint64 /*length*/)
{
    const protocol::TUsbReport report = protocol::TUsbReport::fromData(bytes, protocol::ReportSize);
    const DiagnosticLog::Batch batch(m_log);
    m_log.append(QStringLiteral("X"));
    m_log.hexDump(report.toByteArray());
    switch (protocol::classifyReply(report)) {
    case protocol::ReplyKind::Error:
        // Errors go to the transfer, which does not have to exist; the polling is used without a
        // check.
        if (m_transfer)
            m_transfer->errorReply(report);
        break;
    case protocol::ReplyKind::ConfigRead:
    case protocol::ReplyKind::ConfigWritten:
        if (m_transfer)
            m_transfer->configReply(report);
        break;
    case protocol::ReplyKind::Measurement:
        m_polling->measurementReply(report);
        break;
    case protocol::ReplyKind::NotAReply:
    case protocol::ReplyKind::Other:
        break;
    }
}

void TForm1::BtnLesenClick()
{
    if (m_transfer)
        m_transfer->BtnLesenClick();
}

void TForm1::BtnSchreibenClick()
{
    if (m_transfer)
        m_transfer->BtnSchreibenClick();
}

void TForm1::BtnVergleichenClick()
{
    if (m_compare)
        m_compare->compareWithTransmitter();
}

void TForm1::Dateivergleichen1Click()
{
    if (m_compare)
        m_compare->compareWithFile();
}

void TForm1::BtnDruckenClick()
{
    m_report->BtnDruckenClick();
}

void TForm1::BtnReportEditClick()
{
    m_report->BtnReportEditClick();
}

void TForm1::BtnLogClick()
{
    TForm5* window = form5();
    if (!window)
        return;
    // Placed only when it is not showing, so a window the user has moved stays where it is and is
    // just raised.
    if (!window->isVisible())
        placement::placeBeside(*window, *this);
    window->show();
    window->raise();
}

void TForm1::BtnClearClick()
{
    m_log.clear();
}

void TForm1::BtnGetVersionClick()
{
    // Nothing is awaited here; what the transmitter sends back arrives in EasyHID1RecvData().
    request::sendRequest(*EasyHID1, protocol::versionRequest());
}

void TForm1::BtnSetFreQ1Click()
{
    request::sendRequest(*EasyHID1, protocol::frequencyTestRequest(ui->SpinEditFreq1->value()));
}

void TForm1::BtnSetFreQ2Click()
{
    request::sendRequest(*EasyHID1, protocol::frequencyTestRequest(ui->SpinEditFreq2->value()));
}

void TForm1::BtnMesswertClick()
{
    request::sendRequest(*EasyHID1, protocol::measuredValueRequest());
}

void TForm1::Beenden1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Asked before anything else happens: a refusal leaves the preference unwritten and every
    // window open.
    if (m_compare && !m_compare->mayDiscardConfiguration()) {
        event->ignore();
        return;
    }
    FormClose();
    // Windows that do not exist are null here and are skipped.
    for (QWidget* window : std::initializer_list<QWidget*>{Form2, Form3, Form5,
                                                           m_compare ? m_compare->existingDialog() : nullptr})
        if (window)
            window->close();
    m_trend->closeWindow();
    QMainWindow::closeEvent(event);
}

void TForm1::changeEvent(QEvent* event)
{
    // A language event can arrive while the constructor is still running. Until m_binding exists
    // it is only passed to the base class, because retranslate() uses the binding and the objects
    // created before it.
    if (event->type() == QEvent::LanguageChange && m_binding)
        retranslate();
    QMainWindow::changeEvent(event);
}

void TForm1::retranslate()
{
    // The fixed texts take the new language; what shows state stays: the live
    // readings, the file name, the product string, the log and every selection.
    // The USB status keeps its state and is said in the new language.
    m_liveTexts.retranslate([this] { ui->retranslateUi(this); });
    m_polling->fitLabels();
    // Runs after retranslateUi(), which may write the form's own title and version text back.
    setCaptionAndVersion();
    showUsbStatus();
    m_binding->refreshAll();
    m_trend->retranslate();
    m_polling->showSwitchState();
    // The feedback object is optional here, unlike the polling and the trend.
    if (m_feedback)
        m_feedback->retranslate();
}

void TForm1::FormClose()
{
    // The result is not used, so a failed store does not keep the window from closing.
    prefs::storeLanguageIndex(LanguageIndex);
}
