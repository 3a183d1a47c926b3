#include "common/DataFolders.h"

#include <QCoreApplication>
#include <QDir>

namespace datafolders {

QString programDataFolder(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace datafolders
