/*
 * Picks the folder a file dialog opens in by testing candidates on disk in order of preference,
 * and finds a free file name by probing numbered variants.
 */
#include "FileDialogStart.h"

#include <QDir>
#include <QFileInfo>

namespace filedialogstart {

QString startFolder(const QString& lastUsed, const QString& preferred, const QString& home)
{
    for (const QString& folder : {lastUsed, preferred})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    // The last resort is returned without a check on disk.
    return home;
}

QString startFolder(const QString& lastUsed, QStandardPaths::StandardLocation preferred)
{
    return startFolder(lastUsed, QStandardPaths::writableLocation(preferred), QDir::homePath());
}

QString unusedFileName(const QString& folder, const QString& baseName, const QString& suffix)
{
    const QDir dir(folder);
    QString name = dir.filePath(baseName + QLatin1Char('.') + suffix);
    // With "log.csv" and "log_2.csv" present the result is "log_3.csv".
    for (int n = 2; QFileInfo::exists(name) && n < 10000; ++n)
        name = dir.filePath(baseName + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') + suffix);
    return name;
}

} // namespace filedialogstart
