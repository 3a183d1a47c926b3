#include "sim/VirtualTransmitter.h"

#include "protocol/Crc16.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"

#include <algorithm>

using protocol::TUsbReport;

namespace sim {

namespace {

constexpr int kConfigCrcFirst = protocol::kConfigReplyCrcFirst;
constexpr int kConfigCrcAt = protocol::kConfigReplyCrcLow;
constexpr int kMeasurementCrcFirst = 4;
constexpr int kMeasurementCrcAt = 30;
// Answer to the two service requests: "A", then the request's command letter.
constexpr quint8 kServiceAck = 'A';

bool startsWith(const TUsbReport& report, std::initializer_list<quint8> bytes)
{
    int at = 0;
    for (quint8 b : bytes)
        if (report[at++] != b)
            return false;
    return true;
}

TUsbReport replyHeader(quint8 length, quint8 letter)
{
    TUsbReport reply;
    reply[protocol::pos::Start] = protocol::kReplyStart;
    reply[protocol::pos::Length] = length;
    reply[protocol::pos::DeviceType] = protocol::kDeviceType;
    reply[protocol::pos::Letter] = letter;
    reply[protocol::pos::Version] = protocol::kProtocolVersion;
    return reply;
}

void sealConfigReply(TUsbReport& reply)
{
    reply.putU16(kConfigCrcAt,
                 protocol::Crc16(reply.data() + kConfigCrcFirst, kConfigCrcAt - kConfigCrcFirst));
}

void sealMeasurementReply(TUsbReport& reply)
{
    reply.putU16(kMeasurementCrcAt, protocol::Crc16(reply.data() + kMeasurementCrcFirst,
                                                    kMeasurementCrcAt - kMeasurementCrcFirst));
}

} // namespace

VirtualTransmitter::VirtualTransmitter(quint32 seed) : m_readings(seed)
{
    setConfiguration(startupConfiguration());
}

protocol::ConfigFields VirtualTransmitter::startupConfiguration()
{
    // The program's defaults, so that a fresh start shows live values at once.
    protocol::ConfigFields f;
    f.generalFlags = protocol::gflag::Reference25;
    f.rangeIndex = 5;
    f.tkLin10 = 30;
    f.zkTrim10 = 0;
    f.fullScaleDevice = 50000;
    f.out[0] = {protocol::oflag::Pulse1kHz, 40000, 50000, 0, 0};
    f.out[1] = {protocol::oflag::SourceTemperature | protocol::oflag::Pulses, 0, 1000, 0, 0};
    return f;
}

protocol::ConfigFields VirtualTransmitter::configuration() const
{
    return protocol::decodeConfigData(reinterpret_cast<const quint8*>(m_config.constData()));
}

void VirtualTransmitter::setConfiguration(const protocol::ConfigFields& fields)
{
    m_config = protocol::encodeConfigData(fields);
    m_configCrc = protocol::configCrc(fields);
}

void VirtualTransmitter::setFault(Fault fault, int delayMs)
{
    m_fault = fault;
    m_faultDelayMs = std::max(0, delayMs);
}

std::vector<VirtualTransmitter::Reply> VirtualTransmitter::handle(const TUsbReport& request, qint64 nowMs)
{
    if (m_fault == Fault::NoReply || request[0] != protocol::kRequestStart)
        return {};

    std::vector<Reply> replies;
    if (startsWith(request, {'B', 0x01, 'M'}))
        replies.push_back({measurementReply(nowMs)});
    else if (startsWith(request, {'B', 0x01, 'v'}))
        replies.push_back({versionReply()});
    else if (startsWith(request, {'B', 0x01, 'R', 'R'}) || startsWith(request, {'B', 0x24, 'W'}))
        replies = configRequest(request);
    else if (startsWith(request, {'B', 0x08, 'V', 'E', 'K', 'T', 'f'})) {
        m_testFrequency = request[7] * 256 + request[8];
        TUsbReport ack = replyHeader(6, kServiceAck);
        ack[5] = 'T';
        ack[6] = request[7];
        ack[7] = request[8];
        replies.push_back({ack});
    } else if (startsWith(request, {'B', 0x07, 'V', 'E', 'K', 'M'})) {
        TUsbReport ack = replyHeader(4, kServiceAck);
        ack[5] = 'M';
        replies.push_back({ack});
    }

    if (m_fault == Fault::Delayed)
        for (Reply& r : replies)
            r.delayMs = m_faultDelayMs;
    return replies;
}

std::vector<VirtualTransmitter::Reply> VirtualTransmitter::configRequest(const TUsbReport& request)
{
    if (m_fault == Fault::ErrorReply)
        return {{errorReply(protocol::letter::Error, 0, 0)}};
    if (m_fault == Fault::UnknownError)
        return {{errorReply(protocol::letter::CrcOrUnknownError, 'X', 'X')}};

    if (request[2] == 'R')
        return {{configReply(protocol::letter::ConfigRead)}};

    if (protocol::Crc16(request.data() + 3, protocol::kWriteCrcHigh - 3 + 1) != 0)
        return {{errorReply(protocol::letter::CrcOrUnknownError, 'R', 'C')}};
    setConfiguration(protocol::decodeConfigWrite(request));
    return {{configReply(protocol::letter::ConfigWritten)}};
}

TUsbReport VirtualTransmitter::configReply(quint8 letter) const
{
    TUsbReport reply = replyHeader(protocol::kConfigReplyLength, letter);
    std::copy(m_config.cbegin(), m_config.cend(), reply.bytes.begin() + protocol::kReplyDataOffset);
    sealConfigReply(reply);
    corruptHeader(reply);
    if (m_fault == Fault::WrongVersion)
        sealConfigReply(reply);
    if (m_fault == Fault::BadCrc) {
        reply[kConfigCrcAt] ^= 0xFF;
        reply[kConfigCrcAt + 1] ^= 0xFF;
    }
    return reply;
}

TUsbReport VirtualTransmitter::measurementReply(qint64 nowMs)
{
    const Readings r = m_readings.at(nowMs, configuration());
    TUsbReport reply = replyHeader(protocol::kMeasurementReplyLength, protocol::letter::Measurement);
    reply.putU16(6, m_configCrc);
    reply.putU16(8, r.tempAdDigitsX16);
    reply.putU32(10, r.ohmTenths);
    reply.putU16(14, r.tempTenths);
    reply.putU32(16, r.uncompensatedNs);
    reply.putU32(20, r.compensatedNs);
    reply[25] = r.shunt;
    reply.putU16(26, r.freq10[0]);
    reply.putU16(28, r.freq10[1]);
    corruptHeader(reply);
    sealMeasurementReply(reply);
    return reply;
}

TUsbReport VirtualTransmitter::versionReply() const
{
    const QByteArray text = versionText();
    TUsbReport reply = replyHeader(static_cast<quint8>(3 + text.size()), 'v');
    std::copy(text.cbegin(), text.cend(), reply.bytes.begin() + 5);
    return reply;
}

TUsbReport VirtualTransmitter::errorReply(quint8 letter, quint8 b4, quint8 b5) const
{
    TUsbReport reply = replyHeader(3, letter);
    reply[4] = b4;
    reply[5] = b5;
    return reply;
}

void VirtualTransmitter::corruptHeader(TUsbReport& reply) const
{
    switch (m_fault) {
    case Fault::WrongLength:
        reply[protocol::pos::Length] = static_cast<quint8>(reply[protocol::pos::Length] + 1);
        break;
    case Fault::WrongDeviceType:
        reply[protocol::pos::DeviceType] = protocol::kDeviceType + 1;
        break;
    case Fault::WrongVersion:
        reply[protocol::pos::Version] = protocol::kProtocolVersion + 1;
        break;
    default:
        break;
    }
}

} // namespace sim
