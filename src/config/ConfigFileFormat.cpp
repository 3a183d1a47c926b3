#include "ConfigFileFormat.h"

#include "EditingRules.h"
#include "RangeTable.h"
#include "common/NumberFormat.h"

#include <limits>

namespace config {

namespace {

using E = ValueEncoding;
using F = FileKey;
using S = SettingId;

constexpr S Derived = S::Count;

const std::array<FileKeyInfo, FileKeyCount>& table()
{
    static const std::array<FileKeyInfo, FileKeyCount> keys{{
        {F::Type, "Prog", "Type", "Type", E::Text, QString(), Derived},
        {F::ProgramVersion, "Prog", "Version", "Version", E::Text, QStringLiteral("n/f"), Derived},
        {F::DeviceVersion, "Device", "Version", "Version", E::Integer, 0, Derived},
        {F::Zellenkonstante, "Device", "Zellenkonstante", "Zellenkonstante", E::Integer, 0, Derived},
        {F::Messbereich, "Device", "Messbereich", "Messbereich", E::Integer, 0, S::CB_Messbereich},
        {F::ZKabw, "Device", "ZKabw", "ZKabw", E::Number, 0.0, S::FSE_ZK},
        {F::TK_Nat, "Device", "TK_Nat", "TK_Nat", E::Flag, true, S::RB_TK_NAT},
        {F::TK_Lin, "Device", "TK_Lin", "TK_Lin", E::Flag, false, S::RB_TK_LIN},
        {F::LinWert, "Device", "LinWert", "LinWert", E::Number, 0.0, S::SE_TK_LIN},
        {F::Ref20, "Device", "Ref20", "Ref20", E::Flag, false, S::RB_RT_20},
        {F::Ref25, "Device", "Ref25", "Ref25", E::Flag, true, S::RB_RT_25},
        {F::Quelle1, "RELAIS1", "quelle", "Quelle", E::Integer, 0, S::CB_relias_quelle},
        {F::Funktion1, "RELAIS1", "Funktion", "Funktion", E::Integer, 0, S::CB_relais_funktion},
        {F::Von1, "RELAIS1", "von", "von", E::Number, 120.0, S::FloatSpinEdit_relais_min},
        {F::Bis1, "RELAIS1", "bis", "bis", E::Number, 100.0, S::FloatSpinEdit_relais_max},
        {F::VerzEin1, "RELAIS1", "VerzEin", "VerzEin", E::Text, QStringLiteral("0"), S::edit_relais_verz_ein},
        {F::VerzAus1, "RELAIS1", "VerzAus", "VerzAus", E::Text, QStringLiteral("0"), S::edit_relais_verz_aus},
        {F::Invertiert1, "RELAIS1", "Invertiert", "Invertiert", E::Flag, false, S::CB_Relais_Invert},
        {F::Out1k1, "RELAIS1", "Out1k", "Out1k", E::Flag, false, S::RB_Relais1_1k},
        {F::Quelle2, "RELAIS2", "quelle", "Quelle", E::Integer, 0, S::CB_relias_quelle2},
        {F::Funktion2, "RELAIS2", "Funktion", "Funktion", E::Integer, 0, S::CB_relais_funktion2},
        {F::Von2, "RELAIS2", "von", "von", E::Number, 60.0, S::FloatSpinEdit_relais_min2},
        {F::Bis2, "RELAIS2", "bis", "bis", E::Number, 100.0, S::FloatSpinEdit_relais_max2},
        {F::VerzEin2, "RELAIS2", "VerzEin", "VerzEin", E::Text, QStringLiteral("0"),
         S::edit_relais_verz_ein2},
        {F::VerzAus2, "RELAIS2", "VerzAus", "VerzAus", E::Text, QStringLiteral("0"),
         S::edit_relais_verz_aus2},
        {F::Invertiert2, "RELAIS2", "Invertiert", "Invertiert", E::Flag, false, S::CB_Relais_Invert2},
        {F::Out1k2, "RELAIS2", "Out1k", "Out1k", E::Flag, false, S::RB_Relais2_1k},
    }};
    return keys;
}

struct OutputKeys {
    FileKey source, function, lower, upper, delayOn, delayOff, invert, out1k;
};

constexpr std::array<OutputKeys, 2> outputKeys{{
    {F::Quelle1, F::Funktion1, F::Von1, F::Bis1, F::VerzEin1, F::VerzAus1, F::Invertiert1, F::Out1k1},
    {F::Quelle2, F::Funktion2, F::Von2, F::Bis2, F::VerzEin2, F::VerzAus2, F::Invertiert2, F::Out1k2},
}};

QVariant settingValue(const Settings& settings, const FileKeyInfo& info)
{
    switch (info.encoding) {
    case E::Integer:
        return settings.index(info.setting);
    case E::Flag:
        return settings.isChecked(info.setting);
    case E::Number:
        return settings.number(info.setting);
    case E::Text:
        break;
    }
    return settings.text(info.setting);
}

int cellConstantCode(const Settings& settings)
{
    if (settings.isChecked(S::RB_ZK_1))
        return 0;
    if (settings.isChecked(S::RB_ZK_01))
        return 1;
    if (settings.isChecked(S::RB_ZK_001))
        return 2;
    return 0;
}

// A source or function outside the list's items selects the first item.
int listItem(const QVariant& value)
{
    const int index = value.toInt();
    return index == 0 || index == 1 ? index : 0;
}

} // namespace

const std::array<FileKeyInfo, FileKeyCount>& fileKeys()
{
    return table();
}

const FileKeyInfo& fileKeyInfo(FileKey key)
{
    return table().at(static_cast<std::size_t>(key));
}

QString encodeValue(ValueEncoding encoding, const QVariant& value)
{
    switch (encoding) {
    case E::Integer:
        return QString::number(value.toInt());
    case E::Flag:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case E::Number:
        return numfmt::formatGeneral(value.toDouble());
    case E::Text:
        break;
    }
    return value.toString();
}

QVariant decodeValue(ValueEncoding encoding, const std::optional<QString>& text, const QVariant& fallback)
{
    if (!text)
        return fallback;
    switch (encoding) {
    case E::Integer: {
        const auto number = numfmt::parseInteger(*text);
        if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
            return fallback;
        return static_cast<int>(*number);
    }
    case E::Flag:
        if (text->isEmpty())
            return fallback;
        return text->startsWith(QLatin1Char('1'));
    case E::Number: {
        // The thousands point is never part of a stored number.
        if (text->contains(QLatin1Char('.')))
            return fallback;
        const auto number = numfmt::parseNumber(*text);
        return number ? QVariant(*number) : fallback;
    }
    case E::Text:
        break;
    }
    return *text;
}

FileValues fileValuesFrom(const Settings& settings, const QString& programVersion)
{
    FileValues values;
    for (const FileKeyInfo& info : table())
        if (info.setting != Derived)
            values[info.key] = settingValue(settings, info);
    values[F::Type] = deviceTypeName();
    values[F::ProgramVersion] = programVersion;
    values[F::DeviceVersion] = 1;
    values[F::Zellenkonstante] = cellConstantCode(settings);
    return values;
}

void writeFileValues(IniDocument& document, const FileValues& values)
{
    for (const FileKeyInfo& info : table())
        document.setValue(QString::fromLatin1(info.section), QString::fromLatin1(info.name),
                          encodeValue(info.encoding, values[info.key]));
}

FileValues readFileValues(const IniDocument& document)
{
    FileValues values;
    for (const FileKeyInfo& info : table())
        values[info.key] =
            decodeValue(info.encoding,
                        document.value(QString::fromLatin1(info.section), QString::fromLatin1(info.readName)),
                        info.fallback);
    return values;
}

void applyFileValues(const FileValues& values, Settings& settings, EditingRules& rules)
{
    switch (values[F::Zellenkonstante].toInt()) {
    case 1:
        settings.setChecked(S::RB_ZK_01, true);
        break;
    case 2:
        settings.setChecked(S::RB_ZK_001, true);
        break;
    default:
        settings.setChecked(S::RB_ZK_1, true);
        break;
    }

    // A range the list does not have leaves the selection as it is; -1 clears it.
    const int range = values[F::Messbereich].toInt();
    rules.selectRange(range >= -1 && range < RangeCount ? range : settings.index(S::CB_Messbereich));

    settings.setNumber(S::FSE_ZK, values[F::ZKabw].toDouble());
    settings.setNumber(S::SE_TK_LIN, values[F::LinWert].toDouble());

    // Checking a button unchecks its partner; unchecking one leaves the partner.
    settings.setChecked(S::RB_RT_20, values[F::Ref20].toBool());
    settings.setChecked(S::RB_RT_25, values[F::Ref25].toBool());
    settings.setChecked(S::RB_TK_NAT, values[F::TK_Nat].toBool());
    settings.setChecked(S::RB_TK_LIN, values[F::TK_Lin].toBool());

    for (int output = 0; output < 2; ++output) {
        const OutputKeys& keys = outputKeys.at(static_cast<std::size_t>(output));
        const OutputIds& ids = outputIds(output);
        settings.setIndex(ids.source, listItem(values[keys.source]));
        settings.setIndex(ids.function, listItem(values[keys.function]));
        // The rules judge the lower point against the upper point the window
        // still holds from before the file, and may move it away from the file's
        // value (a lower point above 90 °C is pulled down to 80 while the old
        // upper point is above the 100 °C a temperature allows). A second pass
        // judges the file's points against each other; it writes nothing where
        // the first pass already gave them, so a file this program saved comes
        // back as saved.
        // A tenth in the file is never sent, so the points take the whole value
        // the transmitter would store.
        for (int pass = 0; pass < 2; ++pass) {
            settings.setNumber(ids.lower, storedSwitchPoint(values[keys.lower].toDouble()));
            settings.setNumber(ids.upper, storedSwitchPoint(values[keys.upper].toDouble()));
        }
        settings.setText(ids.delayOn, values[keys.delayOn].toString());
        settings.setText(ids.delayOff, values[keys.delayOff].toString());
        settings.setChecked(ids.invert, values[keys.invert].toBool());
        // The file keeps only the 1 kHz state; one button of the pair is always
        // checked, so a false value means 100 Hz.
        settings.setChecked(values[keys.out1k].toBool() ? ids.freq1k : ids.freq100, true);
    }
}

} // namespace config
