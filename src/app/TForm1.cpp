/*
 * Builds the main window, wires it to its controllers and passes events between them. The
 * constructor creates the HID component, live polling, the settings events and the binding in that
 * order, because later ones take references to earlier ones, and then runs FormCreate, which
 * starts the HID component. Requests leave through EasyHID1, either from sendRequest here or from
 * the controllers; a reply arrives in EasyHID1RecvData, is logged and classified, and goes to
 * m_transfer or m_polling. The controllers share m_settings, whose change signal also tells the
 * window whether an output list was chosen after start-up.
 */
#include "TForm1.h"

#include "ConfigTransfer.h"
#include "LivePolling.h"
#include "Preferences.h"
#include "ProgramVersion.h"
#include "SettingsBinding.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm5.h"
#include "common/ResourceStrings.h"
#include "hid/TEasyHID.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"
#include "ui_TForm1.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

using config::SettingId;

TForm1::TForm1(hid::HidBackend& hidBackend, TUSBSettings ids, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TForm1)
{
    ui->setupUi(this);
    // Other methods address these labels by index: 0 takes the modified mark, 1 the configuration
    // file name, 2 the connection state and 3 the product string.
    for (std::size_t i = 0; i < m_statusPanels.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setFixedWidth(StatusPanelWidths[i]);
        ui->StatusBar1->addWidget(panel);
        m_statusPanels[i] = panel;
    }
    m_statusPanels[2]->setText(rs::rsusb_getrennt());
    ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->TabSheet8), false);
    ui->PageControl2->setTabVisible(ui->PageControl2->indexOf(ui->TabSheet11), false);
    ui->Memo_Log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_log.setMainSink(ui->Memo_Log);
    ui->Memo_Log->addSaveButtonBeside(ui->BtnClear);
    m_rules.setLogSink([this](const QString& line) { m_log.append(line); });

    EasyHID1 = std::make_unique<TEasyHID>(hidBackend);
    EasyHID1->USBSettings() = ids;
    connect(EasyHID1.get(), &TEasyHID::OnShowStatus, this, &TForm1::EasyHID1ShowStatus);
    connect(EasyHID1.get(), &TEasyHID::OnConnectionEvent, this, &TForm1::EasyHID1ConnectionEvent);
    // A direct connection runs the handler inside the emit, so the raw byte pointer is read before
    // the sender goes on. A queued call would copy only the pointer, not the bytes.
    connect(EasyHID1.get(), &TEasyHID::OnRecvData, this, &TForm1::EasyHID1RecvData, Qt::DirectConnection);

    LiveWidgets live;
    live.autoget = ui->SB_Autoget;
    live.temp = ui->TempLabel;
    live.ohm = ui->OhmLabel;
    live.lfUncompensated = ui->LFLabelUnKomp;
    live.lfCompensated = ui->LFLabelKomp;
    live.shunt = ui->Label43;
    live.details = ui->Memo3;
    // Polling receives a reference to the HID component, so EasyHID1 must exist before this line.
    m_polling = std::make_unique<LivePolling>(m_settings, m_rules, m_log, *EasyHID1, live);
    m_polling->setDrawRangePanels([this] { DrawRangePanels(); });
    m_polling->setDrawLiveMarkers([this] { Button13Click(); });

    // The hooks are matched by position. The third one drops its line while Form5 is null, which
    // is the case for all updates made during FormCreate, as the log window is created after it.
    m_events =
        std::make_unique<config::SettingsEvents>(m_settings, m_rules,
                                                 config::SettingsHooks{
                                                     [this] { m_polling->StopAutoGet(); },
                                                     [this](const QString& line) { m_log.append(line); },
                                                     [this](const QString& line) {
                                                         if (Form5)
                                                             m_log.appendToWindow(line);
                                                     },
                                                     [this] { DrawRangePanels(); },
                                                 });
    m_binding = std::make_unique<SettingsBinding>(this, m_settings, m_rules, *m_events);
    m_binding->setMarkModified([this] { MarkModified(); });

    // Changes made while m_creating is set come from FormCreate and do not count as a choice.
    // After that, a change to one of the four output lists sets the flag, whoever caused it, and
    // StartTimerTimer reads it.
    connect(&m_settings, &config::Settings::changed, this, [this](SettingId id) {
        if (!m_creating && (id == SettingId::CB_relias_quelle || id == SettingId::CB_relais_funktion ||
                            id == SettingId::CB_relias_quelle2 || id == SettingId::CB_relais_funktion2))
            m_outputListsChosen = true;
    });
    connectControls();

    // The timeout is delivered by the event loop, so FormCreate below is not interrupted by it
    // even if start-up takes longer than this second.
    StartTimer.setInterval(1000);
    StartTimer.setSingleShot(true);
    connect(&StartTimer, &QTimer::timeout, this, &TForm1::StartTimerTimer);
    StartTimer.start();

    FormCreate();
    m_creating = false;
    createAuxiliaryWindows();

    // Centres the window on the usable area. With an area of 1920 by 1040 at the origin and a
    // window of 800 by 600, the centres are (959, 519) and (399, 299), so the window moves to
    // (560, 220).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TForm1::~TForm1()
{
    // The reader thread ends before the windows it reports to.
    EasyHID1.reset();
    delete ui;
}

