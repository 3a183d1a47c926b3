#pragma once
// The transmitter's side of the protocol, without USB and without threads: one
// request in, the replies it causes out. Everything it answers is a correct frame
// unless a fault is switched on, so the program can be run and tested end to end
// without hardware.
#include "protocol/ConfigFrame.h"
#include "protocol/UsbReport.h"
#include "sim/SimReadings.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace sim {

enum class Fault {
    None,
    NoReply,          // every request is swallowed (a configuration write is not stored)
    Delayed,          // every reply comes after the fault's delay
    WrongLength,      // "S", "s", "M": length byte one too high
    WrongDeviceType,  // "S", "s", "M": device type 4
    WrongVersion,     // "S", "s", "M": version 2 (the CRC still matches the changed frame)
    BadCrc,           // "S", "s": CRC bytes inverted
    ErrorReply,       // configuration read and write answered with "E"
    UnknownError,     // configuration read and write answered with "C" "X" "X"
    ReceiverCrc,      // configuration read and write answered with "C" "R" "C"
    StoresOtherValue, // a write is acknowledged, but output 1's switch-on delay is stored one higher
    BadValueCrc,      // "M": the value CRC in bytes 30, 31 inverted
};

class VirtualTransmitter {
public:
    struct Reply {
        protocol::TUsbReport report;
        int delayMs = 0;
    };

    explicit VirtualTransmitter(quint32 seed = 1);

    // Handles one 64-byte output report received at the given time (milliseconds
    // on any steady clock; the readings drift with it). Requests that are not
    // understood get no reply, as the device stays silent on garbage.
    //
    // Besides "S", "s", "M", "E" and "C" it answers the version request with "v"
    // and the version text from byte 5 on, and the two service requests with "A"
    // (acknowledged), the request's command letter in byte 5 and, for the
    // frequency test, its two frequency bytes in 6, 7. The program only logs these;
    // no acknowledgement carries "M", which it would take for a measurement.
    std::vector<Reply> handle(const protocol::TUsbReport& request, qint64 nowMs);

    void setFault(Fault fault, int delayMs = 0);
    Fault fault() const { return m_fault; }

    // The stored configuration; at power-on the program's own start-up settings.
    protocol::ConfigFields configuration() const { return m_config; }
    void setConfiguration(const protocol::ConfigFields& fields);
    // Asked with every configuration a write would store, before it is taken;
    // false refuses it: the write is answered with "E" and the old configuration
    // stays, as with a transmitter whose memory failed.
    void setStoreHook(std::function<bool(const protocol::ConfigFields&)> hook)
    {
        m_storeHook = std::move(hook);
    }
    // What every measurement reply reports in bytes 6, 7.

    // The last frequency test request, in tenths of a hertz; -1 before any.
    int testFrequencyTenthHz() const { return m_testFrequency; }

    static protocol::ConfigFields startupConfiguration();
    static QByteArray versionText() { return QByteArrayLiteral("KSD-2x-Devo sim 1.0"); }

private:
    protocol::TUsbReport configReply(quint8 letter) const;
    protocol::TUsbReport measurementReply(qint64 nowMs);
    protocol::TUsbReport versionReply() const;
    protocol::TUsbReport errorReply(quint8 letter, quint8 b4, quint8 b5) const;
    std::vector<Reply> configRequest(const protocol::TUsbReport& request);
    void corruptHeader(protocol::TUsbReport& reply) const;

    protocol::ConfigFields m_config; // exactly as last written
    quint16 m_configCrc = 0;
    Fault m_fault = Fault::None;
    int m_faultDelayMs = 0;
    int m_testFrequency = -1;
    SimReadings m_readings;
    std::function<bool(const protocol::ConfigFields&)> m_storeHook;
};

} // namespace sim
