#pragma once
// The one open device, shared by the component (main thread: writes, product
// string, closing when no reader runs) and its reader thread (open, read, close).
//
// The reader is the only one that opens or closes while it runs, so it reads
// through get() without a lock. Everybody else goes through write() and
// productString(), which hold the lock for the whole call: close() takes the same
// lock before it lets the handle go, so no call can start on a handle that is
// being closed, and a close waits for a call in progress.
#include "hid/HidBackend.h"

#include <QString>
#include <atomic>
#include <mutex>

namespace hid {

class SharedDevice {
public:
    explicit SharedDevice(HidBackend& backend) : m_backend(backend) {}
    SharedDevice(const SharedDevice&) = delete;
    SharedDevice& operator=(const SharedDevice&) = delete;

    HidBackend& backend() const { return m_backend; }

    // For the thread that opened the device (or the owner when no reader runs).
    HidDevice* get() const { return m_device.load(std::memory_order_acquire); }
    void adopt(HidDevice* device);

    bool isOpen() const { return get() != nullptr; }

    // Closes the device if one is open; true if it did.
    bool close();

    // -1 and nothing sent when no device is open.
    int write(const unsigned char* data, std::size_t length);

    // Empty when no device is open or the query fails.
    QString productString();

private:
    HidBackend& m_backend;
    std::mutex m_callMutex;
    std::atomic<HidDevice*> m_device{nullptr};
};

enum class DeviceString { Manufacturer, Product };

// One of the device's strings through a buffer of 256 wide characters, 255 of them
// offered to the library; whatever it left there, an empty text at worst.
QString queryDeviceString(HidBackend& backend, HidDevice* device, DeviceString which);

} // namespace hid