void TForm1::connectControls()
{
    connect(ui->BtnLesen, &QPushButton::clicked, this, &TForm1::BtnLesenClick);
    connect(ui->BtnSchreiben, &QPushButton::clicked, this, &TForm1::BtnSchreibenClick);
    connect(ui->BtnLog, &QPushButton::clicked, this, &TForm1::BtnLogClick);
    connect(ui->BtnClear, &QPushButton::clicked, this, &TForm1::BtnClearClick);
    connect(ui->BtnGetVersion, &QPushButton::clicked, this, &TForm1::BtnGetVersionClick);
    connect(ui->BtnSetFreQ1, &QPushButton::clicked, this, &TForm1::BtnSetFreQ1Click);
    connect(ui->BtnSetFreQ2, &QPushButton::clicked, this, &TForm1::BtnSetFreQ2Click);
    connect(ui->BtnMesswert, &QPushButton::clicked, this, &TForm1::BtnMesswertClick);
    connect(ui->BtnMesswert2, &QPushButton::clicked, this, &TForm1::BtnMesswertClick);
    connect(ui->GetButton, &QPushButton::clicked, this, [this] { m_polling->GetButtonClick(); });
    connect(ui->Button13, &QPushButton::clicked, this, &TForm1::Button13Click);
    connect(ui->Beenden1, &QAction::triggered, this, &TForm1::Beenden1Click);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // FormCreate has to call SprachwahlChange itself.
    connect(ui->Sprachwahl, &QComboBox::activated, this, [this] { SprachwahlChange(); });
    // Pulse-frequency buttons refresh the scale text at once.
    for (QRadioButton* button :
         {ui->RB_Relais1_100, ui->RB_Relais1_1k, ui->RB_Relais2_100, ui->RB_Relais2_1k})
        connect(button, &QRadioButton::clicked, this, [this] { m_rules.updateDaten(); });
}

// Needs everything the constructor has built so far, above all m_events, which UpdatePanel
// dereferences, and m_binding. The auxiliary windows and m_transfer do not exist yet while it
// runs.
void TForm1::FormCreate()
{
    setCaptionAndVersion();
    // The number format is the program's own (decimal comma, thousands point),
    // whatever the user's locale; see NumberFormat and the German spin edits.
    const prefs::Preferences stored = prefs::read();
    InternMode = stored.internMode;
    LanguageIndex = stored.languageIndex;

    // The language list stays empty until catalogues are installed.
    const QSignalBlocker block(ui->Sprachwahl);
    // An index that matches no entry only clears the selection. LanguageIndex keeps the stored
    // value, and FormClose writes that value back.
    ui->Sprachwahl->setCurrentIndex(
        LanguageIndex >= 0 && LanguageIndex < ui->Sprachwahl->count() ? LanguageIndex : -1);
    SprachwahlChange();

    // The signals were connected in the constructor, so events raised from here on find their
    // handlers. Replies may come before m_transfer exists, which is why its users test it.
    EasyHID1->Start();

    // The service code shows the extra tab, the details memo and two buttons, and leaves live
    // polling off. The report code shows only the report button. With any other code the window
    // stays as it was set up and polling is switched on.
    bool livePolling = true;
    if (InternMode == prefs::ServiceModeCode) {
        ui->PageControl1->setTabVisible(ui->PageControl1->indexOf(ui->TabSheet8), true);
        ui->Memo3->setVisible(true);
        livePolling = false;
        ui->BtnReportEdit->setVisible(true);
        ui->BtnLog->setVisible(true);
    }
    if (InternMode == prefs::ReportSetupCode)
        ui->BtnReportEdit->setVisible(true);

    RebuildOutputLists(0, 0, 1, 1);
    m_binding->refreshAll();
    m_polling->setLivePolling(livePolling);
    m_rules.updateRange();
    UpdatePanel(QStringLiteral("FormCreate"));
}

// The order matters: m_log and m_polling are handed Form5 and Form3, and m_transfer takes a
// reference to Form2. The three windows are children of this one, so Qt deletes them with it and
// the QPointers do not own them.
void TForm1::createAuxiliaryWindows()
{
    Form2 = new TForm2(this);
    Form3 = new TForm3(this);
    Form5 = new TForm5(this);
    m_log.setWindowSink(Form5->memoLog());
    m_polling->setMismatchDialog(Form3);
    m_transfer =
        std::make_unique<ConfigTransfer>(m_settings, m_rules, m_log, *EasyHID1, *m_polling, *Form2, this);
    m_transfer->setForgetConfigFile([this] { forgetConfigFile(); });
    m_transfer->setDrawRangePanels([this] { DrawRangePanels(); });
    connect(Form3, &TForm3::readConfigurationRequested, this, &TForm1::BtnLesenClick);
}

// Valid indices are 0 to 3. The checked access throws std::out_of_range for others, including
// negative ones, which the cast turns into very large numbers.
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
    setCaptionAndVersion();
    UpdatePanel(QStringLiteral("SprachwahlChange"));
}

