#pragma once
// The settings with their editing rules and reactions, wired and started as the
// main window starts them. A program without the window (the command-line tool)
// takes one of these, so that a file opened or a configuration read from the
// transmitter ends in exactly the settings the window would show.
#include "EditingRules.h"
#include "Settings.h"
#include "SettingsEvents.h"

namespace config {

class SettingsSession {
public:
    // The hooks are those of the window; none are needed for the settings to
    // come out right.
    explicit SettingsSession(SettingsHooks hooks = {});

    Settings settings;
    EditingRules rules{settings};
    SettingsEvents events;
};

} // namespace config
