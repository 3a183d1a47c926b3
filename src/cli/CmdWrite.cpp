// ksdctl write DATEI.vek: writes the configuration the window would send after
// opening the file, waits for the acknowledgement, reads it back and compares.
#include "Command.h"
#include "ConfigurationSteps.h"
#include "DeviceLink.h"
#include "JournalRecord.h"
#include "Texts.h"
#include "Transfer.h"
#include "common/NumberFormat.h"

#include <algorithm>

namespace cli {

namespace {

Status inStep(Status status, const QString& step)
{
    if (!status.ok())
        status.message = step + QStringLiteral(": ") + status.message;
    return status;
}

// What differs between the configuration written and the one read back, setting
// by setting as the window would show them.
QStringList differences(const protocol::ConfigFields& written, const protocol::ConfigFields& read)
{
    QStringList lines = differenceLines(rowsOfConfiguration(written), rowsOfConfiguration(read));
    // The range's full scale travels with the configuration but is no setting.
    if (written.fullScaleDevice != read.fullScaleDevice)
        lines << Texts::tr("Endwert des Messbereichs in 1/10 µS: geschrieben %1, gelesen %2")
                     .arg(numfmt::formatInteger(written.fullScaleDevice),
                          numfmt::formatInteger(read.fullScaleDevice));
    if (lines.isEmpty())
        lines << Texts::tr("Konfigurationsbytes: geschrieben %1, gelesen %2")
                     .arg(configurationHex(written), configurationHex(read));
    return lines;
}

// Writes the frame, reads it back and compares; `differing` gets the settings
// that differ when that is what went wrong. With a `record`, the configuration
// the transmitter held is read first, and what each read gave is kept there.
Status writeAndVerify(DeviceLink& link, const protocol::ConfigFrameResult& frame, QStringList* differing,
                      WriteRecord* record)
{
    protocol::TUsbReport reply;
    Status status;
    if (record) {
        status = readConfiguration(link, &reply);
        if (!status.ok()) {
            record->failedStep = journal::Step::AsFound;
            return inStep(status, Texts::tr("Vorgefundene Konfiguration lesen"));
        }
        record->asFound = protocol::decodeConfigReply(reply);
    }
    status = writeConfiguration(link, frame.sendBuffer);
    if (!status.ok()) {
        if (record)
            record->failedStep = journal::Step::Write;
        return inStep(status, Texts::tr("Schreiben"));
    }
    status = readConfiguration(link, &reply);
    if (!status.ok()) {
        if (record)
            record->failedStep = journal::Step::AsLeft;
        return inStep(status, Texts::tr("Zurücklesen"));
    }
    const protocol::ConfigFields readBack = protocol::decodeConfigReply(reply);
    if (record)
        record->asLeft = readBack;
    if (readBack == frame.fields)
        return {};
    *differing = differences(frame.fields, readBack);
    return failure(ExitCode::VerifyMismatch,
                   Texts::tr("Die zurückgelesene Konfiguration weicht von der geschriebenen ab:") +
                       QLatin1Char('\n') + differing->join(QLatin1Char('\n')));
}

// One write with its journal entry: the journal must take the entry before
// anything is sent, and a write it cannot record is told.
Status journaledWrite(DeviceLink& link, const hid::HidDeviceInfo& device,
                      const protocol::ConfigFrameResult& frame, const std::optional<JournalTarget>& journal,
                      QStringList* differing)
{
    if (!journal)
        return writeAndVerify(link, frame, differing, nullptr);
    if (Status writable = journalWritable(*journal); !writable.ok())
        return writable;
    WriteRecord record;
    const Status result = writeAndVerify(link, frame, differing, &record);
    const Status recorded = recordWrite(*journal, device, frame, record, result);
    if (recorded.code == ExitCode::NotRecorded || (result.ok() && !recorded.ok()))
        return recorded;
    if (!recorded.ok())
        return failure(result.code, result.message + QLatin1Char('\n') + recorded.message);
    return result;
}

// Columns left-aligned to their widest cell, two blanks apart; the last one is
// not padded.
QStringList tableLines(const QList<QStringList>& rows)
{
    QList<qsizetype> widths;
    for (const QStringList& row : rows)
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths << 0;
            widths[i] = std::max(widths[i], row[i].size());
        }
    QStringList lines;
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        lines << line;
    }
    return lines;
}

