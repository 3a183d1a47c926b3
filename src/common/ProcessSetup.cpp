/*
 * Puts one default into the process environment on MinGW builds for Windows; elsewhere the call
 * does nothing.
 */
#include "common/ProcessSetup.h"

#include <QByteArray>
#include <QtGlobal>

namespace processsetup {

void applyPlatformSettings()
{
#if defined(Q_OS_WIN) && defined(Q_CC_MINGW)
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", QByteArrayLiteral("0"));
#endif
}

} // namespace processsetup
