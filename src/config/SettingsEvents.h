#pragma once
// What happens when a setting is edited: the table of reactions per control,
// from stopping live polling to the refresh that ends most edits. Program writes
// of spin edits, text edits, check boxes and radio buttons react exactly like user
// edits; a list reacts only when the user picks an item.
#include "EditingRules.h"
#include "Settings.h"

#include <QObject>
#include <functional>

namespace config {

struct SettingsHooks {
    std::function<void()> stopAutoGet;            // ends live polling
    std::function<void(const QString&)> log;      // one line into the diagnostic log
    std::function<void(const QString&)> panelLog; // one line into the log window, if it exists
    std::function<void()> drawRangePanels;        // redraws both range panels
};

class SettingsEvents : public QObject {
    Q_OBJECT
public:
    SettingsEvents(Settings& settings, EditingRules& rules, SettingsHooks hooks, QObject* parent = nullptr);

    // The user picked another item of a list (its index is already in the settings).
    void listChanged(SettingId list);
    // The user clicked into a list.
    void listClicked(SettingId list);
    // A control lost the input focus.
    void controlExited(SettingId control);
    // The settings page control lost the input focus.
    void pageControlExited();

    // The refresh every settings change ends with: logs the caller, runs the
    // rules and redraws the panels.
    void updatePanel(const QString& caller);

    // From now on, note whether an output's source or function changes; the
    // start timer keeps such a choice instead of putting back the defaults.
    void beginTrackingOutputChoices();
    bool outputChoiceMade() const { return m_outputChoiceMade; }

private:
    void settingChanged(SettingId id);
    void react(SettingId id, bool stop, const char* caller);
    void stopAutoGet();

    Settings& m_settings;
    EditingRules& m_rules;
    SettingsHooks m_hooks;
    int m_depth = 0;
    bool m_trackingOutputChoices = false;
    bool m_outputChoiceMade = false;
};

} // namespace config
