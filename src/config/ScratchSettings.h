#pragma once
// Settings apart from the window's, with their own rules and reactions, to find
// out what a configuration would turn into without touching the window.
#include "ConfigFileFormat.h"
#include "EditingRules.h"
#include "Settings.h"
#include "SettingsEvents.h"

#include <memory>

namespace config {

class ScratchSettings {
public:
    // Starts as a copy of `from`, with the range values its range gives.
    explicit ScratchSettings(const Settings& from);
    ~ScratchSettings();
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

    Settings& settings() { return m_settings; }
    EditingRules& rules() { return m_rules; }

    // Takes a file's values as opening the file in the window takes them: the
    // writes through the editing rules, then the refresh that ends opening. What
    // the file does not hold (the measuring kind) stays as it was.
    void applyAsOpened(const FileValues& values);

private:
    Settings m_settings;
    EditingRules m_rules{m_settings};
    std::unique_ptr<SettingsEvents> m_events;
};

} // namespace config
