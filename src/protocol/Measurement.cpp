#include "protocol/Measurement.h"

#include "common/HexDump.h"
#include "common/NumberFormat.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"

namespace protocol {

namespace {

// Where each field of the measurement reply lies; multi-byte fields low byte first.
constexpr int kConfigCrc = 6;
constexpr int kBuf8 = 8;
constexpr int kBuf9 = 9;
constexpr int kOhm = 10;
constexpr int kTemp = 14;
constexpr int kLfUncompensated = 16;
constexpr int kLfCompensated = 20;
constexpr int kShunt = 25;
constexpr int kFreq10T2 = 26;
constexpr int kFreq10T3 = 28;
static_assert(kMeasurementCrcLow == kFreq10T3 + 2);

} // namespace

Measurement decodeMeasurement(const TUsbReport& reply)
{
    Measurement m;
    m.configCrc = reply.u16(kConfigCrc);
    m.buf8 = reply[kBuf8];
    m.buf9 = reply[kBuf9];
    m.ohmRaw = reply.u32(kOhm);
    m.tempRaw = reply.u16(kTemp);
    m.lfUncompensatedNs = reply.u32(kLfUncompensated);
    m.lfCompensatedNs = reply.u32(kLfCompensated);
    m.shunt = reply[kShunt];
    m.freq10T2 = reply.u16(kFreq10T2);
    m.freq10T3 = reply.u16(kFreq10T3);
    m.valueCrc = reply.u16(kMeasurementCrcLow);
    return m;
}

TUsbReport encodeMeasurement(const Measurement& m)
{
    TUsbReport reply = replyHeader(kMeasurementReplyLength, letter::Measurement);
    reply.putU16(kConfigCrc, m.configCrc);
    reply[kBuf8] = m.buf8;
    reply[kBuf9] = m.buf9;
    reply.putU32(kOhm, m.ohmRaw);
    reply.putU16(kTemp, m.tempRaw);
    reply.putU32(kLfUncompensated, m.lfUncompensatedNs);
    reply.putU32(kLfCompensated, m.lfCompensatedNs);
    reply[kShunt] = m.shunt;
    reply.putU16(kFreq10T2, m.freq10T2);
    reply.putU16(kFreq10T3, m.freq10T3);
    reply.putU16(kMeasurementCrcLow, m.valueCrc);
    return reply;
}

bool configCrcMatches(const Measurement& measurement, const QByteArray& configWriteBuffer)
{
    const TUsbReport frame = TUsbReport::fromSendBuffer(configWriteBuffer);
    return measurement.configCrc == frame.u16(kWriteCrcLow);
}

QString ohmText(quint32 raw)
{
    return numfmt::formatFixed(raw / 10.0, 1) + QStringLiteral(" Ohm");
}

QString temperatureText(quint16 raw)
{
    return numfmt::formatFixed(raw / 10.0, 1) + QStringLiteral(" °C");
}

QString conductivityText(quint32 ns)
{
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
