#include "FuzzEntries.h"
#include "SettingsDomain.h"
#include "common/ProgramVersion.h"
#include "config/ConfigFileActions.h"
#include "config/ConfigFileFormat.h"
#include "config/ConfigFileIo.h"
#include "config/EditingRules.h"
#include "config/IniDocument.h"
#include "config/Settings.h"
#include "config/SettingsEvents.h"
#include "protocol/SettingsFrame.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace fuzzing {

namespace {

struct Window {
    config::Settings settings;
    config::EditingRules rules{settings};
    config::SettingsEvents events{settings, rules, config::SettingsHooks{}};

    Window() { events.updatePanel(QStringLiteral("FormCreate")); }
};

// Each key's value as it would stand in a file.
QStringList encoded(const config::FileValues& values)
{
    QStringList texts;
    for (const config::FileKeyInfo& info : config::fileKeys())
        texts << config::encodeValue(info.encoding, values[info.key]);
    return texts;
}

// The settings a file holds, as they would be written.
QStringList storedSettings(const config::Settings& settings)
{
    return encoded(config::fileValuesFrom(settings, QString()));
}

// "Öffnen": the bytes as a file, read and applied by the same steps.
QString openAndWrite(const QByteArray& bytes, Window& opened)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fuzz.vek"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QStringLiteral("cannot write the input file: ") + file.errorString();
    file.close();
    const config::LoadedConfigFile loaded = config::loadConfigFile(path, ProgramVersion());
    if (!loaded.ok())
        return {};
    const config::AppliedConfigFile applied =
        config::applyConfigFile(loaded, opened.settings, opened.rules, opened.events);
    if (QString problem = outsideDomain(opened.settings); !problem.isEmpty())
        return QStringLiteral("opened: ") + problem;
    if (!applied.changeLines.isEmpty() && applied.report.isEmpty())
        return QStringLiteral("changes without a message");

    // "Schreiben": what the frame builder lets out must be a frame the
    // transmitter can keep, every byte of it.
    const protocol::ConfigFrameResult frame = protocol::BuildConfigFrame(opened.settings, opened.rules, {});
    if (frame.ok()) {
        if (QString problem = frameOutsideDomain(frame.sendBuffer); !problem.isEmpty())
            return QStringLiteral("frame: ") + problem;
    } else if (frame.error.isEmpty() || !frame.sendBuffer.isEmpty()) {
        return QStringLiteral("a refused frame without a reason, or with bytes");
    }
    return {};
}

} // namespace

QString configFile(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    config::IniDocument document = config::IniDocument::parse(bytes);
    // The program opens only what looks like text and saves only into such a file.
    if (!config::looksLikeText(bytes))
        return {};

    Window opened;
    if (QString problem = openAndWrite(bytes, opened); !problem.isEmpty())
        return problem;

    // "Speichern" into the same file.
    const config::FileValues written = config::fileValuesFrom(opened.settings, ProgramVersion());
    config::writeFileValues(document, written);
    const QByteArray saved = document.serialize();
    if (!config::looksLikeText(saved))
        return QStringLiteral("the saved file does not read as text");
    config::IniDocument reread = config::IniDocument::parse(saved);
    if (encoded(config::readFileValues(reread)) != encoded(written))
        return QStringLiteral("the saved file reads back other values");
    config::writeFileValues(reread, written);
    if (reread.serialize() != saved)
        return QStringLiteral("saving the same settings again changed the file");

    // Opening the saved file gives back the settings that were saved.
    Window reopened;
    config::applyConfigFile(config::readFileValues(config::IniDocument::parse(saved)), reopened.settings,
                            reopened.rules, reopened.events);
    if (storedSettings(reopened.settings) != storedSettings(opened.settings))
        return QStringLiteral("reopening the saved file gives other settings");
    return {};
}

} // namespace fuzzing
