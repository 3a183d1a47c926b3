#pragma once
// The seam between the program and hidapi: exactly the calls the program makes.
// The real backend forwards to hidapi; the virtual transmitter and the tests'
// scripted fakes implement the same interface.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hid {

// Opaque device handle of a backend (hidapi's hid_device for the real one).
struct HidDevice;

// One HID device as the system lists it, whether or not it can be opened.
struct HidDeviceInfo {
    QString path; // the system's name for it (a hidraw node on Linux)
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    QString manufacturer;
    QString product;
    QString serialNumber;
    int interfaceNumber = -1;
    QString port; // the USB port it is plugged into ("1-1.2" on Linux); empty when unknown
};

class HidBackend {
public:
    virtual ~HidBackend() = default;

    // hid_init / hid_exit: once at program start and end. 0 on success.
    virtual int init() = 0;
    virtual int exit() = 0;

    // hid_open with no serial number: the first device with these identifiers,
    // or nullptr when none can be opened.
    virtual HidDevice* open(std::uint16_t vendorId, std::uint16_t productId) = 0;

    // hid_open_path: the device enumerate() listed under this path, or nullptr
    // when it cannot be opened (gone since it was listed, no rights, ...).
    virtual HidDevice* openPath(const QString& path) = 0;

    // hid_read_timeout: bytes of one input report without the report number,
    // 0 when nothing arrived within the time, -1 when the device failed.
    virtual int readTimeout(HidDevice* device, unsigned char* data, std::size_t length, int milliseconds) = 0;

    // hid_write: data[0] is the report number. Bytes written, or -1.
    virtual int write(HidDevice* device, const unsigned char* data, std::size_t length) = 0;

    // hid_get_manufacturer_string / hid_get_product_string: fill a terminated wide string.
    virtual int manufacturerString(HidDevice* device, wchar_t* buffer, std::size_t maxLength) = 0;
    virtual int productString(HidDevice* device, wchar_t* buffer, std::size_t maxLength) = 0;

    // hid_close: the handle is not used afterwards.
    virtual void close(HidDevice* device) = 0;

    // hid_enumerate: the devices with these identifiers, 0 for either matching
    // any; listing needs no rights on the devices themselves.
    virtual std::vector<HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;

    // Why the last open() or openPath() returned nullptr although a matching device is present
    // (for example no permission on the device node); empty when no such device
    // was found. Only used to tell the user once, never to decide anything.
    virtual QString openFailureReason() { return {}; }
};

} // namespace hid
