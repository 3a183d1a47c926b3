// ksdctl write DATEI.vek: writes the configuration the window would send after
// opening the file, waits for the acknowledgement, reads it back and compares.
#include "Command.h"
#include "ConfigurationSteps.h"
#include "DeviceLink.h"
#include "Texts.h"
#include "Transfer.h"
#include "common/NumberFormat.h"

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

} // namespace

Status runWrite(CommandContext& context)
{
    protocol::ConfigFrameResult frame;
    Status status = writeRequestOfFile(context.invocation.arguments.first(), context.console,
                                       context.invocation.acceptChanges, &frame);
    if (!status.ok())
        return status;

    const std::unique_ptr<DeviceLink> link = context.connect(&status);
    if (!link)
        return status;
    status = writeConfiguration(*link, frame.sendBuffer);
    // The virtual transmitter refuses a write its state file cannot take; the
    // file's reason is the answer, not the transmitter's error reply.
    if (const QString stateError = context.stateFileError(); !status.ok() && !stateError.isEmpty())
        return failure(ExitCode::InvalidFile, stateError);
    if (!status.ok())
        return inStep(status, Texts::tr("Schreiben"));
    protocol::TUsbReport reply;
    status = readConfiguration(*link, &reply);
    if (!status.ok())
        return inStep(status, Texts::tr("Zurücklesen"));

    const protocol::ConfigFields readBack = protocol::decodeConfigReply(reply);
    if (readBack != frame.fields)
        return failure(ExitCode::VerifyMismatch,
                       Texts::tr("Die zurückgelesene Konfiguration weicht von der geschriebenen ab:") +
                           QLatin1Char('\n') + differences(frame.fields, readBack).join(QLatin1Char('\n')));
    context.console.out(
        Texts::tr("Konfiguration geschrieben und zurückgelesen: alle Einstellungen stimmen überein."));
    return {};
}

} // namespace cli
