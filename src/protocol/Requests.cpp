#include "protocol/Requests.h"

#include "protocol/Crc16.h"

#include <initializer_list>

namespace protocol {

namespace {

QByteArray sendBuffer(const TUsbReport& report)
{
    return QByteArray(1, '\0') + report.toByteArray();
}

QByteArray request(std::initializer_list<quint8> bytes)
{
    TUsbReport report;
    int at = 0;
    for (quint8 b : bytes)
        report[at++] = b;
    return sendBuffer(report);
}

} // namespace

QByteArray measurementRequest()
{
    return request({kRequestStart, 0x01, 'M'});
}

QByteArray versionRequest()
{
    return request({kRequestStart, 0x01, 'v'});
}

QByteArray configReadRequest()
{
    // The length byte says 1 although two letters follow; the transmitter expects it so.
    return request({kRequestStart, 0x01, 'R', 'R'});
}

QByteArray measuredValueRequest()
{
    return request({kRequestStart, 0x07, 'V', 'E', 'K', 'M', 0x00, 0x00, 0x00});
}

QByteArray frequencyTestRequest(int hertz)
{
    const auto tenths = static_cast<quint16>(static_cast<unsigned>(hertz) * 10u);
    return request({kRequestStart, 0x08, 'V', 'E', 'K', 'T', 'f', static_cast<quint8>(tenths >> 8),
                    static_cast<quint8>(tenths & 0xFF), 0x00});
}

QByteArray buildConfigWriteRequest(const ConfigFields& fields)
{
    TUsbReport report;
    report[0] = kRequestStart;
    report[1] = 0x24;
    report[2] = 'W';
    report[3] = kDeviceType;
    report[4] = kProtocolVersion;
    putConfigData(report, kWriteDataOffset, fields);
    report.putU16(kWriteCrcLow, Crc16(report.data() + 3, kWriteCrcLow - 3));
    return sendBuffer(report);
}

} // namespace protocol
