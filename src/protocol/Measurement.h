#pragma once
// The measurement reply: its fields and the texts the live page and its detail
// memo show for them.
#include "protocol/UsbReport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace protocol {

struct Measurement {
    quint16 configCrc = 0; // CRC of the configuration the transmitter runs (bytes 6, 7)
    quint8 buf8 = 0;
    quint8 buf9 = 0;
    quint32 ohmRaw = 0;  // tenths of an ohm
    quint16 tempRaw = 0; // tenths of a degree, unsigned
    quint32 lfUncompensatedNs = 0;
    quint32 lfCompensatedNs = 0;
    quint8 shunt = 0;
    quint16 freq10T2 = 0;
    quint16 freq10T3 = 0;
    quint16 valueCrc = 0; // logged only; the transmitter's value is never checked

    quint16 tempAdDigits() const { return static_cast<quint16>(buf9 * 256 + buf8); }
    double temperature() const { return tempRaw / 10.0; }
};

// Reads the fields; the header must have passed checkMeasurementHeader().
Measurement decodeMeasurement(const TUsbReport& reply);

// A measurement reply as the transmitter sends it: the reply header with letter
// "M", then the fields at the same places decodeMeasurement() reads them from.
TUsbReport encodeMeasurement(const Measurement& measurement);

// Bytes 4..29, which the transmitter protects with the value CRC in bytes 30, 31.
inline constexpr int MeasurementCrcFirst = 4;
inline constexpr int MeasurementCrcLow = 30;

// Whether the transmitter runs the configuration of this write request (the send
// buffer of buildConfigWriteRequest, report number first).
bool configCrcMatches(const Measurement& measurement, const QByteArray& configWriteBuffer);

QString ohmText(quint32 raw);         // "12.345,6 Ohm"
QString temperatureText(quint16 raw); // "23,4 °C", "25,0 °C"
QString conductivityText(quint32 ns); // "1.234,567 µS"
QString shuntText(quint8 shunt);      // "Int. Shunt: 3"

// First detail line: whether the configurations agree.
QString configCrcLine(bool matches);
// The detail lines after it, in the order they are shown.
QStringList detailLines(const Measurement& measurement);
// The log line with the reply's own CRC value.
QString receivedCrcLine(const Measurement& measurement);

} // namespace protocol
