// ksdctl read [-o DATEI.vek]: the transmitter's configuration as the window shows
// it after "Lesen", as a table or saved as "Speichern unter" saves it.
#include "Command.h"
#include "DeviceLink.h"
#include "SettingsTable.h"
#include "Texts.h"
#include "Transfer.h"
#include "common/ProgramVersion.h"
#include "config/ConfigFileActions.h"
#include "config/SettingsSession.h"
#include "protocol/SettingsFrame.h"

#include <QDir>

namespace cli {

Status runRead(CommandContext& context)
{
    Status status;
    const std::unique_ptr<DeviceLink> link = context.connect(&status);
    if (!link)
        return status;
    protocol::TUsbReport reply;
    status = readConfiguration(*link, &reply);
    if (!status.ok())
        return status;

    config::SettingsSession session;
    protocol::applyReadReply(reply, session.settings, session.rules, {});

    const QString output = context.invocation.outputFile;
    if (output.isEmpty()) {
        for (const QString& line :
             tableLines(settingRows(session.settings, session.rules, RowSelection::Shown)))
            context.console.out(line);
        return {};
    }
    const config::SaveResult saved = config::saveConfigFile(output, session.settings, ProgramVersion());
    if (!saved.ok())
        return failure(ExitCode::Failed, saved.error);
    context.console.out(
        Texts::tr("Konfiguration gespeichert in „%1“.").arg(QDir::toNativeSeparators(saved.fileName)));
    return {};
}

} // namespace cli
