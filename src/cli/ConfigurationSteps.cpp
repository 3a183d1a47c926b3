/*
 * Turns a configuration file into a write request, and configuration values into setting rows or
 * hex text. A SettingsSession carries the state between the steps: opening a file fills its
 * settings, rules and events, and the write request is then built from the same session. Trouble
 * travels as a Status, so a refused file stops before the request is built.
 */
#include "ConfigurationSteps.h"

#include "Texts.h"
#include "common/HexDump.h"
#include "common/ProgramVersion.h"
#include "config/ConfigFileActions.h"
#include "protocol/ReplyChecks.h"

namespace cli {

Status openConfigFile(const QString& path, config::SettingsSession& session, Console& console,
                      bool acceptChanges)
{
    const config::LoadedConfigFile file = config::loadConfigFile(path, ProgramVersion());
    if (!file.ok())
        return failure(ExitCode::InvalidFile, file.message);
    // The text may span several lines; indenting those after the first by two spaces keeps them
    // visibly part of one warning. Loading goes on afterwards.
    if (!file.versionWarning.isEmpty())
        console.error(
            Texts::tr("Warnung: %1")
                .arg(QString(file.versionWarning).replace(QLatin1Char('\n'), QStringLiteral("\n  "))));
    // The file is applied before it is judged, so the session may already be altered when the file
    // is refused below.
    const config::AppliedConfigFile applied =
        config::applyConfigFile(file, session.settings, session.rules, session.events);
    if (applied.changeLines.isEmpty())
        return {};
    console.error(Texts::tr("Nicht wie in der Datei übernommen:"));
    for (const QString& line : applied.changeLines)
        console.error(QStringLiteral("  ") + line);
    if (acceptChanges)
        return {};
    return failure(ExitCode::InvalidFile,
                   Texts::tr("Die Datei wird nicht verwendet, weil Einstellungen nicht so übernommen "
                             "würden, wie sie in ihr stehen; --accept-changes verwendet sie trotzdem."));
}

Status buildWriteRequest(const config::SettingsSession& session, protocol::ConfigFrameResult* frame)
{
    *frame = protocol::BuildConfigFrame(session.settings, session.rules, {});
    if (!frame->ok())
        return failure(ExitCode::InvalidFile, frame->error);
    return {};
}

Status writeRequestOfFile(const QString& path, Console& console, bool acceptChanges,
                          protocol::ConfigFrameResult* frame)
{
    config::SettingsSession session;
    const Status status = openConfigFile(path, session, console, acceptChanges);
    if (!status.ok())
        return status;
    return buildWriteRequest(session, frame);
}

QList<SettingRow> rowsOfConfiguration(const protocol::ConfigFields& fields)
{
    // The values take the path of a real read: packed into a reply built here, sealed once the
    // data is in place, then decoded by applyReadReply into a fresh session.
    protocol::TUsbReport reply =
        protocol::replyHeader(protocol::ConfigReplyLength, protocol::letter::ConfigRead);
    protocol::putConfigData(reply, protocol::ReplyDataOffset, fields);
    protocol::sealConfigReply(reply);
    config::SettingsSession session;
    protocol::applyReadReply(reply, session.settings, session.rules, {});
    return settingRows(session.settings, session.rules, RowSelection::All);
}

QString configurationHex(const protocol::ConfigFields& fields)
{
    protocol::TUsbReport report;
    protocol::putConfigData(report, protocol::WriteDataOffset, fields);
    // The slice takes its first and last index, both included, hence the - 1: an offset of 2 and a
    // size of 10 would give 2 to 11.
    return hexdump::spacedHex(report.slice(protocol::WriteDataOffset,
                                           protocol::WriteDataOffset + protocol::ConfigDataSize - 1))
        .trimmed();
}

} // namespace cli
