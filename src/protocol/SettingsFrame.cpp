/*
 * Converts between the window's settings and the configuration fields of the wire format. For
 * sending, configFieldsOf() turns settings into fields without refusing anything,
 * configFieldsFromSettings() adds the checks that produce an error text, and BuildConfigFrame()
 * makes the send buffer only if they pass. For reading, applyReadReply() decodes a reply and
 * writes it back into the settings, general values before the outputs. unsupportedReadReply() is
 * the separate test for replies whose values have no counterpart in the settings; applyReadReply()
 * does not call it.
 */
#include "SettingsFrame.h"

#include "common/HexDump.h"
#include "common/NumberFormat.h"
#include "config/RangeTable.h"
#include "config/Selections.h"
#include "protocol/Requests.h"

#include <QCoreApplication>
#include <optional>

namespace protocol {

using config::SettingId;

namespace {

quint8 low8(qint64 value)
{
    // Keeps the low byte, which for negative values is the two's complement form: -5 becomes 0xFB,
    // and a list index of -1 becomes 0xFF.
    return static_cast<quint8>(value & 0xFF);
}

quint8 generalFlags(const config::Settings& s)
{
    // Only one side of a button pair sets a bit; the other side is the clear bit. With neither of
    // the two cell-constant buttons checked, both their bits stay 0.
    quint8 flags = 0;
    if (!s.isChecked(SettingId::RB_LF))
        flags |= gflag::Resistance;
    if (s.isChecked(SettingId::RB_ZK_01))
        flags |= gflag::CellConstant01;
    if (s.isChecked(SettingId::RB_ZK_001))
        flags |= gflag::CellConstant001;
    if (s.isChecked(SettingId::RB_TK_LIN))
        flags |= gflag::LinearCompensation;
    if (s.isChecked(SettingId::RB_RT_25))
        flags |= gflag::Reference25;
    return flags;
}

quint8 outputFlags(const config::Settings& s, const config::OutputIds& ids)
{
    quint8 flags = 0;
    if (s.index(ids.source) == 1)
        flags |= oflag::SourceTemperature;
    // Index 1 is sent as Pulses and any other index as a clear bit. oflag::Function2 is never set
    // when sending.
    if (s.index(ids.function) == 1)
        flags |= oflag::Pulses;
    if (s.isChecked(ids.invert))
        flags |= oflag::Inverted;
    if (s.isChecked(ids.freq1k))
        flags |= oflag::Pulse1kHz;
    return flags;
}

QString outputName(int output)
{
    return QCoreApplication::translate("SettingsFrame", "Optokoppler %1")
        .arg(numfmt::formatInteger(output + 1));
}

QString delayName(bool on)
{
    return on ? QCoreApplication::translate("SettingsFrame", "Einschaltverzögerung")
              : QCoreApplication::translate("SettingsFrame", "Ausschaltverzögerung");
}

// The delay text as seconds, or an explanation why it cannot be sent.
std::optional<quint8> delaySeconds(const QString& text, int output, bool on, QString& error)
{
    const auto value = numfmt::parseInteger(text);
    // Text that is no integer, a negative number and one above the maximum all end in the same
    // message, which quotes the text as entered.
    if (value && *value >= 0 && *value <= config::MaxDelaySeconds)
        return static_cast<quint8>(*value);
    error = QCoreApplication::translate("SettingsFrame",
                                        "%1, %2: \"%3\" ist keine ganze Zahl von 0 bis %4 Sekunden.")
                .arg(outputName(output), delayName(on), text, numfmt::formatInteger(config::MaxDelaySeconds));
    return std::nullopt;
}

} // namespace

qint32 ValueToDevice(double value, int nanoFactor, int cellFactor)
{
    // Double arithmetic in exactly this order, so every value lands on the same
    // whole number the transmitter expects.
    const double device = value * 10 * nanoFactor / 1000 * cellFactor;
    // Keeps the low 32 bits and reinterprets them as signed. Example: 2.5 with nanoFactor 1000 and
    // cellFactor 10 goes through 25, 25000 and 25 to 250.
    return static_cast<qint32>(static_cast<quint32>(numfmt::roundHalfEven(device) & 0xFFFFFFFF));
}

double DeviceToValue(qint32 deviceValue, int nanoFactor, int cellFactor)
{
    // Widened to 64 bits first, because a device value above 2147483 times 1000 no longer fits in
    // 32. The inverse of the example above: 250 becomes 250000, then 250, 25 and 2.5. Both factors
    // must be nonzero.
    const qint64 scaled = static_cast<qint64>(deviceValue) * 1000;
    return static_cast<double>(scaled) / nanoFactor / 10 / cellFactor;
}

// Yields fields for any settings, even ones that may not be sent. A caller that needs to know
// whether a delay was usable passes delayIsByte; with a null pointer an unusable delay is simply
// 0.
ConfigFields configFieldsOf(const config::Settings& s, const config::EditingRules& rules,
                            DelayFlags* delayIsByte)
{
    ConfigFields f;
    const int nano = rules.rangeNanoFactor();
    const int cell = s.cellConstantFactor();
    f.generalFlags = generalFlags(s);
    f.rangeIndex = low8(s.index(SettingId::CB_Messbereich));
    f.tkLin10 = low8(numfmt::roundHalfEven(s.number(SettingId::SE_TK_LIN) * 10));
    // Tenths as a signed byte: a trim of -0.5 becomes -5 and travels as 0xFB.
    f.zkTrim10 = low8(numfmt::roundHalfEven(s.number(SettingId::FSE_ZK) * 10));
    // Full scale and switch points go through the same two factors, so they stay comparable on the
    // wire.
    f.fullScaleDevice = static_cast<quint32>(ValueToDevice(rules.rangeFullScale(), nano, cell));
    for (int output = 0; output < 2; ++output) {
        const config::OutputIds& ids = config::outputIds(output);
        ConfigFields::Output& out = f.out[output];
        out.flags = outputFlags(s, ids);
        // A tenth the settings may hold is not sent.
        out.lower = ValueToDevice(config::storedSwitchPoint(s.number(ids.lower)), nano, cell);
        out.upper = ValueToDevice(config::storedSwitchPoint(s.number(ids.upper)), nano, cell);
        // The order matters: index 0 has to be the on delay, both for the choice of field and for
        // the slot in delayIsByte.
        const std::array<config::SettingId, 2> delays{ids.delayOn, ids.delayOff};
        for (std::size_t d = 0; d < delays.size(); ++d) {
            // The limit here is what fits in a byte, not config::MaxDelaySeconds, which only
            // delaySeconds() enforces. "300" gives 0 and a false flag.
            const auto seconds = numfmt::parseInteger(s.text(delays[d]));
            const bool isByte = seconds && *seconds >= 0 && *seconds <= 0xFF;
            (d == 0 ? out.delayOn : out.delayOff) = isByte ? static_cast<quint8>(*seconds) : 0;
            // Two slots per output, on before off: the off delay of the second output lands at 1 *
            // 2 + 1 = 3.
            if (delayIsByte)
                (*delayIsByte)[static_cast<std::size_t>(output) * 2 + d] = isByte;
        }
    }
    return f;
}

ConfigFrameResult configFieldsFromSettings(const config::Settings& s, const config::EditingRules& rules)
{
    ConfigFrameResult result;
    // Filled before the checks, so the fields are there even when an error is returned. They must
    // not be sent then.
    result.fields = configFieldsOf(s, rules);
    // An empty list or a group with no button checked would travel as a byte
    // the window never showed (an empty range list as 0xFF).
    const QStringList unselected = config::choicesWithoutSelection(s);
    // Every missing choice gets its own line, so the user sees them all at once.
    if (!unselected.isEmpty()) {
        QStringList lines;
        for (const QString& choice : unselected)
            lines << QCoreApplication::translate("SettingsFrame", "%1: nichts ausgewählt.").arg(choice);
        result.error = lines.join(QLatin1Char('\n'));
        return result;
    }
    for (int output = 0; output < 2; ++output) {
        const config::OutputIds& ids = config::outputIds(output);
        // delaySeconds() is called only for its verdict and its error text; the value is already
        // in the fields. The first bad delay ends the search, so the message names just one.
        if (!delaySeconds(s.text(ids.delayOn), output, true, result.error) ||
            !delaySeconds(s.text(ids.delayOff), output, false, result.error))
            return result;
    }
    return result;
}

ConfigFrameResult BuildConfigFrame(const config::Settings& settings, const config::EditingRules& rules,
                                   const LogFn& log)
{
    ConfigFrameResult result = configFieldsFromSettings(settings, rules);
    // On an error nothing is built or logged, so the log holds only frames that were really
    // produced.
    if (!result.ok())
        return result;
    result.sendBuffer = buildConfigWriteRequest(result.fields);
    if (log) {
        // What follows the start byte: report bytes 1..63 and one further 0.
        QByteArray logged = result.sendBuffer.mid(2, ReportSize - 1);
        // mid(2, 63) skips the report number and the start byte; the added 0 brings the dump back
        // to 64 bytes.
        logged.append('\0');
        log(QStringLiteral("Sende Config:"));
        for (const QString& line : hexdump::dumpLines(logged))
            log(line);
        log(hexdump::hexStringLine(logged));
    }
    return result;
}

// Returns an empty string when the reply can be taken over. Ask before applyReadReply(), which
// would otherwise change settings on the basis of values the program cannot represent.
QString unsupportedReadReply(const TUsbReport& reply)
{
    const ConfigFields f = decodeConfigReply(reply);
    if (f.rangeIndex > config::LastRangeIndex)
        return QCoreApplication::translate(
                   "SettingsFrame", "Die KSD meldet den Messbereich %1, den dieses Programm nicht kennt. "
                                    "Die Konfiguration wurde nicht übernommen.")
            .arg(numfmt::formatInteger(f.rangeIndex));
    for (int output = 0; output < 2; ++output) {
        // Only Function2 without Pulses is refused. With both bits set the masked value is 6, not
        // 4, and the reply passes; applyOutput() then keeps the present function.
        if ((f.out[output].flags & (oflag::Pulses | oflag::Function2)) == oflag::Function2)
            return QCoreApplication::translate(
                       "SettingsFrame", "Die KSD meldet für %1 eine Funktion, die dieses Programm nicht "
                                        "kennt. Die Konfiguration wurde nicht übernommen.")
                .arg(outputName(output));
    }
    return {};
}

namespace {

// The page "Einstellungen": flags, range, compensation and trim.
void applyGeneralSettings(const ConfigFields& f, config::Settings& s, config::EditingRules& rules)
{
    // The button to select is checked for a clear bit too; merely skipping it would leave the
    // earlier choice standing.
    s.setChecked((f.generalFlags & gflag::Resistance) ? SettingId::RB_Ohm : SettingId::RB_LF, true);
    if (const auto button = cellButtonOf(f.generalFlags))
        s.setChecked(*button, true); // both bits: the choice stays as it is
    s.setChecked((f.generalFlags & gflag::LinearCompensation) ? SettingId::RB_TK_LIN : SettingId::RB_TK_NAT,
                 true);
    s.setChecked((f.generalFlags & gflag::Reference25) ? SettingId::RB_RT_25 : SettingId::RB_RT_20, true);

    // Range and cell constant are set before applyOutput() runs, because it asks for both factors
    // when converting the switch points.
    rules.selectRange(f.rangeIndex);

    s.setNumber(SettingId::SE_TK_LIN, f.tkLin10 / 10.0);
    // 120 is the largest positive trim; bytes above it are negative.
    const int trim = f.zkTrim10 > 120 ? f.zkTrim10 - 256 : f.zkTrim10;
    // The byte 0xFB is 251, so 251 - 256 = -5 gives -0.5, which undoes the encoding in
    // configFieldsOf(). 120 itself still reads as 12.0.
    s.setNumber(SettingId::FSE_ZK, trim / 10.0);
}

// One output's page, in the order the window takes the values over.
void applyOutput(int output, const ConfigFields::Output& out, config::Settings& s,
                 config::EditingRules& rules, const LogFn& log)
{
    const config::OutputIds& ids = config::outputIds(output);
    const QString prefix = QStringLiteral("Relais %1 ").arg(numfmt::formatInteger(output + 1));
    // The log function may be empty, and calling an empty one would throw, hence the test in one
    // place.
    auto say = [&log](const QString& line) {
        if (log)
            log(line);
    };
    s.setIndex(ids.source, (out.flags & oflag::SourceTemperature) ? 1 : 0);
    // Both function bits are looked at together, since Pulses alone does not tell index 1 from the
    // combination of both.
    switch (out.flags & (oflag::Pulses | oflag::Function2)) {
    case 0:
        s.setIndex(ids.function, 0);
        break;
    case oflag::Pulses:
        s.setIndex(ids.function, 1);
        break;
    default:
        break; // both bits: the function stays as it is
    }
    rules.updateDaten();
    s.setChecked(ids.invert, (out.flags & oflag::Inverted) != 0);
    // One button of the pair is always selected: a clear bit means 100 Hz.
    s.setChecked((out.flags & oflag::Pulse1kHz) ? ids.freq1k : ids.freq100, true);

    say(prefix + QStringLiteral("min in 1/10 µS: ") + numfmt::formatInteger(out.lower));
    // The log gets the raw device number, the setting the converted value, so the log shows what
    // was received even if the conversion is in doubt.
    s.setNumber(ids.lower, DeviceToValue(out.lower, rules.rangeNanoFactor(), s.cellConstantFactor()));
    say(prefix + QStringLiteral("max in 1/10 µS: ") + numfmt::formatInteger(out.upper));
    s.setNumber(ids.upper, DeviceToValue(out.upper, rules.rangeNanoFactor(), s.cellConstantFactor()));

    const QString on = numfmt::formatInteger(out.delayOn);
    // Delays are kept as text in the settings; configFieldsOf() parses them again when sending.
    s.setText(ids.delayOn, on);
    say(prefix + QStringLiteral("Verz ein: ") + on);
    const QString off = numfmt::formatInteger(out.delayOff);
    s.setText(ids.delayOff, off);
    say(prefix + QStringLiteral("Verz aus: ") + off);
}

} // namespace

// Expects a reply that has passed checkConfigReply(), as nothing is verified here. The full-scale
// value in the reply is decoded but not taken over; the range index alone selects the range.
void applyReadReply(const TUsbReport& reply, config::Settings& s, config::EditingRules& rules,
                    const LogFn& log)
{
    const ConfigFields f = decodeConfigReply(reply);
    applyGeneralSettings(f, s, rules);
    for (int output = 0; output < 2; ++output)
        applyOutput(output, f.out[output], s, rules, log);
}

} // namespace protocol
