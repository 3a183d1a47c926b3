#pragma once
// The settings as the window shows them, as rows of caption and value: the
// table of "ksdctl read" and the comparison of "ksdctl write".
#include "config/EditingRules.h"
#include "config/Settings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cli {

struct SettingRow {
    QString section; // the window's page: "Einstellungen", "Optokoppler 1", ...
    QString caption;
    QString value; // with its unit
    bool operator==(const SettingRow&) const = default;
};

enum class RowSelection {
    Shown, // what the window shows: an output's switch points or its pulse settings
    All,   // every setting, shown or not
};

QList<SettingRow> settingRows(const config::Settings& settings, const config::EditingRules& rules,
                              RowSelection selection);

// The rows under their section headings, values aligned.
QStringList tableLines(const QList<SettingRow>& rows);

// One line per setting whose value differs, with both values. Both lists must
// come from settingRows() with the same selection.
QStringList differenceLines(const QList<SettingRow>& expected, const QList<SettingRow>& actual);

} // namespace cli
