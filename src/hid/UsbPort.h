#pragma once
// Where a HID device is plugged in, as the system names the USB port: two
// transmitters of the same kind without serial numbers differ only there.
#include <QString>

namespace hid {

// The USB port ("1-1.2": bus 1, port 1 of the root hub, port 2 of the hub
// behind it) of a hidraw node such as /dev/hidraw3, read from sysfs under
// `sysRoot`. Empty when the node is no hidraw node or does not hang on USB.
QString usbPortOfNode(const QString& node, const QString& sysRoot = QStringLiteral("/sys"));

} // namespace hid
