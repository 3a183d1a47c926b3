// ksdctl list: the HID devices with the transmitter's identifiers.
#include "Command.h"
#include "Texts.h"

namespace cli {

Status runList(CommandContext& context)
{
    Status status;
    hid::HidBackend* backend = context.backend(&status);
    if (!backend)
        return status;
    const TUSBSettings ids = context.invocation.usb;
    const std::vector<hid::HidDeviceInfo> devices = backend->enumerate(ids.VID, ids.PID);
    if (devices.empty())
        return failure(ExitCode::NoDevice, Texts::tr("Kein passendes HID-Gerät gefunden (USB %1:%2).")
                                               .arg(hid::usbIdText(ids.VID), hid::usbIdText(ids.PID)));
    // One device a line, path, serial number (empty when it has none) and
    // product string separated by tabs for scripts.
    for (const hid::HidDeviceInfo& device : devices)
        context.console.out(device.path + QLatin1Char('\t') + device.serialNumber + QLatin1Char('\t') +
                            device.product);
    return {};
}

} // namespace cli
