// The parts of the main window and how they are wired together: the
// controllers each concern lives in, created in the order the start-up needs
// them. The window's own handlers are in TForm1.cpp.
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
#include "RangePanels.h"
#include "ReportController.h"
#include "SettingsBinding.h"
#include "StatusPanel.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm5.h"
#include "TransmitterChoice.h"
#include "common/ProgramVersion.h"
#include "hid/TEasyHID.h"
#include "protocol/Requests.h"
#include "report/TemplateChoice.h"
#include "ui_TForm1.h"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>

// Runs after the generated ui is filled. It creates the status panels first, since
// createConfigFileController copies two of their pointers.
void TForm1::prepareWidgets()
{
    createStatusPanels();
    keyboard::openMenuBarWithF10(*this);
    keyboard::nameInnerEditors(*this);
    // Hiding a tab keeps its page and the indexes of its neighbours. removeTab below takes the
    // page out of the tab widget but does not delete it, so ui->TabSheet11 still points to a live
    // widget.
    ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->TabSheet8), false);
    // The third page is never shown; out of the tab bar, it is not offered to a
    // screen reader either.
    ui->PageControl2->removeTab(ui->PageControl2->indexOf(ui->TabSheet11));
    ui->Memo_Log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_log.setMainSink(ui->Memo_Log);
    ui->Memo_Log->addSaveButtonBeside(ui->BtnClear);
    m_rangePanels = std::make_unique<RangePanels>(m_settings, m_rules, ui->Panel_LF, ui->Panel_Temperatur);
    rangepanels::fillOutputSwatch(ui->Panel5, 0);
    rangepanels::fillOutputSwatch(ui->Panel6, 1);
    // setRange also pulls a value already in the box into the new limits.
    for (QSpinBox* frequency : {ui->SpinEditFreq1, ui->SpinEditFreq2})
        frequency->setRange(protocol::LowestTestHz, protocol::HighestTestHz);
    m_rules.setLogSink([this](const QString& line) { m_log.append(line); });
}

namespace {

// Wants room for the whole page, so that the window opens with the settings
// in full where the screen allows, and scrolls them where it does not.
class SettingsScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // QScrollArea's own hint is capped at a multiple of the font height, which would cut a large
    // page short. The frame counts on both sides, so a width of 1 adds 2 pixels each way; with the
    // NoFrame shape set below it adds nothing.
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

} // namespace

// Puts a scroll area in the place PageControl1 held in layoutMain. The page is only reparented, so
// ui->PageControl1 stays valid for other code.
void TForm1::wrapSettingsInScrollArea()
{
    auto* scroll = new SettingsScrollArea(ui->centralWidget);
    scroll->setObjectName(QStringLiteral("settingsScrollArea"));
    // Without this the page would keep its own size instead of filling the area as the window
    // grows.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A container, not a stop of its own: it scrolls to whichever control has the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Place and stretch are read before the page leaves the layout; afterwards indexOf would give
    // -1 and the stretch would be lost.
    const int at = ui->layoutMain->indexOf(ui->PageControl1);
    const int stretch = ui->layoutMain->stretch(at);
    ui->layoutMain->removeWidget(ui->PageControl1);
    scroll->setWidget(ui->PageControl1);
    ui->layoutMain->insertWidget(at, scroll, stretch);
}

// StartTimer must exist already. It is set up and connected before it starts, and as a single shot
// it calls StartTimerTimer once per start.
void TForm1::startStartTimer()
{
    StartTimer->setInterval(StartTimerMs);
    StartTimer->setSingleShot(true);
    connect(StartTimer.get(), &timing::Timer::timeout, this, &TForm1::StartTimerTimer);
    StartTimer->start();
}

// Needs createStatusPanels and createSettingsEvents to have run: m_events is dereferenced here,
// and the panel pointers are copied, so panels made later would leave null pointers in the
// controller.
void TForm1::createConfigFileController()
{
    m_configFile = std::make_unique<ConfigFileController>(
        m_settings, m_rules, *m_events,
        ConfigFileController::Widgets{m_statusPanels[0], m_statusPanels[1], ui->Speichern1},
        std::make_unique<DialogPrompts>(this));
    m_configFile->acceptDrops(this);
    m_configFile->setLog([this](const QString& line) { m_log.append(line); });
}

