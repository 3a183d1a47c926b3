/*
 * Turns a variable name from a report template into the text the report prints.
 * frReport1GetValue() answers the general names itself and passes those of the two switch outputs
 * to outputValue(), with the output's index and the rest of the name. Nothing is cached: each call
 * reads the settings, the rules and the caller's functions again. Settings and rules are held by
 * reference, so they must outlive the object.
 */
#include "report/ReportVariables.h"

#include "common/NumberFormat.h"
#include "common/ResourceStrings.h"

namespace report {

using config::SettingId;

namespace {

// What a float spin edit shows: one decimal with the decimal comma and, unlike
// the fixed number format, no thousands points ("4000,0").
QString spinEditText(double value)
{
    // Points can be removed without harm to the decimals because the decimal sign is a comma:
    // "4.000,0" becomes "4000,0".
    return numfmt::formatFixed(value, 1).remove(QLatin1Char('.'));
}

QString call(const std::function<QString()>& source)
{
    // Calling an empty std::function throws, so a source that was not given yields an empty text.
    return source ? source() : QString();
}

} // namespace

ReportVariables::ReportVariables(const config::Settings& settings, const config::EditingRules& rules,
                                 ReportVariableSources sources)
    : m_settings(settings), m_rules(rules), m_sources(std::move(sources))
{
}

const QStringList& ReportVariables::names()
{
    // frReport1GetValue() looks up the output names here, so a field added to outputValue() prints
    // as unknown until it is listed for both outputs.
    static const QStringList all{
        QStringLiteral("Gereat"),       QStringLiteral("Caption"),       QStringLiteral("Filename"),
        QStringLiteral("Version"),      QStringLiteral("MBAW"),          QStringLiteral("ZK"),
        QStringLiteral("ZK Abgl"),      QStringLiteral("TkNatLin"),      QStringLiteral("RefTemp"),
        QStringLiteral("REL1_Quelle"),  QStringLiteral("REL1_Funktion"), QStringLiteral("REL1_Ein"),
        QStringLiteral("REL1_Aus"),     QStringLiteral("REL1_VerzEin"),  QStringLiteral("REL1_VerzAus"),
        QStringLiteral("REL1_NC"),      QStringLiteral("REL2_Quelle"),   QStringLiteral("REL2_Funktion"),
        QStringLiteral("REL2_Ein"),     QStringLiteral("REL2_Aus"),      QStringLiteral("REL2_VerzEin"),
        QStringLiteral("REL2_VerzAus"), QStringLiteral("REL2_NC"),
    };
    return all;
}

QString ReportVariables::unit(int output) const
{
    // Index 0 is the source measured in the range's unit. outputValue() tests the same index for
    // "Quelle", and the two have to agree.
    return m_settings.index(config::outputIds(output).source) == 0 ? m_rules.rangeUnit()
                                                                   : QStringLiteral("°C");
}

QString ReportVariables::outputValue(int output, const QString& field) const
{
    // The ids of one output come as a set, so both outputs share the code below.
    const config::OutputIds& ids = config::outputIds(output);
    if (field == QLatin1String("Quelle"))
        return m_settings.index(ids.source) == 0 ? rs::rsquellelf() : rs::rsquelletemp();
    if (field == QLatin1String("Funktion"))
        return m_settings.index(ids.function) == 0 ? rs::rsfunktionsp() : rs::rsfunktionpf();
    // A switch point prints as the transmitter stores it, so that the record
    // states no tenth the transmitter does not hold.
    if (field == QLatin1String("Ein"))
        return spinEditText(config::storedSwitchPoint(m_settings.number(ids.lower))) + unit(output);
    if (field == QLatin1String("Aus"))
        return spinEditText(config::storedSwitchPoint(m_settings.number(ids.upper))) + unit(output);
    if (field == QLatin1String("VerzEin"))
        return m_settings.text(ids.delayOn) + QStringLiteral(" sec.");
    if (field == QLatin1String("VerzAus"))
        return m_settings.text(ids.delayOff) + QStringLiteral(" sec.");
    if (field == QLatin1String("NC"))
        return m_settings.isChecked(ids.invert) ? rs::rsinvertiert() : rs::rsnormal();
    // Not reached through frReport1GetValue(), since names() lists only the seven fields handled
    // above.
    return {};
}

QString ReportVariables::frReport1GetValue(const QString& name) const
{
    if (name == QLatin1String("Gereat") || name == QLatin1String("Caption"))
        return rs::rsname();
    if (name == QLatin1String("Filename"))
        return call(m_sources.configFileName);
    if (name == QLatin1String("Version"))
        return call(m_sources.programVersion);
    if (name == QLatin1String("MBAW"))
        return QStringLiteral("0..") + numfmt::formatInteger(m_rules.rangeFullScale()) + m_rules.rangeUnit();
    if (name == QLatin1String("ZK")) {
        // A later checked button wins, and none checked reads as "1".
        QString cell = QStringLiteral("1");
        if (m_settings.isChecked(SettingId::RB_ZK_01))
            cell = QStringLiteral("01");
        if (m_settings.isChecked(SettingId::RB_ZK_001))
            cell = QStringLiteral("001");
        return cell;
    }
    // Whole names are compared, so the test for "ZK" above does not catch this one.
    if (name == QLatin1String("ZK Abgl"))
        return numfmt::formatGeneral(m_settings.number(SettingId::FSE_ZK)) + QLatin1Char('%');
    if (name == QLatin1String("TkNatLin"))
        return m_settings.isChecked(SettingId::RB_TK_NAT)
                   ? QStringLiteral("Nat")
                   : QStringLiteral("Lin ") + spinEditText(m_settings.number(SettingId::SE_TK_LIN)) +
                         QLatin1Char('%');
    // 25° is also the answer when no button is checked.
    if (name == QLatin1String("RefTemp"))
        return m_settings.isChecked(SettingId::RB_RT_20) ? QStringLiteral("20°") : QStringLiteral("25°");

    for (int output = 0; output < 2; ++output) {
        // "REL2_VerzEin" leads to output 1 and field "VerzEin". The look-up in names() keeps a
        // name such as "REL1_Foo" from coming back as an empty text; it falls through to the
        // visible notice below.
        const QString prefix = output == 0 ? QStringLiteral("REL1_") : QStringLiteral("REL2_");
        if (name.startsWith(prefix) && names().contains(name))
            return outputValue(output, name.mid(prefix.size()));
    }
    return QStringLiteral("Var n/f:\"") + name + QLatin1Char('"');
}

} // namespace report
