#pragma once
// The values a report template can ask for, by variable name, as the main
// window shows them at the moment of asking.
#include "config/EditingRules.h"
#include "config/Settings.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace report {

// What the variables read besides the settings: both are asked afresh for
// every value, so a report shows the state of the moment it is prepared.
struct ReportVariableSources {
    std::function<QString()> configFileName;
    std::function<QString()> programVersion;
};

class ReportVariables {
public:
    ReportVariables(const config::Settings& settings, const config::EditingRules& rules,
                    ReportVariableSources sources);

    // The text for one variable. Names are matched exactly (letter case counts);
    // a name that is not known gives Var n/f:"name", which the report prints.
    QString frReport1GetValue(const QString& name) const;

    // Every known name, in the order they are matched; offered by the designer.
    static const QStringList& names();

private:
    QString unit(int output) const;
    QString outputValue(int output, const QString& field) const;

    const config::Settings& m_settings;
    const config::EditingRules& m_rules;
    ReportVariableSources m_sources;
};

} // namespace report
