/*
 * Sends the configuration requests, follows each with the transfer dialog and sorts the replies
 * that come in later. Sending and answering are separate calls: m_sentFields and m_comparisonReads
 * carry what a reply handler must know of the request. A good read reply ends in the settings
 * model or, for a comparison, in a signal. Live polling is switched off before a request goes out.
 */
#include "ConfigTransfer.h"

#include "DiagnosticLog.h"
#include "LivePolling.h"
#include "SendRequest.h"
#include "TForm2.h"
#include "TransferPrompts.h"
#include "common/ResourceStrings.h"
#include "hid/TEasyHID.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"
#include "protocol/SettingsFrame.h"

ConfigTransfer::ConfigTransfer(config::Settings& settings, config::EditingRules& rules, DiagnosticLog& log,
                               TEasyHID& hid, LivePolling& polling, std::function<TForm2*()> dialog,
                               QWidget* window, QObject* parent)
    : QObject(parent), m_settings(settings), m_rules(rules), m_log(log), m_hid(hid), m_polling(polling),
      m_makeDialog(std::move(dialog)), m_window(window),
      m_prompts(std::make_unique<DialogTransferPrompts>(window))
{
}

// Defined here because the header only declares TransferPrompts, and destroying the unique_ptr
// needs the full type.
ConfigTransfer::~ConfigTransfer() = default;

void ConfigTransfer::setPrompts(std::unique_ptr<TransferPrompts> prompts)
{
    m_prompts = std::move(prompts);
}

TForm2& ConfigTransfer::dialog()
{
    // The connection is made together with the dialog, so it exists once however often the dialog
    // is used.
    if (!m_dialog) {
        m_dialog = m_makeDialog();
        connect(m_dialog, &TForm2::transferStarted, this, [this] { m_polling.setLivePolling(false); });
    }
    return *m_dialog;
}

QString ConfigTransfer::notConnectedText()
{
    return tr("Keine KSD verbunden – bitte USB-Kabel prüfen (Hilfe → Verbindung prüfen…)");
}

void ConfigTransfer::showDialog(const QString& text)
{
    dialog().show();
    dialog().raise();
    dialog().BeginTransfer(text);
    if (m_window) { // centred over the main window, at the size the dialog gave itself
        // Read after BeginTransfer, so that the centring uses the frame as it is with the text in
        // place.
        QRect frame = dialog().frameGeometry();
        frame.moveCenter(m_window->frameGeometry().center());
        dialog().move(frame.topLeft());
    }
}

bool ConfigTransfer::connected()
{
    if (m_hid.IsConnected())
        return true;
    // Nothing is sent; the user learns why the button did nothing.
    if (m_showStatus)
        m_showStatus(notConnectedText());
    return false;
}

void ConfigTransfer::BtnLesenClick()
{
    if (!connected())
        return;
    if (m_forgetConfigFile)
        m_forgetConfigFile();
    m_polling.setLivePolling(false);
    // Comparison replies still on their way now count as ordinary reads and go into the window.
    m_comparisonReads = 0;
    request::sendRequest(m_hid, protocol::configReadRequest());
    showDialog(rs::rsleseconfig());
}

bool ConfigTransfer::readForComparison()
{
    if (!m_hid.IsConnected())
        return false;
    m_polling.setLivePolling(false);
    // Counted before sending, so that the reply finds the count already raised.
    ++m_comparisonReads;
    request::sendRequest(m_hid, protocol::configReadRequest());
    showDialog(rs::rsleseconfig());
    return true;
}

QString ConfigTransfer::takeOver(const protocol::TUsbReport& reply)
{
    // Checked before anything is changed: a refused reply leaves the window and its file name
    // alone.
    const QString unsupported = protocol::unsupportedReadReply(reply);
    if (!unsupported.isEmpty())
        return unsupported;
    if (m_forgetConfigFile)
        m_forgetConfigFile();
    applyRead(reply);
    return {};
}

void ConfigTransfer::BtnSchreibenClick()
{
    if (!connected())
        return;
    m_polling.setLivePolling(false);
    m_log.clear();
    protocol::ConfigFrameResult frame;
    {
        // The batch ends with these braces, before a refusal opens its message box.
        const DiagnosticLog::Batch batch(m_log);
        frame = protocol::BuildConfigFrame(m_settings, m_rules,
                                           [this](const QString& line) { m_log.append(line); });
    }
    if (!frame.ok()) {
        m_prompts->refused(frame.error + QLatin1Char('\n') +
                           tr("Bitte korrigieren, es wurde nichts gesendet."));
        return;
    }
    // Kept until the acknowledgement arrives, as configurationWritten passes them on only then.
    m_sentFields = frame.fields;
    request::sendRequest(m_hid, frame.sendBuffer);
    showDialog(rs::rsschreibeconfig());
}

void ConfigTransfer::errorReply(const protocol::TUsbReport& reply)
{
    const protocol::ReplyCheck check = protocol::checkErrorReply(reply);
    for (const QString& line : check.logLines)
        m_log.append(line);
    dialog().TransferFailed(check.failureText);
}

void ConfigTransfer::configReply(const protocol::TUsbReport& reply)
{
    const protocol::ReplyCheck check = protocol::checkConfigReply(reply);
    for (const QString& line : check.logLines)
        m_log.append(line);
    const bool written = reply[protocol::pos::Letter] == protocol::letter::ConfigWritten;
    // With one comparison pending, the next read reply goes to it and the count falls from 1 to 0;
    // the read reply after that fills the window. A write acknowledgement leaves the count alone.
    const bool forComparison = !written && m_comparisonReads > 0;
    // Lowered before the check result is looked at, since a faulty reply also uses up its request.
    if (forComparison)
        --m_comparisonReads;
    if (!check.ok) {
        dialog().TransferFailed(check.failureText);
        return;
    }
    if (written) {
        dialog().TransferDone();
        m_polling.setLivePolling(true);
        emit configurationWritten(m_sentFields);
        return;
    }
    if (forComparison) {
        // The window stays as it is; even a configuration it could not show is
        // worth seeing side by side.
        dialog().TransferDone();
        emit comparisonReplyReceived(reply);
        return;
    }
    // A configuration the lists cannot show is not taken over at all, so the
    // window never shows half of it.
    const QString unsupported = protocol::unsupportedReadReply(reply);
    if (!unsupported.isEmpty()) {
        m_log.append(unsupported);
        dialog().TransferFailed(unsupported);
        return;
    }
    dialog().TransferDone();
    applyRead(reply);
}

// The shared end of "Lesen" and takeOver. Both callers have already ruled out a configuration the
// lists cannot show. The model is filled first, so that the panels and the receivers of
// configurationRead find the new values.
void ConfigTransfer::applyRead(const protocol::TUsbReport& reply)
{
    protocol::applyReadReply(reply, m_settings, m_rules, [this](const QString& line) { m_log.append(line); });
    if (m_drawRangePanels)
        m_drawRangePanels();
    m_polling.setLivePolling(true);
    emit configurationRead();
}
