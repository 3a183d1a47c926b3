/*
 * Translates between the raw measurement report and a Measurement, then turns the struct into the
 * German texts for display and log. Decoding and encoding share one table of byte positions, so a
 * report survives the round trip field by field. Scaling happens only in the text functions; the
 * struct keeps the integers as received. The functions hold no state and verify nothing about the
 * report itself.
 */
#include "protocol/Measurement.h"

#include "common/HexDump.h"
#include "common/NumberFormat.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"

namespace protocol {

namespace {

// Where each field of the measurement reply lies; multi-byte fields low byte first.
namespace field {
constexpr int ConfigCrc = 6;
constexpr int Buf8 = 8;
constexpr int Buf9 = 9;
constexpr int Ohm = 10;
constexpr int Temp = 14;
constexpr int LfUncompensated = 16;
constexpr int LfCompensated = 20;
// The compensated value ends at byte 23, so byte 24 is neither read nor written here.
constexpr int Shunt = 25;
constexpr int Freq10T2 = 26;
constexpr int Freq10T3 = 28;
} // namespace field
// Ties the last field to the CRC: Freq10T3 fills bytes 28 and 29, and the CRC has to start right
// behind it at 30.
static_assert(MeasurementCrcLow == field::Freq10T3 + 2);

} // namespace

Measurement decodeMeasurement(const TUsbReport& reply)
{
    Measurement m;
    m.configCrc = reply.u16(field::ConfigCrc);
    m.buf8 = reply[field::Buf8];
    m.buf9 = reply[field::Buf9];
    m.ohmRaw = reply.u32(field::Ohm);
    m.tempRaw = reply.u16(field::Temp);
    m.lfUncompensatedNs = reply.u32(field::LfUncompensated);
    m.lfCompensatedNs = reply.u32(field::LfCompensated);
    m.shunt = reply[field::Shunt];
    m.freq10T2 = reply.u16(field::Freq10T2);
    m.freq10T3 = reply.u16(field::Freq10T3);
    m.valueCrc = reply.u16(MeasurementCrcLow);
    return m;
}

TUsbReport encodeMeasurement(const Measurement& m)
{
    TUsbReport reply = replyHeader(MeasurementReplyLength, letter::Measurement);
    reply.putU16(field::ConfigCrc, m.configCrc);
    reply[field::Buf8] = m.buf8;
    reply[field::Buf9] = m.buf9;
    reply.putU32(field::Ohm, m.ohmRaw);
    reply.putU16(field::Temp, m.tempRaw);
    reply.putU32(field::LfUncompensated, m.lfUncompensatedNs);
    reply.putU32(field::LfCompensated, m.lfCompensatedNs);
    reply[field::Shunt] = m.shunt;
    reply.putU16(field::Freq10T2, m.freq10T2);
    reply.putU16(field::Freq10T3, m.freq10T3);
    // The CRC is copied, not computed: a caller that wants a matching one must put it into
    // valueCrc first.
    reply.putU16(MeasurementCrcLow, m.valueCrc);
    return reply;
}

bool configCrcMatches(const Measurement& measurement, const QByteArray& configWriteBuffer)
{
    const TUsbReport frame = TUsbReport::fromSendBuffer(configWriteBuffer);
    // Compares two stored CRCs without recomputing either: the one in reply bytes 6, 7 against the
    // one in request bytes 35, 36.
    return measurement.configCrc == frame.u16(WriteCrcLow);
}

QString ohmText(quint32 raw)
{
    // Dividing by 10.0 rather than 10 keeps the tenth: raw 1005 gives 100.5, not 100.
    return numfmt::formatFixed(raw / 10.0, 1) + QStringLiteral(" Ohm");
}

QString temperatureText(quint16 raw)
{
    return numfmt::formatFixed(raw / 10.0, 1) + QStringLiteral(" °C");
}

QString conductivityText(quint32 ns)
{
    // Three decimals keep the last nanosiemens: 85 becomes 0.085.
    return numfmt::formatFixed(ns / 1000.0, 3) + QStringLiteral(" µS");
}

QString shuntText(quint8 shunt)
{
    return QStringLiteral("Int. Shunt: ") + numfmt::formatInteger(shunt);
}

QString configCrcLine(bool matches)
{
    return matches ? QStringLiteral("CRC Stimmt mit Konfig überein")
                   : QStringLiteral("CRC Stimmt NICHT mit Konfig überein");
}

QStringList detailLines(const Measurement& m)
{
    // Apart from the temperature these are unscaled numbers, so an ohmRaw of 1005 appears as 1005
    // here but as 100,5 in ohmText(). With buf8 = 16 and buf9 = 2 the AD line shows 2 * 256 + 16 =
    // 528.
    return {
        QStringLiteral("buf8: ") + numfmt::formatInteger(m.buf8),
        QStringLiteral("buf9: ") + numfmt::formatInteger(m.buf9),
        QStringLiteral("Temp AD Digits x16: ") + numfmt::formatInteger(m.tempAdDigits()),
        QStringLiteral("Ohm: ") + numfmt::formatInteger(m.ohmRaw),
        QStringLiteral("Temp: ") + numfmt::formatGeneral(m.temperature()),
        QStringLiteral("LF UK: ") + numfmt::formatInteger(m.lfUncompensatedNs),
        QStringLiteral("LF Komp.: ") + numfmt::formatInteger(m.lfCompensatedNs),
        QStringLiteral("freq10_T2: ") + numfmt::formatInteger(m.freq10T2),
        QStringLiteral("freq10_T3: ") + numfmt::formatInteger(m.freq10T3),
    };
}

QString receivedCrcLine(const Measurement& m)
{
    return QStringLiteral("CRC Empfangen: ") + hexdump::hex4(m.valueCrc);
}

} // namespace protocol
