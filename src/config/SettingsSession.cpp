#include "SettingsSession.h"

namespace config {

SettingsSession::SettingsSession(SettingsHooks hooks) : events(settings, rules, std::move(hooks))
{
    // As at the end of the window's start-up.
    rules.updateRange();
    events.updatePanel(QStringLiteral("FormCreate"));
}

} // namespace config