void TForm1::createStatusPanels()
{
    for (std::size_t i = 0; i < m_statusPanels.size(); ++i) {
        m_statusPanels[i] = statuspanel::create(this, StatusPanelWidths[i]);
        ui->StatusBar1->addWidget(m_statusPanels[i]);
    }
    // Comes after the loop because the entries of m_statusPanels are null until it has filled
    // them.
    showUsbStatus();
}

void TForm1::createHidComponent(hid::HidBackend& backend, TUSBSettings ids,
                                TUsbHidBackgroundThread::Timing timing)
{
    EasyHID1 = std::make_unique<TEasyHID>(backend);
    // The ids and the reader's timing are in place before any signal is connected and before the
    // rest of the window can reach the component.
    EasyHID1->USBSettings() = ids;
    EasyHID1->setReaderTiming(timing);
    connect(EasyHID1.get(), &TEasyHID::OnShowStatus, this, &TForm1::EasyHID1ShowStatus);
    connect(EasyHID1.get(), &TEasyHID::OnConnectionEvent, this, &TForm1::EasyHID1ConnectionEvent);
    // A direct connection runs the handler in the thread that emits the signal, before the emit
    // returns. The byte pointer therefore need only hold for the call, and the handler must not
    // assume that it runs in the window's thread. The two connections above are queued when the
    // emitter is in another thread.
    connect(EasyHID1.get(), &TEasyHID::OnRecvData, this, &TForm1::EasyHID1RecvData, Qt::DirectConnection);
    // The hook reads Form2 itself rather than calling form2(), which could build the dialog just
    // to ask whether it runs. A dialog that is not built, or already deleted, counts as not
    // running.
    m_transmitterChoice = std::make_unique<TransmitterChoice>(
        *EasyHID1, *this, *ui->StatusBar1,
        TransmitterChoice::Hooks{[this] { return Form2 && Form2->isRunning(); },
                                 [this](const QString& message) { showWord(message); }});
}

// Needs EasyHID1, which is dereferenced here. Drawing stays with the window and is reached through
// the two callbacks; the live markers share the handler of Button13.
void TForm1::createLivePolling()
{
    LiveWidgets live;
    live.autoget = ui->SB_Autoget;
    live.temp = ui->TempLabel;
    live.ohm = ui->OhmLabel;
    live.lfUncompensated = ui->LFLabelUnKomp;
    live.lfCompensated = ui->LFLabelKomp;
    live.shunt = ui->Label43;
    live.details = ui->Memo3;
    m_polling = std::make_unique<LivePolling>(m_settings, m_rules, m_log, *EasyHID1, live, m_timers);
    m_polling->setDrawRangePanels([this] { DrawRangePanels(); });
    m_polling->setDrawLiveMarkers([this] { Button13Click(); });
}

// Dereferences m_polling and EasyHID1, so createHidComponent and createLivePolling must come
// first.
void TForm1::createLiveTrend(std::function<QDateTime()> clock)
{
    m_trend = std::make_unique<LiveTrend>(
        *m_polling, *EasyHID1, m_settings, m_rules, m_timers, std::move(clock),
        LiveTrend::Widgets{ui->BtnVerlauf, ui->BtnAufzeichnen, ui->LabelAufzeichnung}, this);
}

void TForm1::createLanguageController()
{
    LanguageController::Hooks hooks{[this](const QString& line) { m_log.append(line); },
                                    [this](int source1, int function1, int source2, int function2) {
                                        RebuildOutputLists(source1, function1, source2, function2);
                                    }};
    m_language = std::make_unique<LanguageController>(*ui->Sprachwahl, m_settings, std::move(hooks));
    // The first five are the labels createLivePolling hands to the polling as its live outputs.
    for (QLabel* label : {ui->TempLabel, ui->OhmLabel, ui->LFLabelUnKomp, ui->LFLabelKomp, ui->Label43,
                          ui->LabelZKLive, ui->LabelMWLive})
        m_liveTexts.keep(label);
}

