#include "ConfigComparison.h"

#include "common/NumberFormat.h"
#include "common/ResourceStrings.h"
#include "config/RangeTable.h"

#include <QCoreApplication>
#include <algorithm>

namespace protocol {

namespace {

// The settings in the order of the window's pages; the output settings exist
// once per output.
enum class Field {
    Range,
    FullScale,
    CellConstant,
    Trim,
    Compensation,
    Coefficient,
    Reference,
    Kind,
    GeneralBits,
    Source,
    Function,
    Lower,
    Upper,
    DelayOn,
    DelayOff,
    Invert,
    Frequency,
    OutputBits,
};

constexpr std::array generalFields{Field::Range,     Field::FullScale,    Field::CellConstant,
                                   Field::Trim,      Field::Compensation, Field::Coefficient,
                                   Field::Reference, Field::Kind,         Field::GeneralBits};
constexpr std::array outputFields{Field::Source, Field::Function,  Field::Lower,
                                  Field::Upper,  Field::DelayOn,   Field::DelayOff,
                                  Field::Invert, Field::Frequency, Field::OutputBits};

constexpr quint8 kKnownGeneralBits = gflag::Resistance | gflag::CellConstant01 | gflag::CellConstant001 |
                                     gflag::LinearCompensation | gflag::Reference25;
constexpr quint8 kKnownOutputBits =
    oflag::SourceTemperature | oflag::Pulses | oflag::Function2 | oflag::Inverted | oflag::Pulse1kHz;

// What the transmitter keeps for one setting. A delay text that is no byte has no
// stored value; two such texts are alike only when they read the same.
struct Key {
    Key(qint64 value) : stored(value) {} // implicit: a stored value is a key
    static Key unstorableText(const QString& text)
    {
        Key key(0);
        key.unstorable = text;
        return key;
    }
    qint64 stored = 0;
    std::optional<QString> unstorable;
    bool operator==(const Key&) const = default;
};

std::size_t delaySlot(int output, Field field)
{
    return static_cast<std::size_t>(output) * 2 + (field == Field::DelayOff ? 1 : 0);
}

std::size_t pointSlot(int output, Field field)
{
    return static_cast<std::size_t>(output) * 2 + (field == Field::Upper ? 1 : 0);
}

Key keyOf(const ConfigSnapshot& side, Field field, int output)
{
    const ConfigFields& f = side.fields();
    const ConfigFields::Output& out = f.out[output < 0 ? 0 : output];
    switch (field) {
    case Field::Range:
        return {f.rangeIndex};
    case Field::FullScale:
        return {f.fullScaleDevice};
    case Field::CellConstant:
        return {f.generalFlags & (gflag::CellConstant01 | gflag::CellConstant001)};
    case Field::Trim:
        return {f.zkTrim10};
    case Field::Compensation:
        return {f.generalFlags & gflag::LinearCompensation};
    case Field::Coefficient:
        return {f.tkLin10};
    case Field::Reference:
        return {f.generalFlags & gflag::Reference25};
    case Field::Kind:
        return {f.generalFlags & gflag::Resistance};
    case Field::GeneralBits:
        return {f.generalFlags & ~kKnownGeneralBits & 0xFF};
    case Field::Source:
        return {out.flags & oflag::SourceTemperature};
    case Field::Function:
        return {out.flags & (oflag::Pulses | oflag::Function2)};
    case Field::Lower:
        return {out.lower};
    case Field::Upper:
        return {out.upper};
    case Field::DelayOn:
    case Field::DelayOff: {
        const std::size_t slot = delaySlot(output, field);
        if (side.shown() && !side.shown()->delayIsByte[slot])
            return Key::unstorableText(side.shown()->delays[slot]);
        return {field == Field::DelayOn ? out.delayOn : out.delayOff};
    }
    case Field::Invert:
        return {out.flags & oflag::Inverted};
    case Field::Frequency:
        return {out.flags & oflag::Pulse1kHz};
    case Field::OutputBits:
        return {out.flags & ~kKnownOutputBits & 0xFF};
    }
    return {0};
}

// A number as a one-decimal spin edit shows it: decimal comma, no thousands point.
QString spinText(double value)
{
    return numfmt::formatFixed(value, 1).remove(QLatin1Char('.'));
}

QString withUnit(const QString& number, const QString& unit)
{
    return number + QLatin1Char(' ') + unit;
}

QString unknownText(qint64 code)
{
    return QCoreApplication::translate("ConfigComparison", "unbekannt (%1)").arg(numfmt::formatInteger(code));
}

QString deviceValueText(qint64 stored)
{
    return QCoreApplication::translate("ConfigComparison", "Gerätewert %1")
        .arg(numfmt::formatInteger(stored));
}

QString bitsText(quint8 bits)
{
    return QStringLiteral("0x") + QString::number(bits, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// The unit the window gives a switch point: degrees for a temperature output,
// else the range's unit; nothing when the range is not one the program knows.
std::optional<QString> pointUnit(const ConfigFields& f, int output)
{
    if (f.out[output].flags & oflag::SourceTemperature)
        return QStringLiteral("°C");
    if (!config::isValidRangeIndex(f.rangeIndex))
        return std::nullopt;
    return QString::fromUtf8(config::rangeRow(f.rangeIndex).unit);
}

int cellFactorOf(const ConfigFields& f)
{
    const auto button = cellButtonOf(f.generalFlags);
    return config::cellConstantFactorOf(button ? *button : config::SettingId::RB_ZK_1);
}

// The value in the range's unit that a stored value stands for, as reading it
// into the window would give it; nothing when the range is unknown.
std::optional<double> valueOfStored(const ConfigFields& f, qint32 stored)
{
    if (!config::isValidRangeIndex(f.rangeIndex))
        return std::nullopt;
    return DeviceToValue(stored, config::rangeRow(f.rangeIndex).nanoFactor, cellFactorOf(f));
}

bool fullScaleFollowsRange(const ConfigFields& f)
{
    if (!config::isValidRangeIndex(f.rangeIndex))
        return false;
    const int nano = config::rangeRow(f.rangeIndex).nanoFactor;
    return static_cast<qint32>(f.fullScaleDevice) ==
           ValueToDevice(config::rangeRow(f.rangeIndex).fullScale, nano, cellFactorOf(f));
}

QString delayText(const ConfigSnapshot& side, Field field, int output)
{
    const QString seconds = QCoreApplication::translate("ConfigComparison", "Sekunden");
    const Key key = keyOf(side, field, output);
    if (key.unstorable)
        return QCoreApplication::translate("ConfigComparison", "„%1“ (ungültig)").arg(*key.unstorable);
    QString text = withUnit(numfmt::formatInteger(key.stored), seconds);
    if (key.stored > config::MaxDelaySeconds)
        text += QLatin1Char(' ') + QCoreApplication::translate("ConfigComparison", "(über %1)")
                                       .arg(numfmt::formatInteger(config::MaxDelaySeconds));
    return text;
}

QString pointText(const ConfigSnapshot& side, Field field, int output)
{
    const ConfigFields& f = side.fields();
    const qint32 stored = field == Field::Lower ? f.out[output].lower : f.out[output].upper;
    const std::optional<QString> unit = pointUnit(f, output);
    if (side.shown() && unit)
        return withUnit(spinText(side.shown()->points[pointSlot(output, field)]), *unit);
    const std::optional<double> value = valueOfStored(f, stored);
    if (!value || !unit)
        return deviceValueText(stored);
    return withUnit(spinText(*value), *unit);
}

QString valueText(const ConfigSnapshot& side, Field field, int output)
{
    const ConfigFields& f = side.fields();
    const ConfigFields::Output& out = f.out[output < 0 ? 0 : output];
    switch (field) {
    case Field::Range:
        return config::isValidRangeIndex(f.rangeIndex)
                   ? QString::fromUtf8(config::rangeRow(f.rangeIndex).itemText)
                   : unknownText(f.rangeIndex);
    case Field::FullScale: {
        const std::optional<double> value = valueOfStored(f, static_cast<qint32>(f.fullScaleDevice));
        if (!value)
            return deviceValueText(f.fullScaleDevice);
        return withUnit(numfmt::formatGeneral(*value),
                        QString::fromUtf8(config::rangeRow(f.rangeIndex).unit));
    }
    case Field::CellConstant:
        switch (f.generalFlags & (gflag::CellConstant01 | gflag::CellConstant001)) {
        case 0:
            return QCoreApplication::translate("ConfigComparison", "ZK 1");
        case gflag::CellConstant01:
            return QCoreApplication::translate("ConfigComparison", "ZK 01");
        case gflag::CellConstant001:
            return QCoreApplication::translate("ConfigComparison", "ZK 001");
        default:
            return unknownText(3);
        }
    case Field::Trim: {
        // As reading it into the window takes it: bytes above 120 are negative.
        const int tenths = f.zkTrim10 > 120 ? f.zkTrim10 - 256 : f.zkTrim10;
        return withUnit(spinText(tenths / 10.0), QStringLiteral("%"));
    }
    case Field::Compensation:
        return (f.generalFlags & gflag::LinearCompensation)
                   ? QCoreApplication::translate("ConfigComparison", "TK-Lin")
                   : QCoreApplication::translate("ConfigComparison", "TK-Nat");
    case Field::Coefficient:
        return withUnit(spinText(f.tkLin10 / 10.0), QStringLiteral("%"));
    case Field::Reference:
        return (f.generalFlags & gflag::Reference25) ? QCoreApplication::translate("ConfigComparison", "25°")
                                                     : QCoreApplication::translate("ConfigComparison", "20°");
    case Field::Kind:
        return (f.generalFlags & gflag::Resistance)
                   ? QCoreApplication::translate("ConfigComparison", "Widerstand (Ohm)")
                   : QCoreApplication::translate("ConfigComparison", "Leitfähigkeit (Siemens)");
    case Field::GeneralBits:
        return bitsText(static_cast<quint8>(keyOf(side, field, output).stored));
    case Field::Source:
        return (out.flags & oflag::SourceTemperature) ? rs::rsquelletemp() : rs::rsquellelf();
    case Field::Function:
        switch (out.flags & (oflag::Pulses | oflag::Function2)) {
        case 0:
            return rs::rsfunktionsp();
        case oflag::Pulses:
            return rs::rsfunktionpf();
        default:
            return unknownText((out.flags & (oflag::Pulses | oflag::Function2)) >> 1);
        }
    case Field::Lower:
    case Field::Upper:
        return pointText(side, field, output);
    case Field::DelayOn:
    case Field::DelayOff:
        return delayText(side, field, output);
    case Field::Invert:
        return (out.flags & oflag::Inverted) ? rs::rsinvertiert() : rs::rsnormal();
    case Field::Frequency:
        return (out.flags & oflag::Pulse1kHz) ? QCoreApplication::translate("ConfigComparison", "1kHz")
                                              : QCoreApplication::translate("ConfigComparison", "100Hz");
    case Field::OutputBits:
        return bitsText(static_cast<quint8>(keyOf(side, field, output).stored));
    }
    return {};
}

QString captionOf(Field field, int output)
{
    switch (field) {
    case Field::Range:
        return QCoreApplication::translate("ConfigComparison", "Mesbereich Auswahl");
    case Field::FullScale:
        return QCoreApplication::translate("ConfigComparison", "Mesbereich Auswahl – Endwert");
    case Field::CellConstant:
        return QCoreApplication::translate("ConfigComparison", "Zellkonstante");
    case Field::Trim:
        return QCoreApplication::translate("ConfigComparison", "ZK Abgleich");
    case Field::Compensation:
        return QCoreApplication::translate("ConfigComparison", "Temperaturkompensation");
    case Field::Coefficient:
        return QCoreApplication::translate("ConfigComparison", "Temperaturkompensation – TK-Lin");
    case Field::Reference:
        return QCoreApplication::translate("ConfigComparison", "Referenz Temperatur");
    case Field::Kind:
        return QCoreApplication::translate("ConfigComparison", "Messart");
    case Field::GeneralBits:
        return QCoreApplication::translate("ConfigComparison", "Unbekannte Bits der Einstellungen");
    default:
        break;
    }
    QString setting;
    switch (field) {
    case Field::Source:
        setting = QCoreApplication::translate("ConfigComparison", "Quelle");
        break;
    case Field::Function:
        setting = QCoreApplication::translate("ConfigComparison", "Funktion:");
        break;
    case Field::Lower:
        setting = QCoreApplication::translate("ConfigComparison", "von:");
        break;
    case Field::Upper:
        setting = QCoreApplication::translate("ConfigComparison", "bis:");
        break;
    case Field::DelayOn:
        setting = QCoreApplication::translate("ConfigComparison", "Einschaltverzögerung:");
        break;
    case Field::DelayOff:
        setting = QCoreApplication::translate("ConfigComparison", "Ausschaltverzögerung:");
        break;
    case Field::Invert:
        setting = QCoreApplication::translate("ConfigComparison", "Invertiert");
        break;
    case Field::Frequency:
        setting = QCoreApplication::translate("ConfigComparison", "Frequenz");
        break;
    default:
        setting = QCoreApplication::translate("ConfigComparison", "Unbekannte Bits");
        break;
    }
    return rs::rsrelais() + QLatin1Char(' ') + numfmt::formatInteger(output + 1) + QStringLiteral(" – ") +
           setting;
}

// Rows that only a configuration from elsewhere can need.
bool rowShown(Field field, int output, const ConfigSnapshot& first, const ConfigSnapshot& second)
{
    switch (field) {
    case Field::FullScale:
        return !fullScaleFollowsRange(first.fields()) || !fullScaleFollowsRange(second.fields());
    case Field::GeneralBits:
    case Field::OutputBits:
        return keyOf(first, field, output).stored != 0 || keyOf(second, field, output).stored != 0;
    default:
        return true;
    }
}

ComparisonRow rowOf(Field field, int output, const ConfigSnapshot& first, const ConfigSnapshot& second)
{
    ComparisonRow row;
    row.caption = captionOf(field, output);
    row.first = valueText(first, field, output);
    row.second = valueText(second, field, output);
    row.differs = !(keyOf(first, field, output) == keyOf(second, field, output));
    // A number that reads the same can be kept differently (under another cell
    // constant), and one that reads differently can be kept alike (a tenth that is
    // not sent); the stored values then tell why the row is marked as it is.
    const bool number = field == Field::FullScale || field == Field::Lower || field == Field::Upper;
    if (number && row.differs == (row.first == row.second)) {
        const auto explain = [](QString& text, qint64 stored) {
            const QString storedText = deviceValueText(stored);
            if (text != storedText)
                text += QStringLiteral(" (") + storedText + QLatin1Char(')');
        };
        explain(row.first, keyOf(first, field, output).stored);
        explain(row.second, keyOf(second, field, output).stored);
    }
    return row;
}

template <typename Visit> void forEachSetting(Visit visit)
{
    for (Field field : generalFields)
        visit(field, -1);
    for (int output = 0; output < 2; ++output)
        for (Field field : outputFields)
            visit(field, output);
}

} // namespace

ConfigSnapshot ConfigSnapshot::fromFields(const ConfigFields& fields)
{
    ConfigSnapshot snapshot;
    snapshot.m_fields = fields;
    return snapshot;
}

ConfigSnapshot ConfigSnapshot::fromSettings(const config::Settings& settings,
                                            const config::EditingRules& rules)
{
    ConfigSnapshot snapshot;
    Shown shown;
    snapshot.m_fields = configFieldsOf(settings, rules, &shown.delayIsByte);
    for (int output = 0; output < 2; ++output) {
        const config::OutputIds& ids = config::outputIds(output);
        const auto slot = static_cast<std::size_t>(output) * 2;
        shown.points[slot] = settings.number(ids.lower);
        shown.points[slot + 1] = settings.number(ids.upper);
        shown.delays[slot] = settings.text(ids.delayOn);
        shown.delays[slot + 1] = settings.text(ids.delayOff);
    }
    snapshot.m_shown = shown;
    return snapshot;
}

bool ConfigSnapshot::sameAs(const ConfigSnapshot& other) const
{
    bool same = true;
    forEachSetting([&](Field field, int output) {
        if (!(keyOf(*this, field, output) == keyOf(other, field, output)))
            same = false;
    });
    return same;
}

QList<ComparisonRow> compareConfigurations(const ConfigSnapshot& first, const ConfigSnapshot& second)
{
    QList<ComparisonRow> rows;
    forEachSetting([&](Field field, int output) {
        if (rowShown(field, output, first, second))
            rows << rowOf(field, output, first, second);
    });
    return rows;
}

int differenceCount(const QList<ComparisonRow>& rows)
{
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const ComparisonRow& r) { return r.differs; }));
}

} // namespace protocol
