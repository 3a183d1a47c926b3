#pragma once
// The transmitter speaks in reports of this many bytes, in both directions
// (not counting the HID report number that precedes each output report).
namespace usb {
inline constexpr int ReportLength = 64;

// Whether a read returned one whole input report. Anything shorter is not a
// report of the transmitter, whatever its first bytes say.
constexpr bool isWholeReport(long long bytesRead)
{
    return bytesRead == ReportLength;
}
} // namespace usb