void TForm1::createReportController()
{
    // Evaluated at each call, so a report follows the language selected at that moment. A list
    // without a selection has index -1 and is passed on as nullopt, not as an empty text.
    const auto reportLanguage = [this] {
        const QComboBox* list = ui->Sprachwahl;
        return report::templateLanguageCode(list->currentIndex() < 0 ? std::nullopt
                                                                     : std::optional(list->currentText()));
    };
    m_report = std::make_unique<ReportController>(
        m_settings, m_rules, m_log, this,
        ReportController::Sources{reportLanguage, [this] { return configFileName(); },
                                  [] { return ProgramVersion(); }});
}

// The hooks look up m_polling only when they are called, so this may run before createLivePolling,
// but stopAutoGet must not be called until the polling exists. The two log hooks differ: log goes
// through append, panelLog through appendToWindow.
void TForm1::createSettingsEvents()
{
    config::SettingsHooks hooks;
    hooks.stopAutoGet = [this] { m_polling->StopAutoGet(); };
    hooks.log = [this](const QString& line) { m_log.append(line); };
    hooks.panelLog = [this](const QString& line) { m_log.appendToWindow(line); };
    hooks.drawRangePanels = [this] { DrawRangePanels(); };
    m_events = std::make_unique<config::SettingsEvents>(m_settings, m_rules, std::move(hooks));
}

// Left to themselves, members go in reverse order of declaration, which would destroy the polling,
// the trend and the transfer before EasyHID1. The explicit resets end the component first, so the
// destructors of those members must not use it.
TForm1::~TForm1()
{
    // The reader thread ends before the windows it reports to. What it still
    // hands over while it stops (a connection it was just reporting) reaches a
    // window that is whole and a component that is still there.
    EasyHID1->SetReading(false);
    EasyHID1.reset();
    m_transmitterChoice.reset();
    m_language.reset(); // takes its translations out while the windows are whole
    // Frees only the struct of pointers. The widgets are children of the window and go in the base
    // class destructor, after the remaining members, so widget pointers held by those members stay
    // valid until then.
    delete ui;
}

void TForm1::connectControls()
{
    connect(ui->BtnLesen, &QPushButton::clicked, this, &TForm1::BtnLesenClick);
    connect(ui->BtnSchreiben, &QPushButton::clicked, this, &TForm1::BtnSchreibenClick);
    connect(ui->BtnVergleichen, &QPushButton::clicked, this, &TForm1::BtnVergleichenClick);
    connect(ui->Vergleichen1, &QAction::triggered, this, &TForm1::BtnVergleichenClick);
    connect(ui->Dateivergleichen1, &QAction::triggered, this, &TForm1::Dateivergleichen1Click);
    connect(ui->BtnDrucken, &QPushButton::clicked, this, &TForm1::BtnDruckenClick);
    connect(ui->BtnReportEdit, &QPushButton::clicked, this, &TForm1::BtnReportEditClick);
    connect(ui->BtnLog, &QPushButton::clicked, this, &TForm1::BtnLogClick);
    connect(ui->BtnClear, &QPushButton::clicked, this, &TForm1::BtnClearClick);
    connect(ui->BtnGetVersion, &QPushButton::clicked, this, &TForm1::BtnGetVersionClick);
    connect(ui->BtnSetFreQ1, &QPushButton::clicked, this, &TForm1::BtnSetFreQ1Click);
    connect(ui->BtnSetFreQ2, &QPushButton::clicked, this, &TForm1::BtnSetFreQ2Click);
    // Both buttons share one handler, as the compare button and its menu entry do above.
    connect(ui->BtnMesswert, &QPushButton::clicked, this, &TForm1::BtnMesswertClick);
    connect(ui->BtnMesswert2, &QPushButton::clicked, this, &TForm1::BtnMesswertClick);
    connect(ui->GetButton, &QPushButton::clicked, this, [this] { m_polling->GetButtonClick(); });
    connect(ui->Button13, &QPushButton::clicked, this, &TForm1::Button13Click);
    connect(ui->Beenden1, &QAction::triggered, this, &TForm1::Beenden1Click);
    connect(ui->ffnen1, &QAction::triggered, this, &TForm1::ffnen1Click);
    connect(ui->Speichern1, &QAction::triggered, this, &TForm1::Speichern1Click);
    connect(ui->Speichernunter1, &QAction::triggered, this, &TForm1::Speichernunter1Click);
    // activated comes only from a choice by the user, so setting the index in code does not run
    // the language change.
    connect(ui->Sprachwahl, &QComboBox::activated, this, [this] { SprachwahlChange(); });
}

