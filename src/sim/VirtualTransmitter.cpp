/*
 * Plays the transmitter: handle() classifies a request, builds the replies and finally applies a
 * delay to them. Configuration requests go through configRequest(), which decides on the simulated
 * error replies before it looks at the request itself. The configuration and its CRC change
 * together in setConfiguration(), so measurement replies carry the CRC of what is stored. In the
 * reply builders the order of damaging the header and computing the CRC matters, as it decides
 * whether the CRC still fits the damaged frame.
 */
#include "sim/VirtualTransmitter.h"

#include "config/RangeTable.h"
#include "protocol/Crc16.h"
#include "protocol/Measurement.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"

#include <algorithm>

using protocol::TUsbReport;

namespace sim {

namespace {

// Answer to the two service requests: "A", then the request's command letter.
constexpr quint8 ServiceAck = 'A';

} // namespace

VirtualTransmitter::VirtualTransmitter(quint32 seed) : m_readings(seed)
{
    // Goes through the setter so that m_configCrc is valid before the first measurement reply.
    setConfiguration(startupConfiguration());
}

protocol::ConfigFields VirtualTransmitter::startupConfiguration()
{
    // The program's defaults, so that a fresh start shows live values at once.
    protocol::ConfigFields f;
    f.generalFlags = protocol::gflag::Reference25;
    f.rangeIndex = static_cast<quint8>(config::DefaultRangeIndex);
    // Linear compensation is not switched on above, so the simulated readings use the natural
    // coefficient and ignore this value.
    f.tkLin10 = 30;
    f.zkTrim10 = 0;
    f.fullScaleDevice = 50000;
    // Without oflag::Pulses this output's simulated frequency stays 0; only the second output
    // delivers pulses.
    f.out[0] = {protocol::oflag::Pulse1kHz, 40000, 50000, 0, 0};
    f.out[1] = {protocol::oflag::SourceTemperature | protocol::oflag::Pulses, 0, 1000, 0, 0};
    return f;
}

// Does not ask the store hook; only a write request does that.
void VirtualTransmitter::setConfiguration(const protocol::ConfigFields& fields)
{
    m_config = fields;
    m_configCrc = protocol::configCrc(fields);
}

void VirtualTransmitter::setFault(Fault fault, int delayMs)
{
    m_fault = fault;
    // The delay takes effect only with Fault::Delayed; a negative one counts as 0.
    m_faultDelayMs = std::max(0, delayMs);
}

std::vector<VirtualTransmitter::Reply> VirtualTransmitter::handle(const TUsbReport& request, qint64 nowMs)
{
    if (m_fault == Fault::NoReply || request[0] != protocol::RequestStart)
        return {};

    using protocol::RequestKind;
    std::vector<Reply> replies;
    switch (protocol::classifyRequest(request)) {
    case RequestKind::Measurement:
        replies.push_back({measurementReply(nowMs)});
        break;
    case RequestKind::Version:
        replies.push_back({versionReply()});
        break;
    case RequestKind::ConfigRead:
    case RequestKind::ConfigWrite:
        replies = configRequest(request);
        break;
    case RequestKind::FrequencyTest: {
        const int high = protocol::FrequencyHigh;
        // High byte first: 0x03 0xE8 gives 3 * 256 + 232 = 1000, which is 100.0 Hz.
        m_testFrequency = request[high] * 256 + request[high + 1];
        // The length is 3 plus the bytes from ServiceReplyText on: three here, one in the
        // acknowledgement of the measured value request.
        TUsbReport ack = protocol::replyHeader(6, ServiceAck);
        ack[protocol::ServiceReplyText] = 'T';
        ack[protocol::ServiceReplyText + 1] = request[high];
        ack[protocol::ServiceReplyText + 2] = request[high + 1];
        replies.push_back({ack});
        break;
    }
    case RequestKind::MeasuredValue: {
        TUsbReport ack = protocol::replyHeader(4, ServiceAck);
        ack[protocol::ServiceReplyText] = 'M';
        replies.push_back({ack});
        break;
    }
    case RequestKind::Unknown:
        break;
    }

    // Done after the switch so that the delay reaches the replies of every kind of request.
    if (m_fault == Fault::Delayed)
        for (Reply& r : replies)
            r.delayMs = m_faultDelayMs;
    return replies;
}

std::vector<VirtualTransmitter::Reply> VirtualTransmitter::configRequest(const TUsbReport& request)
{
    // These three faults return before anything is decoded, so a write answered this way leaves
    // the stored configuration untouched.
    if (m_fault == Fault::ErrorReply)
        return {{errorReply(protocol::letter::Error, 0, 0)}};
    if (m_fault == Fault::UnknownError)
        return {{errorReply(protocol::letter::CrcOrUnknownError, 'X', 'X')}};
    if (m_fault == Fault::ReceiverCrc)
        return {{errorReply(protocol::letter::CrcOrUnknownError, protocol::ReceiverCrcDetail[0],
                            protocol::ReceiverCrcDetail[1])}};

    if (protocol::classifyRequest(request) == protocol::RequestKind::ConfigRead)
        return {{configReply(protocol::letter::ConfigRead)}};

    // Checked before decoding, so a damaged write is never stored; the answer equals that of
    // Fault::ReceiverCrc.
    if (!protocol::writeRequestCrcOk(request))
        return {{errorReply(protocol::letter::CrcOrUnknownError, protocol::ReceiverCrcDetail[0],
                            protocol::ReceiverCrcDetail[1])}};
    protocol::ConfigFields stored = protocol::decodeConfigWrite(request);
    // Changed before the hook and the store: a delay of 5 is stored and echoed as 6 with a
    // matching CRC, so only comparing the reply with the written values shows the difference.
    if (m_fault == Fault::StoresOtherValue)
        ++stored.out[0].delayOn;
    if (m_storeHook && !m_storeHook(stored))
        return {{errorReply(protocol::letter::Error, 0, 0)}};
    // Must precede the reply, because configReply() reads the stored configuration.
    setConfiguration(stored);
    return {{configReply(protocol::letter::ConfigWritten)}};
}

TUsbReport VirtualTransmitter::configReply(quint8 letter) const
{
    TUsbReport reply = protocol::replyHeader(protocol::ConfigReplyLength, letter);
    protocol::putConfigData(reply, protocol::ReplyDataOffset, configuration());
    protocol::sealConfigReply(reply);
    // The header is damaged after sealing, so the CRC is still the one of the correct frame. For
    // WrongVersion the frame is sealed again, which leaves the version as the only thing wrong.
    corruptHeader(reply);
    if (m_fault == Fault::WrongVersion)
        protocol::sealConfigReply(reply);
    if (m_fault == Fault::BadCrc) {
        // Flipping all bits, as in 0xC6 to 0x39, can never give the right CRC by chance.
        reply[protocol::ConfigReplyCrcLow] ^= 0xFF;
        reply[protocol::ConfigReplyCrcHigh] ^= 0xFF;
    }
    return reply;
}

TUsbReport VirtualTransmitter::measurementReply(qint64 nowMs)
{
    // Advances the random generator, which is why this builder is not const.
    const Readings r = m_readings.at(nowMs, configuration());
    protocol::Measurement m;
    m.configCrc = m_configCrc;
    // Low byte first: 17540, the value at 25 °C, is 0x4484 and gives 0x84 here and 0x44 in buf9.
    m.buf8 = static_cast<quint8>(r.tempAdDigitsX16 & 0xFF);
    m.buf9 = static_cast<quint8>(r.tempAdDigitsX16 >> 8);
    m.ohmRaw = r.ohmTenths;
    m.tempRaw = r.tempTenths;
    m.lfUncompensatedNs = r.uncompensatedNs;
    m.lfCompensatedNs = r.compensatedNs;
    m.shunt = r.shunt;
    m.freq10T2 = r.freq10[0];
    m.freq10T3 = r.freq10[1];
    TUsbReport reply = protocol::encodeMeasurement(m);
    // Unlike in configReply(), the header is damaged before the CRC is computed, so the value CRC
    // fits the bytes as sent.
    corruptHeader(reply);
    // The transmitter protects its values with a CRC the program only logs.
    reply.putU16(protocol::MeasurementCrcLow,
                 protocol::Crc16(reply.data() + protocol::MeasurementCrcFirst,
                                 protocol::MeasurementCrcLow - protocol::MeasurementCrcFirst));
    if (m_fault == Fault::BadValueCrc)
        reply.putU16(protocol::MeasurementCrcLow,
                     static_cast<quint16>(~reply.u16(protocol::MeasurementCrcLow)));
    return reply;
}

TUsbReport VirtualTransmitter::versionReply() const
{
    const QByteArray text = versionText();
    // The 19 characters of the version text make a length of 22.
    TUsbReport reply = protocol::replyHeader(static_cast<quint8>(3 + text.size()), 'v');
    std::copy(text.cbegin(), text.cend(), reply.bytes.begin() + protocol::ServiceReplyText);
    return reply;
}

TUsbReport VirtualTransmitter::errorReply(quint8 letter, quint8 b4, quint8 b5) const
{
    TUsbReport reply = protocol::replyHeader(3, letter);
    reply[protocol::ErrorDetail] = b4;
    reply[protocol::ErrorDetail + 1] = b5;
    return reply;
}

// Called only for configuration and measurement replies; version, error and service replies keep a
// correct header under every fault.
void VirtualTransmitter::corruptHeader(TUsbReport& reply) const
{
    switch (m_fault) {
    case Fault::WrongLength:
        reply[protocol::pos::Length] = static_cast<quint8>(reply[protocol::pos::Length] + 1);
        break;
    case Fault::WrongDeviceType:
        reply[protocol::pos::DeviceType] = protocol::DeviceTypeCode + 1;
        break;
    case Fault::WrongVersion:
        reply[protocol::pos::Version] = protocol::ProtocolVersion + 1;
        break;
    default:
        break;
    }
}

} // namespace sim
