#pragma once
// The settings with their rules and reactions wired as the window wires them,
// recording what the hooks were asked to do.
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "config/SettingsEvents.h"

#include <QStringList>

struct ConfigFixture {
    config::Settings settings;
    config::EditingRules rules{settings};
    QStringList log;
    QStringList panelLog;
    int stopCount = 0;
    int drawCount = 0;
    config::SettingsEvents events{settings, rules,
                                  config::SettingsHooks{
                                      [this] { ++stopCount; },
                                      [this](const QString& line) { log << line; },
                                      [this](const QString& line) { panelLog << line; },
                                      [this] { ++drawCount; },
                                  }};

    ConfigFixture()
    {
        rules.setLogSink([this](const QString& line) { log << line; });
        // As at the end of the window's creation.
        rules.updateRange();
        events.updatePanel(QStringLiteral("FormCreate"));
        log.clear();
        panelLog.clear();
        stopCount = 0;
        drawCount = 0;
    }

    // The user picks an item of a list.
    void pick(config::SettingId list, int index)
    {
        events.listClicked(list);
        settings.setIndex(list, index);
        events.listChanged(list);
    }

    double number(config::SettingId id) const { return settings.number(id); }
};
