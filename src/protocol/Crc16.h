#pragma once
// CRC-16/MODBUS as the transmitter computes it over its configuration frames:
// reflected polynomial 0xA001, start value 0xFFFF, no final XOR. Stored in a frame
// low byte first, so a covered block followed by its CRC checks to 0.
#include <QByteArray>
#include <QtGlobal>

namespace protocol {

quint16 Crc16(const quint8* data, qsizetype length);
quint16 Crc16(const QByteArray& bytes);

} // namespace protocol
