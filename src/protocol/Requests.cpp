/*
 * Builds requests in layers: the fixed prefix goes into a fresh report, variable data and CRC
 * follow where the request has them, and sendBuffer() finally puts the report number in front.
 * Positions such as WriteCrcLow count within the report, so they are one lower than in the send
 * buffer.
 */
#include "protocol/Requests.h"

#include "protocol/Crc16.h"

#include <array>

namespace protocol {

namespace {

// The fixed leading bytes of each request: start byte, length byte, command.
struct RequestPrefix {
    RequestKind kind;
    std::array<quint8, 7> bytes;
    int size;
};

// The read request's length byte says 1 although two letters follow; the
// transmitter expects it so.
constexpr std::array<RequestPrefix, 6> prefixes{{
    {RequestKind::Measurement, {RequestStart, 0x01, 'M'}, 3},
    {RequestKind::Version, {RequestStart, 0x01, 'v'}, 3},
    {RequestKind::ConfigRead, {RequestStart, 0x01, 'R', 'R'}, 4},
    {RequestKind::ConfigWrite, {RequestStart, 0x24, 'W', DeviceTypeCode, ProtocolVersion}, 5},
    {RequestKind::FrequencyTest, {RequestStart, 0x08, 'V', 'E', 'K', 'T', 'f'}, 7},
    {RequestKind::MeasuredValue, {RequestStart, 0x07, 'V', 'E', 'K', 'M'}, 6},
}};

// The kind must have a row in the table. RequestKind::Unknown has none, and passing it is
// undefined behaviour.
const RequestPrefix& prefixOf(RequestKind kind)
{
    for (const RequestPrefix& prefix : prefixes)
        if (prefix.kind == kind)
            return prefix;
    Q_UNREACHABLE();
}

TUsbReport requestReport(RequestKind kind)
{
    const RequestPrefix& prefix = prefixOf(kind);
    TUsbReport report;
    for (int i = 0; i < prefix.size; ++i)
        report[i] = prefix.bytes[static_cast<std::size_t>(i)];
    return report;
}

QByteArray sendBuffer(const TUsbReport& report)
{
    // The leading 0 shifts everything by one: report byte 35 sits at index 36 of the buffer.
    return QByteArray(1, '\0') + report.toByteArray();
}

QByteArray request(RequestKind kind)
{
    return sendBuffer(requestReport(kind));
}

quint16 writeCrc(const TUsbReport& report)
{
    // Covers 35 - 3 = 32 bytes: device type, version and the 30 data bytes.
    return Crc16(report.data() + WriteCrcFirst, WriteCrcLow - WriteCrcFirst);
}

} // namespace

QByteArray measurementRequest()
{
    return request(RequestKind::Measurement);
}

QByteArray versionRequest()
{
    return request(RequestKind::Version);
}

QByteArray configReadRequest()
{
    return request(RequestKind::ConfigRead);
}

QByteArray measuredValueRequest()
{
    return request(RequestKind::MeasuredValue);
}

QByteArray frequencyTestRequest(int hertz)
{
    TUsbReport report = requestReport(RequestKind::FrequencyTest);
    // Worked in unsigned arithmetic, so a large value wraps instead of overflowing: 6554 Hz would
    // give 65540 and travel as 4. The highest test frequency, 1000 Hz, gives 10000 = 0x2710, sent
    // as 0x27, 0x10.
    const auto tenths = static_cast<quint16>(static_cast<unsigned>(hertz) * 10u);
    report[FrequencyHigh] = static_cast<quint8>(tenths >> 8);
    report[FrequencyHigh + 1] = static_cast<quint8>(tenths & 0xFF);
    return sendBuffer(report);
}

QByteArray buildConfigWriteRequest(const ConfigFields& fields)
{
    TUsbReport report = requestReport(RequestKind::ConfigWrite);
    putConfigData(report, WriteDataOffset, fields);
    // Has to come last: the CRC covers the device type and version from the prefix as well as the
    // data just written.
    report.putU16(WriteCrcLow, writeCrc(report));
    return sendBuffer(report);
}

quint16 configCrc(const ConfigFields& fields)
{
    // Builds the whole request and reads the CRC back, so the value cannot drift from what is
    // really sent.
    return TUsbReport::fromSendBuffer(buildConfigWriteRequest(fields)).u16(WriteCrcLow);
}

RequestKind classifyRequest(const TUsbReport& report)
{
    // No prefix is the beginning of another, so the order of the rows does not affect the result.
    // Bytes behind the prefix, the CRC included, are not looked at.
    for (const RequestPrefix& prefix : prefixes) {
        bool matches = true;
        for (int i = 0; i < prefix.size && matches; ++i)
            matches = report[i] == prefix.bytes[static_cast<std::size_t>(i)];
        if (matches)
            return prefix.kind;
    }
    return RequestKind::Unknown;
}

bool writeRequestCrcOk(const TUsbReport& request)
{
    // Includes the two stored CRC bytes, 34 in all, so an intact request leaves 0.
    return Crc16(request.data() + WriteCrcFirst, WriteCrcHigh - WriteCrcFirst + 1) == 0;
}

} // namespace protocol
