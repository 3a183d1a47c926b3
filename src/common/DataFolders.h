#pragma once
// Where the program finds the data that comes with it: the language catalogues
// and flags ("languages") and the report templates ("reports").
//
// A program run from its build folder or unpacked on Windows has them beside the
// program file. An installed program on Linux has them in the shared data folder
// of its prefix: /usr/bin/ksd-devo finds /usr/share/ksd-devo/languages.
#include <QString>
#include <QStringList>

namespace datafolders {

// The folders in which the data folder `name` is looked for, in order, for a
// program that lies in `programDir`: beside the program, then (not on Windows)
// ../share/ksd-devo/ relative to it. Without trailing separators.
QStringList candidateFolders(const QString& programDir, const QString& name);

// The first candidate that is a folder; the one beside the program when none
// is, so that a message about a missing folder names the usual place.
QString findDataFolder(const QString& programDir, const QString& name);

// findDataFolder() for the running program. Callers treat a missing folder as empty.
QString programDataFolder(const QString& name);

} // namespace datafolders
