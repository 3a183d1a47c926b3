/*
 * Compares the window's configuration with a transmitter reply or a file, and tells the
 * unsaved-work tracker what has been read, written, stored or checked. Both comparisons first keep
 * their source, m_reply or m_fileValues, together with m_against. refresh() then builds a snapshot
 * of each side and hands the rows to the dialog, and showDialog() brings it to the front. Because
 * the source is kept, a later change of settings or language can repeat the comparison without
 * asking the transmitter or reading the file again.
 */
#include "CompareController.h"

#include "ConfigFileController.h"
#include "ConfigTransfer.h"
#include "LivePolling.h"
#include "TForm3.h"
#include "WindowPlacement.h"
#include "common/ProgramVersion.h"
#include "config/ConfigFileActions.h"
#include "config/ScratchSettings.h"
#include "protocol/SettingsFrame.h"

#include <QTimer>

CompareController::CompareController(config::Settings& settings, config::EditingRules& rules, Parts parts,
                                     QWidget* window, std::unique_ptr<ComparisonPrompts> prompts,
                                     QObject* parent)
    : QObject(parent), m_settings(settings), m_rules(rules), m_transfer(parts.transfer), m_files(parts.files),
      m_polling(parts.polling), m_window(window), m_prompts(std::move(prompts)), m_unsaved(settings, rules)
{
    m_unsaved.setPrompts(m_prompts.get());
    // The save choice goes through saveAs(), so it asks for a name even when a file is already
    // remembered. A cancelled or failed save returns false, and mayDiscard() then keeps the
    // configuration.
    m_unsaved.setSave([this] { return m_files.saveAs(); });
    m_files.setMayReplaceConfiguration([this] { return m_unsaved.mayDiscard(); });

    connect(&m_transfer, &ConfigTransfer::comparisonReplyReceived, this, &CompareController::comparisonReply);
    // markInTransmitter() takes its snapshot from the settings at this moment, so the values read
    // must already be in them when the signal arrives.
    connect(&m_transfer, &ConfigTransfer::configurationRead, this, [this] { m_unsaved.markInTransmitter(); });
    connect(&m_transfer, &ConfigTransfer::configurationWritten, this,
            [this](const protocol::ConfigFields& fields) {
                // Takes the fields that were written, not the window, which may have been edited
                // since the write was sent.
                m_unsaved.markWritten(fields);
                // What the transmitter held before is history now.
                if (m_against == CompareDialog::Against::Transmitter && m_dialog)
                    m_dialog->close();
            });
    connect(&m_files, &ConfigFileController::configurationStored, this, [this] { m_unsaved.markStored(); });
    connect(&m_polling, &LivePolling::configurationChecked, this, &CompareController::transmitterChecked);
    connect(&m_settings, &config::Settings::changed, this, &CompareController::scheduleRefresh);
}

CompareController::~CompareController() = default;

CompareDialog* CompareController::dialog()
{
    // Built when first needed: most sessions never compare, and the program
    // starts sooner without it.
    if (!m_dialog) {
        // The window given as parent owns the dialog. If it deletes the dialog, the QPointer turns
        // null and the next call builds a new one.
        m_dialog = new CompareDialog(m_window);
        connect(m_dialog, &CompareDialog::takeOverRequested, this, &CompareController::takeOver);
        connect(m_dialog, &CompareDialog::writeRequested, this, &CompareController::writeWindow);
        connect(m_dialog, &CompareDialog::languageChanged, this, &CompareController::refresh);
    }
    return m_dialog;
}

void CompareController::setPrompts(std::unique_ptr<ComparisonPrompts> prompts)
{
    // This destroys the previous prompts, to which m_unsaved still holds a plain pointer. The next
    // line must therefore stay directly behind it.
    m_prompts = std::move(prompts);
    m_unsaved.setPrompts(m_prompts.get());
}

void CompareController::setMismatchDialog(TForm3* dialog)
{
    m_mismatch = dialog;
    if (!m_mismatch)
        return;
    connect(m_mismatch, &TForm3::showDifferencesRequested, this, &CompareController::compareWithTransmitter);
    // A warning built late says what the checks so far found.
    if (m_writeNotTaken)
        m_mismatch->setWriteNotTaken(true);
}

void CompareController::compareWithTransmitter()
{
    if (!m_transfer.readForComparison())
        m_prompts->message(
            tr("Es ist keine KSD verbunden, mit deren Konfiguration verglichen werden könnte."));
}

