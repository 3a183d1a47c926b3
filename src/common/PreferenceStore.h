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
// With QSettings::NativeFormat on Windows, `path` is a registry key of its own
// ("HKEY_CURRENT_USER\\Software\\...") instead, for the tests of the registry.
void redirectStore(const QString& path, QSettings::Format format = QSettings::IniFormat);

// Whether `store` keeps a type with each value, as the Windows registry does
// (REG_DWORD, REG_SZ, ...); text-based stores keep every value as text.
bool keepsValueTypes(const QSettings& store);

} // namespace prefs
