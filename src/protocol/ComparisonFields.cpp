/*
 * Reduces each setting of a snapshot to a key holding what the transmitter keeps for it, so that
 * two settings can be compared without regard to how they are displayed. Flag settings are masked
 * out of their shared flag byte, while numbers are taken whole. Switch points and full scale are
 * also converted between stored and displayed values, which needs a valid range index and the cell
 * constant's factor.
 */
#include "ComparisonFields.h"

#include "config/RangeTable.h"

namespace protocol::comparison {

namespace {

// Each output takes two slots, on before off, so DelayOff of output index 1 lands in slot 1 * 2 +
// 1 = 3.
std::size_t delaySlot(int output, Field field)
{
    return static_cast<std::size_t>(output) * 2 + (field == Field::DelayOff ? 1 : 0);
}

// With both cell constant bits set there is no matching button, and the factor of RB_ZK_1 is used
// instead.
int cellFactorOf(const ConfigFields& f)
{
    const auto button = cellButtonOf(f.generalFlags);
    return config::cellConstantFactorOf(button ? *button : config::SettingId::RB_ZK_1);
}

} // namespace

std::size_t pointSlot(int output, Field field)
{
    return static_cast<std::size_t>(output) * 2 + (field == Field::Upper ? 1 : 0);
}

// General settings come with output -1; they read nothing from `out`, so falling back to the first
// output merely keeps the index in range.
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
        return {f.generalFlags & ~KnownGeneralBits & 0xFF};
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
        // The fields hold 0 for a delay text that is no byte. Keying on the text keeps it from
        // comparing equal to a real delay of 0.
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
        return {out.flags & ~KnownOutputBits & 0xFF};
    }
    return {0};
}

std::optional<QString> pointUnit(const ConfigFields& f, int output)
{
    if (f.out[output].flags & oflag::SourceTemperature)
        return QStringLiteral("°C");
    if (!config::isValidRangeIndex(f.rangeIndex))
        return std::nullopt;
    return QString::fromUtf8(config::rangeRow(f.rangeIndex).unit);
}

std::optional<double> valueOfStored(const ConfigFields& f, qint32 stored)
{
    if (!config::isValidRangeIndex(f.rangeIndex))
        return std::nullopt;
    return DeviceToValue(stored, config::rangeRow(f.rangeIndex).nanoFactor, cellFactorOf(f));
}

// Compares in device units, after the same rounding and factor as a stored value, so the result
// does not hinge on floating-point equality of displayed values.
bool fullScaleFollowsRange(const ConfigFields& f)
{
    if (!config::isValidRangeIndex(f.rangeIndex))
        return false;
    const int nano = config::rangeRow(f.rangeIndex).nanoFactor;
    return static_cast<qint32>(f.fullScaleDevice) ==
           ValueToDevice(config::rangeRow(f.rangeIndex).fullScale, nano, cellFactorOf(f));
}

} // namespace protocol::comparison
