/*
 * Computes the checksum a byte at a time through a 256-entry table that is built at compile time.
 * The QByteArray overload forwards to the pointer one, and an empty block yields the start value
 * 0xFFFF.
 */
#include "protocol/Crc16.h"

#include <array>

namespace protocol {

namespace {

constexpr std::array<quint16, 256> makeTable()
{
    std::array<quint16, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ 0xA001u : value >> 1;
        table[i] = static_cast<quint16>(value);
    }
    return table;
}

constexpr std::array<quint16, 256> CrcTable = makeTable();
// Eight shift steps take entry 1 through 0xA001 and 0xF001 to 0xC0C1.
static_assert(CrcTable[1] == 0xC0C1 && CrcTable[7] == 0xC241, "not the MODBUS table");

} // namespace

quint16 Crc16(const quint8* data, qsizetype length)
{
    quint16 crc = 0xFFFF;
    for (qsizetype i = 0; i < length; ++i)
        crc = static_cast<quint16>((crc >> 8) ^ CrcTable[(crc ^ data[i]) & 0xFFu]);
    return crc;
}

quint16 Crc16(const QByteArray& bytes)
{
    return Crc16(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
}

} // namespace protocol