void CompareController::compareWithFile()
{
    const QString name = m_prompts->compareFileName(m_files.startFolder());
    if (!name.isEmpty())
        compareWithFile(name);
}

bool CompareController::compareWithFile(const QString& name)
{
    const config::LoadedConfigFile file = config::loadConfigFile(name, ProgramVersion());
    if (!file.ok()) {
        m_prompts->message(file.message);
        return false;
    }
    // The source changes only after a successful load, so a file that fails to load leaves an open
    // comparison as it was.
    m_against = CompareDialog::Against::File;
    m_fileName = name;
    m_fileValues = file.values;
    refresh();
    showDialog();
    return true;
}

void CompareController::comparisonReply(const protocol::TUsbReport& reply)
{
    m_against = CompareDialog::Against::Transmitter;
    // Kept for two later uses: refresh() decodes it again when the settings change, and takeOver()
    // passes it on.
    m_reply = reply;
    refresh();
    showDialog();
    // As after "Lesen", readings resume when they can be shown; with differences
    // the next reading would only bring the warning over the comparison.
    if (dialog()->differences() == 0) {
        // Without differences the window holds what the transmitter holds, so its configuration no
        // longer counts as unsaved. This also ends the wait for the confirmation of an earlier
        // write.
        m_unsaved.markInTransmitter();
        m_polling.setLivePolling(true);
    }
}

void CompareController::transmitterChecked(bool matches)
{
    // True only for the first check after a write. If two checks in a row fail, the first sets the
    // notice and the second takes it back, because the tracker no longer waits for a confirmation.
    m_writeNotTaken = m_unsaved.transmitterChecked(matches);
    if (m_mismatch)
        m_mismatch->setWriteNotTaken(m_writeNotTaken);
}

void CompareController::scheduleRefresh()
{
    // The window's rules change several settings at once; the table follows once
    // they have settled.
    if (m_refreshPending || !m_dialog || !m_dialog->isVisible())
        return;
    // Further changes before the timer fires return early above, so ten changes in one go cause
    // one refresh.
    m_refreshPending = true;
    // The zero timeout runs once control is back in the event loop. With this object as context,
    // the call is dropped if the controller is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        // Checked again, because the dialog may have been closed or deleted between the change and
        // this call.
        if (m_dialog && m_dialog->isVisible())
            refresh();
    });
}

void CompareController::refresh()
{
    const protocol::ConfigSnapshot window = protocol::ConfigSnapshot::fromSettings(m_settings, m_rules);
    if (m_against == CompareDialog::Against::File) {
        // The file as opening it would leave the window, which keeps what the file
        // does not hold.
        config::ScratchSettings opened(m_settings);
        // Works on the scratch settings, so the window's own settings stay untouched while the
        // file's effect is worked out.
        opened.applyAsOpened(m_fileValues);
        const protocol::ConfigSnapshot file =
            protocol::ConfigSnapshot::fromSettings(opened.settings(), opened.rules());
        dialog()->showRows(m_against, m_fileName, protocol::compareConfigurations(window, file));
        return;
    }
    // m_against starts as Transmitter, so a refresh can get here before a reply has arrived.
    if (!m_reply)
        return;
    const protocol::ConfigSnapshot transmitter =
        protocol::ConfigSnapshot::fromFields(protocol::decodeConfigReply(*m_reply));
    dialog()->setTakeOverRefused(protocol::unsupportedReadReply(*m_reply));
    dialog()->showRows(m_against, QString(), protocol::compareConfigurations(window, transmitter));
}

void CompareController::takeOver()
{
    if (!m_reply)
        return;
    // An empty text means the values were taken over; otherwise it holds the reason to show, and
    // the rows stay as they are.
    const QString refused = m_transfer.takeOver(*m_reply);
    if (!refused.isEmpty()) {
        m_prompts->message(refused);
        return;
    }
    refresh();
}

void CompareController::writeWindow()
{
    // Uses m_dialog rather than dialog(), which would build the window just to close it.
    if (m_dialog)
        m_dialog->close();
    m_transfer.BtnSchreibenClick();
}

void CompareController::showDialog()
{
    // Call this after refresh(): showRows() sizes a hidden dialog to its rows, and the placement
    // over the window then starts from that size.
    CompareDialog* shown = dialog();
    if (m_window)
        placement::fitOver(*shown, *m_window);
    shown->show();
    // The dialog is not modal, so it may already be open behind another window, where show() alone
    // would leave it.
    shown->raise();
    shown->activateWindow();
}
