#pragma once
// Where the program keeps its per-user preferences: organisation "VEK",
// application "KSD-Devo" in the platform's native store (on Windows the registry
// key HKEY_CURRENT_USER\Software\VEK\KSD-Devo, elsewhere the user's
// configuration file).
#include <QSettings>
#include <QString>

namespace prefs {

QSettings openStore();

// From now on the store is this INI file instead, on every platform. Tests and
// benchmarks call it first thing, so that they never read or write the
// technician's real preferences (QSettings::setPath cannot redirect the registry).
void redirectStore(const QString& iniFile);

} // namespace prefs
