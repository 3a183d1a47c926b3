#pragma once
// One 64-byte report as the transmitter sees it (no HID report number), and the
// fixed bytes every request and reply shares.
#include "common/ReportLength.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>

namespace protocol {

inline constexpr int ReportSize = usb::ReportLength;
// What goes to the HID write: report number 0, then all 64 report bytes.
inline constexpr int SendBufferSize = ReportSize + 1;

inline constexpr quint8 RequestStart = 'B';
inline constexpr quint8 ReplyStart = 'C';
inline constexpr quint8 DeviceTypeCode = 3;
inline constexpr quint8 ProtocolVersion = 1;

// The length bytes of the replies the program checks.
inline constexpr int ConfigReplyLength = 37;
inline constexpr int MeasurementReplyLength = 29;

// Reply letters in byte 3.
namespace letter {
inline constexpr quint8 ConfigRead = 'S';
inline constexpr quint8 ConfigWritten = 's';
inline constexpr quint8 Measurement = 'M';
inline constexpr quint8 Error = 'E';
inline constexpr quint8 CrcOrUnknownError = 'C';
} // namespace letter

// Header positions of a reply.
namespace pos {
inline constexpr int Start = 0;
inline constexpr int Length = 1;
inline constexpr int DeviceType = 2;
inline constexpr int Letter = 3;
inline constexpr int Version = 4;
} // namespace pos

// A "C" error reply names the receiver's complaint in the two bytes from
// ErrorDetail on; "R" "C" is a frame that arrived with a wrong CRC.
inline constexpr int ErrorDetail = 4;
inline constexpr std::array<quint8, 2> ReceiverCrcDetail{'R', 'C'};

// The answers to the service requests carry their text (or the request's
// command letter) from this byte on.
inline constexpr int ServiceReplyText = 5;

// "S" and "s" replies carry a CRC-16 over bytes 4..35, low byte at 36, high at 37.
inline constexpr int ConfigReplyCrcFirst = 4;
inline constexpr int ConfigReplyCrcLow = 36;
inline constexpr int ConfigReplyCrcHigh = 37;

struct TUsbReport {
    std::array<quint8, ReportSize> bytes{};

    quint8 operator[](int index) const { return bytes[static_cast<std::size_t>(index)]; }
    quint8& operator[](int index) { return bytes[static_cast<std::size_t>(index)]; }
    bool operator==(const TUsbReport&) const = default;

    const quint8* data() const { return bytes.data(); }
    quint8* data() { return bytes.data(); }

    // A shorter source is padded with zeros, a longer one cut at 64 bytes.
    static TUsbReport fromData(const void* source, std::size_t length)
    {
        TUsbReport report;
        const auto* in = static_cast<const quint8*>(source);
        std::copy_n(in, std::min<std::size_t>(length, ReportSize), report.bytes.begin());
        return report;
    }
    static TUsbReport fromByteArray(const QByteArray& source)
    {
        return fromData(source.constData(), static_cast<std::size_t>(source.size()));
    }
    // The report bytes of a send buffer, leaving out its report number.
    static TUsbReport fromSendBuffer(const QByteArray& buffer)
    {
        return buffer.isEmpty() ? TUsbReport{} : fromByteArray(buffer.mid(1));
    }

    QByteArray toByteArray() const
    {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), ReportSize);
    }
    // Bytes first..last inclusive, as the log and the CRC want them.
    QByteArray slice(int first, int last) const
    {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()) + first, last - first + 1);
    }

    quint16 u16(int at) const { return static_cast<quint16>((*this)[at] | ((*this)[at + 1] << 8)); }
    quint32 u32(int at) const
    {
        return quint32((*this)[at]) | (quint32((*this)[at + 1]) << 8) | (quint32((*this)[at + 2]) << 16) |
               (quint32((*this)[at + 3]) << 24);
    }
    qint32 s32(int at) const { return static_cast<qint32>(u32(at)); }

    void putU16(int at, quint16 value)
    {
        (*this)[at] = static_cast<quint8>(value);
        (*this)[at + 1] = static_cast<quint8>(value >> 8);
    }
    void putU32(int at, quint32 value)
    {
        for (int i = 0; i < 4; ++i)
            (*this)[at + i] = static_cast<quint8>(value >> (8 * i));
    }
};

// A reply header as the transmitter writes it: "C", the length byte, the device
// type, the reply letter and the protocol version; everything else zero.
inline TUsbReport replyHeader(quint8 length, quint8 replyLetter)
{
    TUsbReport reply;
    reply[pos::Start] = ReplyStart;
    reply[pos::Length] = length;
    reply[pos::DeviceType] = DeviceTypeCode;
    reply[pos::Letter] = replyLetter;
    reply[pos::Version] = ProtocolVersion;
    return reply;
}

} // namespace protocol
