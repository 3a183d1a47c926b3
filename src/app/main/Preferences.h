#pragma once
// The two per-user preferences: the chosen language position and the internal
// mode that service staff set by hand.
#include "common/PreferenceStore.h"

#include <QSettings>
#include <QString>

namespace prefs {

// "intern" values that open the service view or only the report designer button.
constexpr int ServiceModeCode = 1;
constexpr int ReportSetupCode = 2;

struct Preferences {
    int languageIndex = 0; // "lang"
    int internMode = 0;    // "intern"
};

// Missing values, and values stored as anything but a whole number, count as absent.
Preferences read();

// Stores "lang"; "intern" is never written. False when the store failed.
bool storeLanguageIndex(int index);

} // namespace prefs
