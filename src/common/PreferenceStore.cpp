/*
 * Opens the preferences either in the native per-user store or at the path set by redirectStore(),
 * which later openStore() calls then use; a QSettings opened before keeps its old place.
 */
#include "common/PreferenceStore.h"

namespace prefs {

namespace {

struct Redirection {
    QString path;
    QSettings::Format format = QSettings::IniFormat;
};

Redirection& redirection()
{
    static Redirection redirected;
    return redirected;
}

} // namespace

QSettings openStore()
{
    const Redirection& redirected = redirection();
    // QSettings can be neither copied nor moved, so each return builds it directly in the caller's
    // object.
    if (!redirected.path.isEmpty())
        return QSettings(redirected.path, redirected.format);
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VEK"),
                     QStringLiteral("KSD-Devo"));
}

void redirectStore(const QString& path, QSettings::Format format)
{
    redirection() = {path, format};
}

bool keepsValueTypes(const QSettings& store)
{
#ifdef Q_OS_WIN
    return store.format() == QSettings::NativeFormat;
#else
    Q_UNUSED(store)
    return false;
#endif
}

} // namespace prefs
