#pragma once
// Every request the program sends, as the buffer handed to the HID write: report
// number 0 followed by the 64 report bytes, all zero beyond the request itself.
// The same table of leading bytes builds the requests and recognises them on the
// transmitter's side, so the two can never disagree.
#include "protocol/ConfigFrame.h"
#include "protocol/UsbReport.h"

#include <QByteArray>

namespace protocol {

enum class RequestKind {
    Measurement,   // 42 01 "M"
    Version,       // 42 01 "v"
    ConfigRead,    // 42 01 "R" "R"
    ConfigWrite,   // 42 24 "W" 03 01, 30 data bytes, CRC
    FrequencyTest, // 42 08 "VEK" "T" "f", hertz x 10 high byte first, 00
    MeasuredValue, // 42 07 "VEK" "M" 00 00 00
    Unknown,
};

QByteArray measurementRequest();
QByteArray versionRequest();
QByteArray configReadRequest();
QByteArray measuredValueRequest();

// The frequencies the optocoupler test runs at, in hertz.
inline constexpr int LowestTestHz = 3;
inline constexpr int HighestTestHz = 1000;

// Only the low 16 bits of hertz x 10 travel; the transmitter knows no other encoding.
QByteArray frequencyTestRequest(int hertz);

// The configuration write request of these fields, CRC-16 over report bytes 3..34
// stored low byte first in 35, 36. This is the one builder of the frame: the
// window sends it, the live comparison and the virtual transmitter take its CRC.
// (protocol::BuildConfigFrame builds it from the window's settings.)
QByteArray buildConfigWriteRequest(const ConfigFields& fields);

// The CRC a write request of these fields carries; the transmitter reports the
// same value in every measurement reply.
quint16 configCrc(const ConfigFields& fields);

// Which request a report is, by its leading bytes.
RequestKind classifyRequest(const TUsbReport& report);

// Whether a write request's CRC matches the bytes it covers.
bool writeRequestCrcOk(const TUsbReport& request);

// The write request's CRC inside the report (not the send buffer), and the first
// byte it covers.
inline constexpr int WriteCrcFirst = 3;
inline constexpr int WriteCrcLow = 35;
inline constexpr int WriteCrcHigh = 36;

// Where a frequency test request carries its frequency, high byte first.
inline constexpr int FrequencyHigh = 7;

} // namespace protocol
