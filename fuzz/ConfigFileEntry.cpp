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

#include <QByteArray>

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

} // namespace

QString configFile(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    config::IniDocument document = config::IniDocument::parse(bytes);
    // The program opens only what looks like text and saves only into such a file.
    if (!config::looksLikeText(bytes))
        return {};

    Window opened;
    const config::FileValues read = config::readFileValues(document);
    if (read[config::FileKey::Type].toString() == config::deviceTypeName()) {
        config::applyConfigFile(read, opened.settings, opened.rules, opened.events);
        if (QString problem = outsideDomain(opened.settings); !problem.isEmpty())
            return QStringLiteral("opened: ") + problem;
    }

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
