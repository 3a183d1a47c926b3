#pragma once
// The transmitter speaks in reports of this many bytes, in both directions
// (not counting the HID report number that precedes each output report).
namespace usb {
inline constexpr int kReportLength = 64;
} // namespace usb