// Refills the four lists with the current texts and then selects the given entries. The start-up
// call with 0, 0, 1, 1 gives the first output the first source and first function, and the second
// output the second of each.
void TForm1::RebuildOutputLists(int source1, int function1, int source2, int function2)
{
    const QStringList sources{rs::rsquellelf(), rs::rsquelletemp()};
    const QStringList functions{rs::rsfunktionsp(), rs::rsfunktionpf()};
    for (QComboBox* combo :
         {ui->CB_relias_quelle, ui->CB_relias_quelle2, ui->CB_relais_funktion, ui->CB_relais_funktion2}) {
        // Adding items to an emptied combo box selects its first entry. With signals blocked, this
        // passing selection is not taken for a choice.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(combo == ui->CB_relias_quelle || combo == ui->CB_relias_quelle2 ? sources
                                                                                        : functions);
    }
    m_settings.setIndex(SettingId::CB_relias_quelle, source1);
    m_settings.setIndex(SettingId::CB_relais_funktion, function1);
    m_settings.setIndex(SettingId::CB_relias_quelle2, source2);
    m_settings.setIndex(SettingId::CB_relais_funktion2, function2);
    m_binding->refreshAll();
}

// The indices are read from the settings as arguments, before RebuildOutputLists empties the combo
// boxes, so a choice survives the refill.
void TForm1::StartTimerTimer()
{
    StartTimer.stop();
    // On an untouched window this puts back the start-up selections; a choice
    // made meanwhile by the user, a file or the transmitter is kept.
    if (m_outputListsChosen)
        RebuildOutputLists(
            m_settings.index(SettingId::CB_relias_quelle), m_settings.index(SettingId::CB_relais_funktion),
            m_settings.index(SettingId::CB_relias_quelle2), m_settings.index(SettingId::CB_relais_funktion2));
    else
        RebuildOutputLists(0, 0, 1, 1);
}

void TForm1::MarkModified()
{
    m_statusPanels[0]->setText(QStringLiteral("*"));
}

void TForm1::DrawRangePanels()
{
    // update() only schedules a repaint, so several calls in a row cost a single paint once
    // control returns to the event loop.
    ui->Panel_LF->update();
    ui->Panel_Temperatur->update();
}

void TForm1::Button13Click()
{
    DrawRangePanels();
}

// Name, status text and save action change together: without a file name there is nothing for
// Speichern1 to save to.
void TForm1::forgetConfigFile()
{
    ConfigFileName.clear();
    m_statusPanels[1]->setText(ConfigFileName);
    ui->Speichern1->setEnabled(false);
}

void TForm1::EasyHID1ConnectionEvent(bool connected)
{
    m_statusPanels[2]->setText(connected ? rs::rsusb_verbunden() : rs::rsusb_getrennt());
    m_statusPanels[3]->setText(connected ? EasyHID1->GetProductString() : QString());
}

void TForm1::EasyHID1ShowStatus(const QString& status)
{
    m_log.append(status);
}

// The report is built from kReportSize bytes whatever the length argument says, so the sender has
// to supply that many. The dump is written before the reply is classified, so replies that no
// controller handles still show in the log.
void TForm1::EasyHID1RecvData(const unsigned char* bytes, qint64 /*length*/)
{
    const protocol::TUsbReport report = protocol::TUsbReport::fromData(bytes, protocol::kReportSize);
    // The batch lives until the handler returns, so the lines logged by the controllers called
    // below fall within it too.
    const DiagnosticLog::Batch batch(m_log);
    m_log.append(QStringLiteral("X"));
    m_log.hexDump(report.toByteArray());
    switch (protocol::classifyReply(report)) {
    case protocol::ReplyKind::Error:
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

void TForm1::BtnLogClick()
{
    if (Form5)
        Form5->show();
}

void TForm1::BtnClearClick()
{
    m_log.clear();
}

// A request made without a connection is dropped silently. WriteReport gets no length, so the
// buffer must hold a complete report.
void TForm1::sendRequest(const QByteArray& buffer)
{
    if (!EasyHID1->IsConnected())
        return;
    EasyHID1->WriteReport(reinterpret_cast<const unsigned char*>(buffer.constData()));
}

void TForm1::BtnGetVersionClick()
{
    sendRequest(protocol::versionRequest());
}

void TForm1::BtnSetFreQ1Click()
{
    sendRequest(protocol::frequencyTestRequest(ui->SpinEditFreq1->value()));
}

void TForm1::BtnSetFreQ2Click()
{
    sendRequest(protocol::frequencyTestRequest(ui->SpinEditFreq2->value()));
}

void TForm1::BtnMesswertClick()
{
    sendRequest(protocol::measuredValueRequest());
}

void TForm1::Beenden1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    // An entry is null if its window was never created or is already destroyed.
    for (QWidget* window : std::initializer_list<QWidget*>{Form2, Form3, Form5})
        if (window)
            window->close();
    QMainWindow::closeEvent(event);
}

void TForm1::FormClose()
{
    prefs::storeLanguageIndex(LanguageIndex);
}
