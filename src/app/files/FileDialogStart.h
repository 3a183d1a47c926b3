#pragma once
// Where a save or open dialog starts, and the name a save dialog proposes: the
// folder last used while it still exists, else the documents folder (or another
// standard folder) when there is one, else the home folder; and always a real
// file name there, never the name of a folder.
#include <QStandardPaths>
#include <QString>

namespace filedialogstart {

// The first of the three folders that exists.
QString startFolder(const QString& lastUsed, const QString& preferred, const QString& home);
// The same with the user's standard folder and home folder.
QString startFolder(const QString& lastUsed,
                    QStandardPaths::StandardLocation preferred = QStandardPaths::DocumentsLocation);

// "baseName.suffix" in `folder`, or "baseName_2.suffix" and so on when a file of
// that name is there already, so that confirming the proposal never replaces
// another file.
QString unusedFileName(const QString& folder, const QString& baseName, const QString& suffix);

} // namespace filedialogstart
