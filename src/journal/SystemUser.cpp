/*
 * Reads the user's login name from the environment: USERNAME on Windows, elsewhere USER, then
 * LOGNAME when USER is unset or empty.
 */
#include "journal/SystemUser.h"

#include <QtGlobal>

namespace journal {

QString systemUserName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERNAME");
#else
    QString name = qEnvironmentVariable("USER");
    return name.isEmpty() ? qEnvironmentVariable("LOGNAME") : name;
#endif
}

} // namespace journal
