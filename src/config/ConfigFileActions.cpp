/*
 * Saves settings to a configuration file and loads them back, with messages for the user. Saving
 * reads the existing file, merges the new values into it and writes the result. Loading has two
 * steps: loadConfigFile() reads and checks without touching any settings, and applyConfigFile()
 * then puts the values into the settings and refreshes the panel. Between the two the caller must
 * look at the problem and the version warning, because applying checks neither.
 */
#include "ConfigFileActions.h"

#include "FileChanges.h"
#include "Selections.h"
#include "SettingsEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace config {

QString withVekExtension(const QString& name)
{
    // Only the last part of the path counts, so a dot in a folder name does not matter. "a.VEK"
    // stays as it is, "a.ini" becomes "a.ini.vek".
    const QString file = QFileInfo(name).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && file.mid(dot).compare(QLatin1String(".vek"), Qt::CaseInsensitive) == 0)
        return name;
    return name + QStringLiteral(".vek");
}

QString fileProblemText(const FileResult& result, const QString& name)
{
    const QString shown = QDir::toNativeSeparators(name);
    switch (result.problem) {
    case FileProblem::None:
        break;
    case FileProblem::Missing:
        return QCoreApplication::translate("ConfigFile", "Die Datei „%1“ gibt es nicht.").arg(shown);
    case FileProblem::NotAFile:
        return QCoreApplication::translate("ConfigFile", "„%1“ ist keine Datei.").arg(shown);
    case FileProblem::Unreadable:
        // Both texts go into one arg() call, so a "%2" in the file name is not taken for the place
        // of the system's reason.
        return QCoreApplication::translate("ConfigFile", "Die Datei „%1“ kann nicht gelesen werden:\n%2")
            .arg(shown, result.systemError);
    case FileProblem::TooLarge:
        return QCoreApplication::translate(
                   "ConfigFile", "Die Datei „%1“ ist größer als 1 MiB und damit keine Konfigurationsdatei.")
            .arg(shown);
    case FileProblem::NotText:
        return QCoreApplication::translate(
                   "ConfigFile",
                   "Die Datei „%1“ enthält keinen Text und ist damit keine Konfigurationsdatei.")
            .arg(shown);
    case FileProblem::WriteFailed:
        return QCoreApplication::translate("ConfigFile",
                                           "Die Konfiguration konnte nicht in „%1“ gespeichert werden:\n%2")
            .arg(shown, result.systemError);
    }
    return {};
}

SaveResult saveConfigFile(const QString& name, const Settings& settings, const QString& programVersion)
{
    SaveResult result;
    result.fileName = withVekExtension(name);
    // Writing merges into the file that is there, so it is read first.
    IniDocument document;
    const FileResult read = readIniFile(result.fileName, &document);
    // A missing file is no obstacle, since saving creates it. Any other read problem stops the
    // save, because writing a document that was not read properly could lose what the file holds.
    if (!read.ok() && read.problem != FileProblem::Missing) {
        result.error =
            fileProblemText(read, result.fileName) + QLatin1Char('\n') +
            QCoreApplication::translate("ConfigFile", "Die Konfiguration wurde nicht gespeichert.");
        return result;
    }
    writeFileValues(document, fileValuesFrom(settings, programVersion));
    const FileResult written = writeIniFile(result.fileName, document);
    if (!written.ok())
        result.error = fileProblemText(written, result.fileName);
    return result;
}

LoadedConfigFile loadConfigFile(const QString& path, const QString& programVersion)
{
    LoadedConfigFile loaded;
    IniDocument document;
    const FileResult read = readIniFile(path, &document);
    if (!read.ok()) {
        loaded.problem = LoadProblem::Unreadable;
        loaded.message = fileProblemText(read, path);
        return loaded;
    }
    // A file without a single line names no device; say what is wrong with it.
    if (document.serialize().trimmed().isEmpty()) {
        loaded.problem = LoadProblem::Unreadable;
        loaded.message = QCoreApplication::translate(
                             "ConfigFile", "Die Datei „%1“ ist leer und damit keine Konfigurationsdatei.")
                             .arg(QDir::toNativeSeparators(path));
        return loaded;
    }
    loaded.values = readFileValues(document);
    // Values and document are filled in before the device check, so they are also there when the
    // result is OtherDevice; it is problem that tells the caller not to apply them.
    loaded.document = document;
    const QString type = loaded.values[FileKey::Type].toString();
    if (type != deviceTypeName()) {
        loaded.problem = LoadProblem::OtherDevice;
        loaded.message = QCoreApplication::translate("ConfigFile", "Nicht unterstütztes Gerät ") + type;
        return loaded;
    }
    const QString fileVersion = loaded.values[FileKey::ProgramVersion].toString();
    // A different version is only a warning: problem is left alone and the values are still
    // returned.
    if (fileVersion != programVersion)
        loaded.versionWarning =
            QStringList{
                QCoreApplication::translate(
                    "ConfigFile", "Die Version der Konfig stimmt nicht mit der des Programms überein"),
                QCoreApplication::translate("ConfigFile", "Version der Konfig") + QStringLiteral(": ") +
                    fileVersion,
                QCoreApplication::translate("ConfigFile", "Version des Programms") + QStringLiteral(": ") +
                    programVersion,
                QCoreApplication::translate("ConfigFile",
                                            "Die Konfig wird geladen, es können jedoch fehler entstehen")}
                .join(QLatin1Char('\n'));
    return loaded;
}

void applyConfigFile(const FileValues& values, Settings& settings, EditingRules& rules,
                     SettingsEvents& events)
{
    // The settings change first, so that the panel is updated after the new values are in.
    applyFileValues(values, settings, rules);
    events.updatePanel(QStringLiteral("ffnen1Click"));
}

AppliedConfigFile applyConfigFile(const LoadedConfigFile& file, Settings& settings, EditingRules& rules,
                                  SettingsEvents& events)
{
    applyConfigFile(file.values, settings, rules, events);
    // Both lists describe the settings as they are after applying, so these calls must follow it.
    // The changes are taken against the file's document, not against the settings held before
    // loading.
    const QList<FileChange> changes = fileChanges(file.document, settings);
    const QStringList unselected = choicesWithoutSelection(settings);
    AppliedConfigFile applied;
    applied.changeLines = fileChangeLines(changes);
    for (const QString& choice : unselected)
        applied.changeLines << QCoreApplication::translate("ConfigFile", "%1: nichts ausgewählt").arg(choice);
    // Built last, so that the report also gets the lines for choices without a selection added
    // above.
    applied.report = fileChangeReport(applied.changeLines);
    return applied;
}

} // namespace config
