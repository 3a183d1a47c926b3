/*
 * Builds the paths where a data folder may lie and settles on the first that exists, looking at
 * the file system anew on each call.
 */
#include "common/DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace datafolders {

QStringList candidateFolders(const QString& programDir, const QString& name)
{
    const QDir dir(programDir);
    QStringList folders{QDir::cleanPath(dir.filePath(name))};
#ifndef Q_OS_WIN
    folders << QDir::cleanPath(dir.filePath(QStringLiteral("../share/ksd-devo/") + name));
#endif
    return folders;
}

QString findDataFolder(const QString& programDir, const QString& name)
{
    const QStringList folders = candidateFolders(programDir, name);
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir())
            return folder;
    // first() needs a list that is not empty; candidateFolders() ensures it by starting with the
    // path beside the program.
    return folders.first();
}

QString programDataFolder(const QString& name)
{
    return findDataFolder(QCoreApplication::applicationDirPath(), name);
}

} // namespace datafolders
