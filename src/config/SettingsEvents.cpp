#include "SettingsEvents.h"

#include "common/NumberFormat.h"

#include <array>

namespace config {

namespace {

// Writes of the rules re-enter the refresh; each pass writes what the one before
// left, so a handful of levels is all a consistent chain needs. The limit only
// guards against a rule that would never settle.
constexpr int MaxRefreshDepth = 32;

// What runs between stopping live polling and the refresh.
enum class Rule {
    None,
    Range,      // derive the range values
    LowerPoint, // the lower-point rule of the row's output
    UpperPoint, // the upper-point rule of the row's output
    ScaleTexts, // the scale texts follow a pulse-frequency button at once
};

// The reactions of every control that has one; the measuring kind has none. `changed` is the refresh's caller
// name after a change (for a list: the user's pick), `exited` the one when the
// control loses the focus; the names are log texts and stay exactly as they are.
struct Reaction {
    SettingId id;
    bool stopsOnChange;
    Rule rule;
    int output;
    const char* changed;
    const char* exited;
};

using S = SettingId;

// clang-format off
constexpr std::array<Reaction, 28> reactions{{
    {S::CB_Messbereich,            true,  Rule::Range,      0, "CB_MessbereichChange",      "CB_MessbereichExit"},
    {S::RB_ZK_1,                   true,  Rule::None,       0, nullptr,                     nullptr},
    {S::RB_ZK_01,                  true,  Rule::None,       0, nullptr,                     nullptr},
    {S::RB_ZK_001,                 true,  Rule::None,       0, nullptr,                     nullptr},
    {S::FSE_ZK,                    true,  Rule::None,       0, nullptr,                     nullptr},
    {S::RB_TK_NAT,                 true,  Rule::None,       0, nullptr,                     nullptr},
    {S::RB_TK_LIN,                 true,  Rule::None,       0, nullptr,                     nullptr},
    {S::SE_TK_LIN,                 true,  Rule::None,       0, nullptr,                     nullptr},
    {S::RB_RT_20,                  true,  Rule::None,       0, nullptr,                     nullptr},
    {S::RB_RT_25,                  true,  Rule::None,       0, nullptr,                     nullptr},
    {S::CB_relias_quelle,          false, Rule::None,       0, "CB_relias_quelleChange",    "CB_relias_quelleExit"},
    {S::CB_relais_funktion,        false, Rule::None,       0, "CB_relais_funktionChange",  "CB_relais_funktionExit"},
    {S::FloatSpinEdit_relais_min,  true,  Rule::LowerPoint, 0, "edit_relais_minChange",     nullptr},
    {S::FloatSpinEdit_relais_max,  true,  Rule::UpperPoint, 0, "edit_relais_maxChange",     nullptr},
    {S::edit_relais_verz_ein,      true,  Rule::None,       0, nullptr,                     nullptr},
    {S::edit_relais_verz_aus,      true,  Rule::None,       0, nullptr,                     nullptr},
    {S::CB_Relais_Invert,          true,  Rule::None,       0, "CB_Relais_InvertChange",    "CB_Relais_InvertExit"},
    {S::RB_Relais1_100,            false, Rule::ScaleTexts, 0, nullptr,                     nullptr},
    {S::RB_Relais1_1k,             false, Rule::ScaleTexts, 0, nullptr,                     nullptr},
    {S::CB_relias_quelle2,         false, Rule::None,       1, "CB_relias_quelle2Change",   "CB_relias_quelle2Exit"},
    {S::CB_relais_funktion2,       false, Rule::None,       1, "CB_relais_funktion2Change", "CB_relais_funktion2Exit"},
    {S::FloatSpinEdit_relais_min2, true,  Rule::LowerPoint, 1, "edit_relais_min2Change",    nullptr},
    {S::FloatSpinEdit_relais_max2, true,  Rule::UpperPoint, 1, "edit_relaisr_max2Change",   nullptr},
    {S::edit_relais_verz_ein2,     true,  Rule::None,       1, nullptr,                     nullptr},
    {S::edit_relais_verz_aus2,     true,  Rule::None,       1, nullptr,                     nullptr},
    {S::CB_Relais_Invert2,         true,  Rule::None,       1, "CB_Relais_Invert2Change",   "CB_Relais_Invert2Exit"},
    {S::RB_Relais2_100,            false, Rule::ScaleTexts, 1, nullptr,                     nullptr},
    {S::RB_Relais2_1k,             false, Rule::ScaleTexts, 1, nullptr,                     nullptr},
}};
// clang-format on

const Reaction* reactionOf(SettingId id)
{
    for (const Reaction& r : reactions)
        if (r.id == id)
            return &r;
    return nullptr;
}

bool isOutputList(SettingId id)
{
    return id == S::CB_relias_quelle || id == S::CB_relais_funktion || id == S::CB_relias_quelle2 ||
           id == S::CB_relais_funktion2;
}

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
                    numfmt::formatInteger(m_settings.index(SettingId::CB_relais_funktion)));
    if (m_hooks.panelLog)
        m_hooks.panelLog(line);
    m_rules.updateDaten();
    if (m_hooks.drawRangePanels)
        m_hooks.drawRangePanels();
    --m_depth;
}

void SettingsEvents::react(SettingId id, bool stop, const char* caller)
{
    const Reaction* r = reactionOf(id);
    if (!r)
        return;
    if (stop)
        stopAutoGet();
    switch (r->rule) {
    case Rule::Range:
        m_rules.updateRange();
        break;
    case Rule::LowerPoint:
        m_rules.applyLowerPointRule(r->output);
        break;
    case Rule::UpperPoint:
        m_rules.applyUpperPointRule(r->output);
        break;
    case Rule::ScaleTexts:
        m_rules.updateScaleTexts();
        break;
    case Rule::None:
        break;
    }
    if (caller)
        updatePanel(QString::fromLatin1(caller));
}

void SettingsEvents::listChanged(SettingId list)
{
    if (const Reaction* r = reactionOf(list); r && r->changed)
        react(list, r->stopsOnChange, r->changed);
}

void SettingsEvents::listClicked(SettingId list)
{
    if (settingInfo(list).kind == SettingKind::List)
        stopAutoGet();
}

void SettingsEvents::controlExited(SettingId control)
{
    // Leaving the range list derives the range again, and like any range edit
    // that stops live polling; the other lists and boxes only refresh.
    if (const Reaction* r = reactionOf(control); r && r->exited)
        react(control, r->rule == Rule::Range, r->exited);
}

void SettingsEvents::pageControlExited()
{
    updatePanel(QStringLiteral("PageControl1Exit"));
}

void SettingsEvents::beginTrackingOutputChoices()
{
    m_trackingOutputChoices = true;
}

void SettingsEvents::settingChanged(SettingId id)
{
    if (isOutputList(id) && m_trackingOutputChoices)
        m_outputChoiceMade = true;
    // Lists react only to the user's choice (listChanged), never to a write.
    if (settingInfo(id).kind == SettingKind::List)
        return;
    if (const Reaction* r = reactionOf(id))
        react(id, r->stopsOnChange, r->changed);
}

} // namespace config
