#pragma once
// Two configurations side by side, setting by setting, as the transmitter stores
// them. A setting differs exactly when the bytes the transmitter keeps for it
// differ: a tenth that is never sent is no difference, and "no difference at all"
// means the same configuration CRC on both sides.
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "protocol/ConfigFrame.h"
#include "protocol/SettingsFrame.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace protocol {

// One configuration to compare: the transmitter's (a decoded read reply) or the
// window's (its settings, which may hold a delay text the transmitter cannot keep).
class ConfigSnapshot {
public:
    static ConfigSnapshot fromFields(const ConfigFields& fields);
    static ConfigSnapshot fromSettings(const config::Settings& settings, const config::EditingRules& rules);

    // The bytes the transmitter keeps; a delay text that is no byte stands as 0.
    const ConfigFields& fields() const { return m_fields; }

    // The transmitter would keep both alike: every setting is the same.
    bool sameAs(const ConfigSnapshot& other) const;

    // What the window holds beyond the bytes; absent for the transmitter's.
    struct Shown {
        std::array<double, 4> points{};  // output 1 lower, upper, output 2 lower, upper, as stored
        std::array<QString, 4> delays{}; // output 1 on, off, output 2 on, off
        DelayFlags delayIsByte{};
    };
    const std::optional<Shown>& shown() const { return m_shown; }

private:
    ConfigFields m_fields;
    std::optional<Shown> m_shown;
};

struct ComparisonRow {
    QString caption; // as the window labels the setting, "Optokoppler 1 – bis:"
    QString first;   // the window's value as the window shows it, with its unit
    QString second;  // the other configuration's value, likewise
    bool differs = false;
    bool operator==(const ComparisonRow&) const = default;
};

// One row per setting, in the order of the window's pages. Rows for flag bits
// the program does not know, and for a full scale that does not follow from the
// range, appear only when a side holds such a thing. Texts are in the current
// language.
QList<ComparisonRow> compareConfigurations(const ConfigSnapshot& first, const ConfigSnapshot& second);

int differenceCount(const QList<ComparisonRow>& rows);

} // namespace protocol
