#pragma once
// What opening a ".vek" file did not take over as the file wrote it: keys that
// are missing, values that cannot be read, values the editing rules clamped or
// replaced, and keys written more than once. The file is applied by its reading
// rules all the same; this is what the user is told about it afterwards.
#include "ConfigFileFormat.h"
#include "IniDocument.h"
#include "Settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace config {

struct FileChange {
    enum class Kind {
        Missing,    // the key is not in the file; its default was taken
        Unreadable, // the value cannot be read by its encoding; the default was taken
        Adjusted,   // read, but the settings ended with another value
        Duplicated, // the key stands more than once; the first value counts
    };
    FileKey key;
    Kind kind;
    QString fileText;       // the value as the file writes it (the first one); empty when missing
    QStringList laterTexts; // Duplicated: the values of the later lines, which are ignored
    QString takenText;      // the value the settings hold, as it would be written
};

// The changes, in the order of the file's keys, between the file's `document`
// and the settings after the file was applied (and the window refreshed).
QList<FileChange> fileChanges(const IniDocument& document, const Settings& after);

// One line per change, for the log and the message ("[RELAIS1] von: …").
QStringList fileChangeLines(const QList<FileChange>& changes);

// The one message for the user that holds the lines of the changes (and of
// anything else the caller adds); empty when there is nothing to say.
QString fileChangeReport(const QStringList& lines);

} // namespace config
