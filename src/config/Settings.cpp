/*
 * Holds the value of each setting as a variant in one array indexed by SettingId, next to a
 * constant table with its kind, limits, default and radio group. The setters bring a value into
 * the form its kind allows and end in store(), which announces real changes through changed().
 * setValue() picks the setter by kind, so a generic value passes the same checks as a typed one.
 * The switch-point and cell-constant helpers at the end work without a Settings object, except
 * cellConstantFactor(), which reads the buttons.
 */
#include "Settings.h"

#include "common/NumberFormat.h"
#include "config/RangeTable.h"

#include <QString>
#include <cmath>

namespace config {

namespace {

using K = SettingKind;
using S = SettingId;

// Radio buttons with the same group number exclude one another in setChecked(); -1 in the table
// means no group.
constexpr int GroupCell = 0;
constexpr int GroupCompensation = 1;
constexpr int GroupReference = 2;
constexpr int GroupKind = 3;
constexpr int GroupFreq1 = 4;
constexpr int GroupFreq2 = 5;

// The rows must stand in the order of SettingId, because settingInfo() uses the id as the
// position. Each radio group needs exactly one default of true, since the constructor copies the
// defaults without applying the exclusion. A minimum of -1 lets a list have nothing selected.
const std::array<SettingInfo, SettingCount> table{{
    {S::CB_Messbereich, "CB_Messbereich", K::List, -1, LastRangeIndex, DefaultRangeIndex, -1},
    {S::RB_ZK_1, "RB_ZK_1", K::Radio, 0, 1, true, GroupCell},
    {S::RB_ZK_01, "RB_ZK_01", K::Radio, 0, 1, false, GroupCell},
    {S::RB_ZK_001, "RB_ZK_001", K::Radio, 0, 1, false, GroupCell},
    {S::FSE_ZK, "FSE_ZK", K::Float, -12, 12, 0.0, -1},
    {S::RB_TK_NAT, "RB_TK_NAT", K::Radio, 0, 1, true, GroupCompensation},
    {S::RB_TK_LIN, "RB_TK_LIN", K::Radio, 0, 1, false, GroupCompensation},
    {S::SE_TK_LIN, "SE_TK_LIN", K::Float, 0, 6, 3.0, -1},
    {S::RB_RT_20, "RB_RT_20", K::Radio, 0, 1, false, GroupReference},
    {S::RB_RT_25, "RB_RT_25", K::Radio, 0, 1, true, GroupReference},
    {S::RB_LF, "RB_LF", K::Radio, 0, 1, true, GroupKind},
    {S::RB_Ohm, "RB_Ohm", K::Radio, 0, 1, false, GroupKind},
    {S::CB_relias_quelle, "CB_relias_quelle", K::List, -1, 1, 0, -1},
    {S::CB_relais_funktion, "CB_relais_funktion", K::List, -1, 1, 0, -1},
    {S::FloatSpinEdit_relais_min, "FloatSpinEdit_relais_min", K::Float, 0, 5000, 4000.0, -1},
    {S::FloatSpinEdit_relais_max, "FloatSpinEdit_relais_max", K::Float, 0, 5000, 5000.0, -1},
    {S::edit_relais_verz_ein, "edit_relais_verz_ein", K::Text, 0, 0, QStringLiteral("0"), -1},
    {S::edit_relais_verz_aus, "edit_relais_verz_aus", K::Text, 0, 0, QStringLiteral("0"), -1},
    {S::CB_Relais_Invert, "CB_Relais_Invert", K::Check, 0, 1, false, -1},
    {S::RB_Relais1_100, "RB_Relais1_100", K::Radio, 0, 1, false, GroupFreq1},
    {S::RB_Relais1_1k, "RB_Relais1_1k", K::Radio, 0, 1, true, GroupFreq1},
    {S::CB_relias_quelle2, "CB_relias_quelle2", K::List, -1, 1, 1, -1},
    {S::CB_relais_funktion2, "CB_relais_funktion2", K::List, -1, 1, 1, -1},
    {S::FloatSpinEdit_relais_min2, "FloatSpinEdit_relais_min2", K::Float, 0, 5000, 0.0, -1},
    {S::FloatSpinEdit_relais_max2, "FloatSpinEdit_relais_max2", K::Float, 0, 5000, 100.0, -1},
    {S::edit_relais_verz_ein2, "edit_relais_verz_ein2", K::Text, 0, 0, QStringLiteral("0"), -1},
    {S::edit_relais_verz_aus2, "edit_relais_verz_aus2", K::Text, 0, 0, QStringLiteral("0"), -1},
    {S::CB_Relais_Invert2, "CB_Relais_Invert2", K::Check, 0, 1, false, -1},
    {S::RB_Relais2_100, "RB_Relais2_100", K::Radio, 0, 1, true, GroupFreq2},
    {S::RB_Relais2_1k, "RB_Relais2_1k", K::Radio, 0, 1, false, GroupFreq2},
}};

// Both rows name the same roles in the same order, so a role can be looked up for either output by
// index 0 or 1.
const std::array<OutputIds, 2> outputs{{
    {S::CB_relias_quelle, S::CB_relais_funktion, S::FloatSpinEdit_relais_min, S::FloatSpinEdit_relais_max,
     S::edit_relais_verz_ein, S::edit_relais_verz_aus, S::CB_Relais_Invert, S::RB_Relais1_100,
     S::RB_Relais1_1k},
    {S::CB_relias_quelle2, S::CB_relais_funktion2, S::FloatSpinEdit_relais_min2, S::FloatSpinEdit_relais_max2,
     S::edit_relais_verz_ein2, S::edit_relais_verz_aus2, S::CB_Relais_Invert2, S::RB_Relais2_100,
     S::RB_Relais2_1k},
}};

std::size_t slot(SettingId id)
{
    return static_cast<std::size_t>(id);
}

} // namespace

const SettingInfo& settingInfo(SettingId id)
{
    return table.at(slot(id));
}

const std::array<SettingInfo, SettingCount>& allSettings()
{
    return table;
}

const OutputIds& outputIds(int output)
{
    // Any index but 0 and 1 throws std::out_of_range.
    return outputs.at(static_cast<std::size_t>(output));
}

Settings::Settings(QObject* parent) : QObject(parent)
{
    // Written without store(), so no changed() is emitted and no limit is applied; the table's
    // defaults have to be valid as they stand.
    for (const SettingInfo& info : table)
        m_values[slot(info.id)] = info.defaultValue;
}

int Settings::index(SettingId id) const
{
    return m_values[slot(id)].toInt();
}

bool Settings::isChecked(SettingId id) const
{
    return m_values[slot(id)].toBool();
}

double Settings::number(SettingId id) const
{
    return m_values[slot(id)].toDouble();
}

QString Settings::text(SettingId id) const
{
    return m_values[slot(id)].toString();
}

QVariant Settings::value(SettingId id) const
{
    return m_values[slot(id)];
}

void Settings::setIndex(SettingId id, int index)
{
    const SettingInfo& info = settingInfo(id);
    Q_ASSERT(info.kind == SettingKind::List);
    // An index outside the list clears the selection instead of moving to the nearest entry: 20 in
    // the range list, whose maximum is 19, becomes -1.
    if (index < -1 || index > static_cast<int>(info.maximum))
        index = -1;
    store(id, index);
}

void Settings::setChecked(SettingId id, bool checked)
{
    const SettingInfo& info = settingInfo(id);
    Q_ASSERT(info.kind == SettingKind::Radio || info.kind == SettingKind::Check);
    // The new button is stored before the others are cleared, so a directly connected slot sees
    // two checked buttons at the first changed().
    store(id, checked);
    // Unchecking a button leaves the rest of its group alone, so a group can end up with none
    // checked.
    if (info.kind == SettingKind::Radio && checked) {
        for (const SettingInfo& other : table) {
            if (other.radioGroup == info.radioGroup && other.id != id)
                store(other.id, false);
        }
    }
}

double Settings::normalisedNumber(SettingId id, double value)
{
    const SettingInfo& info = settingInfo(id);
    // NaN is replaced before the clamp because its comparisons are all false, which makes the
    // result of qBound() meaningless.
    if (std::isnan(value))
        value = info.minimum;
    // Clamped first, then rounded: 12.34 for FSE_ZK becomes 12 and stays 12.0, while 3.14 for
    // SE_TK_LIN becomes 3.1. The limits are whole numbers, so rounding cannot leave the range.
    value = qBound(info.minimum, value, info.maximum);
    // A one-decimal spin edit keeps exactly what it shows.
    return numfmt::roundToDecimals(value, 1);
}

void Settings::setNumber(SettingId id, double value)
{
    Q_ASSERT(settingInfo(id).kind == SettingKind::Float);
    store(id, normalisedNumber(id, value));
}

void Settings::setText(SettingId id, const QString& text)
{
    Q_ASSERT(settingInfo(id).kind == SettingKind::Text);
    // Text is kept as given; the limits in its table rows play no part here.
    store(id, text);
}

// A variant that cannot be converted arrives as 0, false or an empty text, so an unusable list
// value selects entry 0 rather than clearing the list.
void Settings::setValue(SettingId id, const QVariant& value)
{
    switch (settingInfo(id).kind) {
    case SettingKind::List:
        setIndex(id, value.toInt());
        break;
    case SettingKind::Radio:
    case SettingKind::Check:
        setChecked(id, value.toBool());
        break;
    case SettingKind::Float:
        setNumber(id, value.toDouble());
        break;
    case SettingKind::Text:
        setText(id, value.toString());
        break;
    }
}

// 2.5 becomes 2 and 3.5 becomes 4; NaN and the infinities come back unchanged.
double storedSwitchPoint(double value)
{
    // The default floating-point rounding mode rounds halves to the even neighbour.
    return std::isfinite(value) ? std::nearbyint(value) : value;
}

bool isSwitchPoint(SettingId id)
{
    return id == SettingId::FloatSpinEdit_relais_min || id == SettingId::FloatSpinEdit_relais_max ||
           id == SettingId::FloatSpinEdit_relais_min2 || id == SettingId::FloatSpinEdit_relais_max2;
}

// RB_ZK_1 and any id that is not a cell button fall under the default and give 1.
int cellConstantFactorOf(SettingId cellButton)
{
    switch (cellButton) {
    case SettingId::RB_ZK_01:
        return 10;
    case SettingId::RB_ZK_001:
        return 100;
    default:
        return 1;
    }
}

// Gives 1 when no button is checked. During a change from RB_ZK_001 to RB_ZK_01 both are checked
// at the first changed(), so a slot reading the factor then still gets 100, and 10 at the second.
int Settings::cellConstantFactor() const
{
    // The buttons are looked at in this order, so a later checked one wins.
    int factor = cellConstantFactorOf(SettingId::RB_ZK_1);
    for (SettingId button : {SettingId::RB_ZK_01, SettingId::RB_ZK_001})
        if (isChecked(button))
            factor = cellConstantFactorOf(button);
    return factor;
}

void Settings::store(SettingId id, const QVariant& value)
{
    // An equal value returns without a signal, which also stops a slot that writes the same value
    // back from looping. The new value is in place before changed() goes out, so slots read it and
    // not the old one.
    QVariant& current = m_values[slot(id)];
    if (current == value)
        return;
    current = value;
    emit changed(id);
}

} // namespace config
