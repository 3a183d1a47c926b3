#include "protocol/Measurement.h"

#include "common/HexDump.h"
#include "common/NumberFormat.h"
#include "protocol/Requests.h"

namespace protocol {

Measurement decodeMeasurement(const TUsbReport& reply)
{
    Measurement m;
    m.configCrc = reply.u16(6);
    m.buf8 = reply[8];
    m.buf9 = reply[9];
    m.ohmRaw = reply.u32(10);
    m.tempRaw = reply.u16(14);
    m.lfUncompensatedNs = reply.u32(16);
    m.lfCompensatedNs = reply.u32(20);
    m.shunt = reply[25];
    m.freq10T2 = reply.u16(26);
    m.freq10T3 = reply.u16(28);
    m.valueCrc = reply.u16(30);
    return m;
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
    return numfmt::formatGeneral(raw / 10.0) + QStringLiteral(" °C");
}

QString conductivityText(quint32 ns)
{
    return numfmt::formatFixed(ns / 1000.0, 3) + QStringLiteral(" µS");
}

QString shuntText(quint8 shunt)
{
    return QStringLiteral("Int. Shunt: ") + QString::number(shunt);
}

QString configCrcLine(bool matches)
{
    return matches ? QStringLiteral("CRC Stimmt mit Konfig überein")
                   : QStringLiteral("CRC Stimmt NICHT mit Konfig überein");
}

QStringList detailLines(const Measurement& m)
{
    return {
        QStringLiteral("buf8: ") + QString::number(m.buf8),
        QStringLiteral("buf9: ") + QString::number(m.buf9),
        QStringLiteral("Temp AD Digits x16: ") + QString::number(m.tempAdDigits()),
        QStringLiteral("Ohm: ") + QString::number(m.ohmRaw),
        QStringLiteral("Temp: ") + numfmt::formatGeneral(m.temperature()),
        QStringLiteral("LF UK: ") + QString::number(m.lfUncompensatedNs),
        QStringLiteral("LF Komp.: ") + QString::number(m.lfCompensatedNs),
        QStringLiteral("freq10_T2: ") + QString::number(m.freq10T2),
        QStringLiteral("freq10_T3: ") + QString::number(m.freq10T3),
    };
}

QString receivedCrcLine(const Measurement& m)
{
    return QStringLiteral("CRC Empfangen: ") + hexdump::hex4(m.valueCrc);
}

} // namespace protocol
