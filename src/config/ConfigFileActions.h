#pragma once
// Saving the settings into a ".vek" file and opening one, apart from any window.
// The window's file menu and the command-line tool both go through here, so a
// file ends in the same settings wherever it is opened, and a file saved by
// either is the same file.
#include "ConfigFileFormat.h"
#include "ConfigFileIo.h"

#include <QString>

namespace config {

class EditingRules;
class Settings;
class SettingsEvents;

// The name with ".vek" appended unless its extension is ".vek" in any letter
// case: files from Windows and FAT sticks often have upper-case names, and
// "ANLAGE.VEK" is saved as itself, not as "ANLAGE.VEK.vek".
QString withVekExtension(const QString& name);

// Why a file could not be read or written, for the user.
QString fileProblemText(const FileResult& result, const QString& name);

struct SaveResult {
    QString fileName; // the name written to, extension included
    QString error;    // for the user; empty on success
    bool ok() const { return error.isEmpty(); }
};

// Writes the settings into the file named `name` (extension as withVekExtension
// gives it), merging into a file that is there: its other sections, keys and
// comments stay. A file this program could not read back is never overwritten,
// and a failed write leaves the old file as it was.
SaveResult saveConfigFile(const QString& name, const Settings& settings, const QString& programVersion);

enum class LoadProblem {
    None,
    Unreadable,  // missing, not a file, refused by the system, too large, not text
    OtherDevice, // written for another device type
};

struct LoadedConfigFile {
    LoadProblem problem = LoadProblem::None;
    QString message;        // why the file was refused; empty when accepted
    QString versionWarning; // the file comes from another program version: said, then loaded all the same
    FileValues values;
    IniDocument document; // as read, for telling what the settings did not take as written
    bool ok() const { return problem == LoadProblem::None; }
};

// Reads a file and checks that it was written for this device. Nothing is
// applied; an accepted file goes to applyConfigFile().
LoadedConfigFile loadConfigFile(const QString& path, const QString& programVersion);

// Puts an accepted file's values into the settings and ends with the refresh the
// window runs after opening a file, so the settings end as the file's values
// adjusted by the editing rules.
void applyConfigFile(const FileValues& values, Settings& settings, EditingRules& rules,
                     SettingsEvents& events);

// Applies an accepted file as above and tells what the settings did not take as
// the file writes it: one line per change and per choice left without a
// selection (empty when the file came through as written), and the message
// for the user.
struct AppliedConfigFile {
    QStringList changeLines;
    QString report;
};
AppliedConfigFile applyConfigFile(const LoadedConfigFile& file, Settings& settings, EditingRules& rules,
                                  SettingsEvents& events);

} // namespace config
