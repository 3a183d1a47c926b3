#include "common/PreferenceStore.h"

namespace prefs {

namespace {

QString& redirectedFile()
{
    static QString file;
    return file;
}

} // namespace

QSettings openStore()
{
    if (!redirectedFile().isEmpty())
        return QSettings(redirectedFile(), QSettings::IniFormat);
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VEK"),
                     QStringLiteral("KSD-Devo"));
}

void redirectStore(const QString& iniFile)
{
    redirectedFile() = iniFile;
}

} // namespace prefs
