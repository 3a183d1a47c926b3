#pragma once
// Every request the program sends, as the buffer handed to the HID write: report
// number 0 followed by the 64 report bytes, all zero beyond the request itself.
#include "protocol/ConfigFrame.h"

#include <QByteArray>

namespace protocol {

QByteArray measurementRequest();   // 42 01 "M"
QByteArray versionRequest();       // 42 01 "v"
QByteArray configReadRequest();    // 42 01 "R" "R"
QByteArray measuredValueRequest(); // 42 07 "VEK" "M" 00 00 00

// 42 08 "VEK" "T" "f", then hertz x 10 high byte first. Only the low 16 bits of
// that product travel; the transmitter knows no other encoding.
QByteArray frequencyTestRequest(int hertz);

// 42 24 "W" 03 01, the 30 data bytes, CRC-16 over report bytes 3..34 low byte first.
QByteArray buildConfigWriteRequest(const ConfigFields& fields);

// Offsets of the write request's CRC inside the report (not the send buffer).
inline constexpr int kWriteCrcLow = 35;
inline constexpr int kWriteCrcHigh = 36;

} // namespace protocol
