#include "SettingsEvents.h"

namespace config {

namespace {

// Writes of the rules re-enter the refresh; each pass writes what the one before
// left, so a handful of levels is all a consistent chain needs. The limit only
// guards against a rule that would never settle.
constexpr int MaxRefreshDepth = 32;

} // namespace

SettingsEvents::SettingsEvents(Settings& settings, EditingRules& rules, SettingsHooks hooks, QObject* parent)
    : QObject(parent), m_settings(settings), m_rules(rules), m_hooks(std::move(hooks))
{
    connect(&m_settings, &Settings::changed, this, &SettingsEvents::settingChanged);
}

void SettingsEvents::stopAutoGet()
{
    if (m_hooks.stopAutoGet)
        m_hooks.stopAutoGet();
}

void SettingsEvents::updatePanel(const QString& caller)
{
    if (m_depth >= MaxRefreshDepth)
        return;
    ++m_depth;
    const QString line = QStringLiteral("UpdatePanel von: ") + caller;
    if (m_hooks.log)
        m_hooks.log(line + QStringLiteral("  ") +
                    QString::number(m_settings.index(SettingId::CB_relais_funktion)));
    if (m_hooks.panelLog)
        m_hooks.panelLog(line);
    m_rules.updateDaten();
    if (m_hooks.drawRangePanels)
        m_hooks.drawRangePanels();
    --m_depth;
}

void SettingsEvents::listChanged(SettingId list)
{
    switch (list) {
    case SettingId::CB_Messbereich:
        stopAutoGet();
        m_rules.updateRange();
        updatePanel(QStringLiteral("CB_MessbereichChange"));
        break;
    case SettingId::CB_relias_quelle:
        updatePanel(QStringLiteral("CB_relias_quelleChange"));
        break;
    case SettingId::CB_relais_funktion:
        updatePanel(QStringLiteral("CB_relais_funktionChange"));
        break;
    case SettingId::CB_relias_quelle2:
        updatePanel(QStringLiteral("CB_relias_quelle2Change"));
        break;
    case SettingId::CB_relais_funktion2:
        updatePanel(QStringLiteral("CB_relais_funktion2Change"));
        break;
    default:
        break;
    }
}

void SettingsEvents::listClicked(SettingId list)
{
    if (settingInfo(list).kind == SettingKind::List)
        stopAutoGet();
}

void SettingsEvents::controlExited(SettingId control)
{
    switch (control) {
    case SettingId::CB_Messbereich:
        stopAutoGet();
        m_rules.updateRange();
        updatePanel(QStringLiteral("CB_MessbereichExit"));
        break;
    case SettingId::CB_relias_quelle:
        updatePanel(QStringLiteral("CB_relias_quelleExit"));
        break;
    case SettingId::CB_relais_funktion:
        updatePanel(QStringLiteral("CB_relais_funktionExit"));
        break;
    case SettingId::CB_Relais_Invert:
        updatePanel(QStringLiteral("CB_Relais_InvertExit"));
        break;
    case SettingId::CB_relias_quelle2:
        updatePanel(QStringLiteral("CB_relias_quelle2Exit"));
        break;
    case SettingId::CB_relais_funktion2:
        updatePanel(QStringLiteral("CB_relais_funktion2Exit"));
        break;
    case SettingId::CB_Relais_Invert2:
        updatePanel(QStringLiteral("CB_Relais_Invert2Exit"));
        break;
    default:
        break;
    }
}

void SettingsEvents::pageControlExited()
{
    updatePanel(QStringLiteral("PageControl1Exit"));
}

void SettingsEvents::settingChanged(SettingId id)
{
    using S = SettingId;
    switch (id) {
    case S::RB_ZK_1:
    case S::RB_ZK_01:
    case S::RB_ZK_001:
    case S::RB_TK_NAT:
    case S::RB_TK_LIN:
    case S::RB_RT_20:
    case S::RB_RT_25:
    case S::FSE_ZK:
    case S::SE_TK_LIN:
    case S::edit_relais_verz_ein:
    case S::edit_relais_verz_aus:
    case S::edit_relais_verz_ein2:
    case S::edit_relais_verz_aus2:
        stopAutoGet();
        break;
    case S::FloatSpinEdit_relais_min:
        stopAutoGet();
        m_rules.applyLowerPointRule(0);
        updatePanel(QStringLiteral("edit_relais_minChange"));
        break;
    case S::FloatSpinEdit_relais_max:
        stopAutoGet();
        m_rules.applyUpperPointRule(0);
        updatePanel(QStringLiteral("edit_relais_maxChange"));
        break;
    case S::FloatSpinEdit_relais_min2:
        stopAutoGet();
        m_rules.applyLowerPointRule(1);
        updatePanel(QStringLiteral("edit_relais_min2Change"));
        break;
    case S::FloatSpinEdit_relais_max2:
        stopAutoGet();
        m_rules.applyUpperPointRule(1);
        updatePanel(QStringLiteral("edit_relaisr_max2Change"));
        break;
    case S::CB_Relais_Invert:
        stopAutoGet();
        updatePanel(QStringLiteral("CB_Relais_InvertChange"));
        break;
    case S::CB_Relais_Invert2:
        stopAutoGet();
        updatePanel(QStringLiteral("CB_Relais_Invert2Change"));
        break;
    default:
        // Lists react only to the user's choice; the frequency and measuring-kind
        // buttons have no reaction of their own.
        break;
    }
}

} // namespace config
