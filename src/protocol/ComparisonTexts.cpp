/*
 * Produces the German source texts, passed through translation, that a comparison row shows: the
 * caption of a setting and the value one side holds for it. Values are worded from the decoded
 * fields, except that switch points and invalid delay texts come from what the window holds when
 * the snapshot has it. Whatever cannot be interpreted, such as an unknown range or an unassigned
 * flag combination, is shown as a raw number instead of being dropped. The general settings are
 * called with output -1, the output settings with 0 or 1.
 */
#include "ComparisonFields.h"

#include "common/NumberFormat.h"
#include "common/ResourceStrings.h"
#include "config/RangeTable.h"

#include <QCoreApplication>

namespace protocol::comparison {

namespace {

// A number as a one-decimal spin edit shows it: decimal comma, no thousands point.
QString spinText(double value)
{
    return numfmt::formatFixed(value, 1).remove(QLatin1Char('.'));
}

QString withUnit(const QString& number, const QString& unit)
{
    return number + QLatin1Char(' ') + unit;
}

// Qt finds a translation by context and source text together, so the context "ConfigComparison"
// has to match the one in the translation files here and in the calls below.
QString unknownText(qint64 code)
{
    return QCoreApplication::translate("ConfigComparison", "unbekannt (%1)").arg(numfmt::formatInteger(code));
}

// Upper case is applied to the digits before the prefix is joined, so the x stays small: 10 gives
// 0x0A, padded to two digits.
QString bitsText(quint8 bits)
{
    return QStringLiteral("0x") + QString::number(bits, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// Goes through keyOf to learn whether the delay can be stored at all. A text that is no byte is
// quoted as typed and marked invalid; otherwise the stored seconds are shown.
QString delayText(const ConfigSnapshot& side, Field field, int output)
{
    const QString seconds = QCoreApplication::translate("ConfigComparison", "Sekunden");
    const Key key = keyOf(side, field, output);
    if (key.unstorable)
        return QCoreApplication::translate("ConfigComparison", "„%1“ (ungültig)").arg(*key.unstorable);
    QString text = withUnit(numfmt::formatInteger(key.stored), seconds);
    // A byte from the transmitter can exceed the limit for delays, so such a value is still shown
    // in full, with the limit named beside it.
    if (key.stored > config::MaxDelaySeconds)
        text += QLatin1Char(' ') + QCoreApplication::translate("ConfigComparison", "(über %1)")
                                       .arg(numfmt::formatInteger(config::MaxDelaySeconds));
    return text;
}

// Prefers the number the window holds, which may carry a tenth that the stored value loses, and
// otherwise converts the stored value back.
QString pointText(const ConfigSnapshot& side, Field field, int output)
{
    const ConfigFields& f = side.fields();
    const qint32 stored = field == Field::Lower ? f.out[output].lower : f.out[output].upper;
    const std::optional<QString> unit = pointUnit(f, output);
    if (side.shown() && unit)
        return withUnit(spinText(side.shown()->points[pointSlot(output, field)]), *unit);
    // A temperature output has its unit even when the range is unknown, but the conversion still
    // needs the range's factor. Both results are therefore checked, and the bare device value is
    // shown if either is absent.
    const std::optional<double> value = valueOfStored(f, stored);
    if (!value || !unit)
        return storedValueText(stored);
    return withUnit(spinText(*value), *unit);
}

} // namespace

QString storedValueText(qint64 stored)
{
    return QCoreApplication::translate("ConfigComparison", "Gerätewert %1")
        .arg(numfmt::formatInteger(stored));
}

// Expects output 0 or 1 for output settings and -1 for general ones. The words chosen here do not
// decide whether two sides differ; that is settled by keyOf, so a new setting needs a case in
// both.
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
        // A value comes back only for a valid range index, which is why the unit can be looked up
        // below without another check.
        const std::optional<double> value = valueOfStored(f, static_cast<qint32>(f.fullScaleDevice));
        if (!value)
            return storedValueText(f.fullScaleDevice);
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
            // Both cell constant bits are set, which matches no choice in the window; the text
            // reads "unbekannt (3)".
            return unknownText(3);
        }
    case Field::Trim: {
        // As reading it into the window takes it: bytes above 120 are negative.
        const int tenths = f.zkTrim10 > 120 ? f.zkTrim10 - 256 : f.zkTrim10;
        // A byte of 246 becomes 246 - 256 = -10 tenths and is shown as -1,0 %, while 120 stays
        // positive and is shown as 12,0 %. Dividing by 10.0 rather than 10 keeps the tenth.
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
        // keyOf has already masked away the known flags and limited the rest to eight bits, so the
        // cast loses nothing.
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
            // Reached when Function2 is set, with or without Pulses. The two masked bits are moved
            // down one place before being shown as the unknown code.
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
    // Every Field has a case above; this return covers a value outside the enumeration.
    return {};
}

// Works in two stages: general settings return their caption at once, while output settings leave
// the first switch and get the relay's name and number put in front.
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
    // Output settings arrive here and are named by the second switch.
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
    // Stands for OutputBits. An output setting added to Field without its own case would also get
    // this caption, with no warning from the compiler because of the default.
    default:
        setting = QCoreApplication::translate("ConfigComparison", "Unbekannte Bits");
        break;
    }
    // Outputs count from 0 in the code and from 1 in the caption, so output 0 is shown as number
    // 1.
    return rs::rsrelais() + QLatin1Char(' ') + numfmt::formatInteger(output + 1) + QStringLiteral(" – ") +
           setting;
}

} // namespace protocol::comparison
