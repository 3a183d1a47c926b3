#pragma once
// Runs a test or benchmark program headless and keeps the user's real
// preferences out of reach: every QSettings of the run lives in `settingsDir`.
#include <QSettings>
#include <QStandardPaths>
#include <QString>

inline void useHeadlessEnvironment(const QString& settingsDir)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
}
