#include "ScratchSettings.h"

#include "ConfigFileActions.h"

namespace config {

ScratchSettings::ScratchSettings(const Settings& from)
{
    // Copied before anything reacts to changes, so the copy arrives unaltered.
    for (const SettingInfo& info : allSettings())
        m_settings.setValue(info.id, from.value(info.id));
    m_rules.updateRange();
    m_events = std::make_unique<SettingsEvents>(m_settings, m_rules, SettingsHooks{});
}

ScratchSettings::~ScratchSettings() = default;

void ScratchSettings::applyAsOpened(const FileValues& values)
{
    applyConfigFile(values, m_settings, m_rules, *m_events);
}

} // namespace config
