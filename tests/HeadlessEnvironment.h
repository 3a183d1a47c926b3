#pragma once
// Runs a test or benchmark program headless and keeps the user's real
// preferences out of reach: the program's preference store and every other
// QSettings of the run live in `settingsDir`, on every platform.
#include "common/PreferenceStore.h"
#include "common/ProcessSetup.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

inline void useHeadlessEnvironment(const QString& settingsDir)
{
    processsetup::applyPlatformSettings();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    prefs::redirectStore(QDir(settingsDir).filePath(QStringLiteral("KSD-Devo.ini")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
}