// The order matters: m_compare dereferences m_transfer, and createActionFeedback connects to it.
// The configuration file controller and the polling must exist before this is called.
void TForm1::prepareAuxiliaryWindows()
{
    m_log.openWindowLog();
    // The polling gets a function, not a dialog, so the dialog is built at the first call. The
    // same holds for form2 in the transfer below.
    m_polling->setMismatchDialog([this] { return form3(); });
    m_transfer = std::make_unique<ConfigTransfer>(
        m_settings, m_rules, m_log, *EasyHID1, *m_polling, [this] { return form2(); }, this);
    m_transfer->setForgetConfigFile([this] { forgetConfigFile(); });
    m_transfer->setDrawRangePanels([this] { DrawRangePanels(); });
    m_transfer->setShowStatus([this](const QString& message) { showWord(message); });
    m_compare = std::make_unique<CompareController>(
        m_settings, m_rules, CompareController::Parts{*m_transfer, *m_configFile, *m_polling}, this,
        std::make_unique<DialogComparisonPrompts>(this));
    m_compare->unsavedWork().markStartup();
    createActionFeedback();
    // Set last, because form3() uses m_compare as soon as it is allowed to build its dialog. Until
    // then the three getters return null.
    m_started = true;
}

void TForm1::showWord(const QString& message)
{
    // A temporary message covers the widgets added with addWidget, so the status panels are hidden
    // until it expires after 8000 ms. A newer message replaces the one showing.
    ui->StatusBar1->showMessage(message, StatusMessageMs);
}

void TForm1::createActionFeedback()
{
    m_feedback = std::make_unique<ActionFeedback>(*ui->StatusBar1, StatusMessageMs);
    ActionFeedback* feedback = m_feedback.get();
    // The feedback object is the context of these connections, so they end with it and the
    // captured raw pointer is not used after its deletion.
    connect(m_transfer.get(), &ConfigTransfer::configurationRead, feedback,
            [feedback] { feedback->say(ActionFeedback::readText()); });
    connect(m_transfer.get(), &ConfigTransfer::configurationWritten, feedback,
            [feedback] { feedback->say(ActionFeedback::writtenText()); });
    connect(m_configFile.get(), &ConfigFileController::fileSaved, feedback,
            [feedback](const QString& name) { feedback->say(ActionFeedback::savedText(name)); });
    connect(m_configFile.get(), &ConfigFileController::fileOpened, feedback,
            [feedback](const QString& name) { feedback->say(ActionFeedback::openedText(name)); });
    connect(m_polling.get(), &LivePolling::readingsHeldChanged, feedback, &ActionFeedback::setReadingsHeld);
    // The signal reports changes only, so the state that holds already is passed on once by hand.
    feedback->setReadingsHeld(m_polling->readingsHeld());
}

// The QPointer becomes null if the dialog is deleted, and the next call then builds a new one. The
// window is its parent and deletes it otherwise.
TForm2* TForm1::form2()
{
    if (!Form2 && m_started)
        Form2 = new TForm2(m_timers, this);
    return Form2;
}

TForm3* TForm1::form3()
{
    // Connecting only when the dialog is built keeps repeated calls from adding a second
    // connection, which would start the reading twice for one request.
    if (!Form3 && m_started) {
        Form3 = new TForm3(this);
        connect(Form3, &TForm3::readConfigurationRequested, this, &TForm1::BtnLesenClick);
        m_compare->setMismatchDialog(Form3);
    }
    return Form3;
}

TForm5* TForm1::form5()
{
    if (!Form5 && m_started) {
        Form5 = new TForm5(this);
        // The log gets this memo as its window sink only here, at the first use of the dialog.
        m_log.setWindowSink(Form5->memoLog());
    }
    return Form5;
}