// Every transmitter connected, one after another, each opened by its path; a
// table of how each went.
Status writeAll(CommandContext& context, const protocol::ConfigFrameResult& frame,
                const std::optional<JournalTarget>& journal)
{
    Status status;
    const std::optional<std::vector<hid::HidDeviceInfo>> listed = context.devices(&status);
    if (!listed)
        return status;
    if (listed->empty()) {
        const TUSBSettings ids = context.invocation.usb;
        return failure(ExitCode::NoDevice, Texts::tr("Kein Transmitter gefunden (USB %1:%2).")
                                               .arg(hid::usbIdText(ids.VID), hid::usbIdText(ids.PID)));
    }
    hid::HidBackend& backend = *context.backend(&status);
    QList<QStringList> rows{{Texts::tr("Gerät"), Texts::tr("Ergebnis"), Texts::tr("Unterschiede")}};
    Status first;
    int failed = 0;
    for (const hid::HidDeviceInfo& device : *listed) {
        Status result;
        QStringList differing;
        if (const std::unique_ptr<DeviceLink> link =
                DeviceLink::openPath(backend, device.path, context.invocation.timeoutMs, &result))
            result = journaledWrite(*link, device, frame, journal, &differing);
        const QString name = device.serialNumber.isEmpty() ? device.path
                                                           : device.serialNumber + QStringLiteral(" (") +
                                                                 device.path + QLatin1Char(')');
        QString outcome = Texts::tr("OK");
        if (result.code == ExitCode::VerifyMismatch)
            outcome = Texts::tr("abweichend");
        else if (result.code == ExitCode::NotRecorded)
            outcome = Texts::tr("geschrieben, aber nicht im Journal");
        else if (!result.ok())
            outcome = result.message.section(QLatin1Char('\n'), 0, 0);
        rows << QStringList{name, outcome,
                            differing.isEmpty() ? QStringLiteral("-") : differing.join(QStringLiteral("; "))};
        if (!result.ok() && ++failed == 1)
            first = result;
        // A missing record outweighs every other failure.
        if (result.code == ExitCode::NotRecorded && first.code != ExitCode::NotRecorded)
            first = result;
    }
    for (const QString& line : tableLines(rows))
        context.console.out(line);
    if (failed == 0)
        return {};
    // The first failure's exit status, so that a script learns what went wrong.
    QString message = Texts::tr("%1 von %2 Transmittern nicht in Ordnung.").arg(failed).arg(listed->size());
    if (first.code == ExitCode::NotRecorded || first.code == ExitCode::Failed)
        message += QLatin1Char('\n') + first.message;
    return failure(first.code, message);
}

} // namespace

Status runWrite(CommandContext& context)
{
    protocol::ConfigFrameResult frame;
    Status status = writeRequestOfFile(context.invocation.arguments.first(), context.console,
                                       context.invocation.acceptChanges, &frame);
    if (!status.ok())
        return status;
    const std::optional<JournalTarget> journal = journalTarget(context.invocation, &status);
    if (!status.ok())
        return status;
    // Refused before the transmitter is even looked for.
    if (journal)
        if (status = journalWritable(*journal); !status.ok())
            return status;
    if (context.invocation.all)
        return writeAll(context, frame, journal);

    const std::unique_ptr<DeviceLink> link = context.connect(&status);
    if (!link)
        return status;
    QStringList differing;
    status = journaledWrite(*link, context.connectedDevice(), frame, journal, &differing);
    // The virtual transmitter refuses a write its state file cannot take; the
    // file's reason is the answer, not the transmitter's error reply.
    if (const QString stateError = context.stateFileError();
        !status.ok() && status.code != ExitCode::NotRecorded && !stateError.isEmpty())
        return failure(ExitCode::InvalidFile, stateError);
    if (!status.ok())
        return status;
    context.console.out(
        Texts::tr("Konfiguration geschrieben und zurückgelesen: alle Einstellungen stimmen überein."));
    return {};
}

} // namespace cli
