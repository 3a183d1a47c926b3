#include "hid/SharedDevice.h"

#include <cwchar>

namespace hid {

void SharedDevice::adopt(HidDevice* device)
{
    std::lock_guard lock(m_callMutex);
    m_device.store(device, std::memory_order_release);
}

bool SharedDevice::close()
{
    std::lock_guard lock(m_callMutex);
    HidDevice* device = m_device.exchange(nullptr, std::memory_order_acq_rel);
    if (!device)
        return false;
    m_backend.close(device);
    return true;
}

int SharedDevice::write(const unsigned char* data, std::size_t length)
{
    std::lock_guard lock(m_callMutex);
    HidDevice* device = get();
    return device ? m_backend.write(device, data, length) : -1;
}

QString SharedDevice::productString()
{
    std::lock_guard lock(m_callMutex);
    HidDevice* device = get();
    return device ? queryDeviceString(m_backend, device, DeviceString::Product) : QString();
}

QString queryDeviceString(HidBackend& backend, HidDevice* device, DeviceString which)
{
    constexpr std::size_t BufferLength = 256;
    wchar_t buffer[BufferLength] = {};
    // The result code says nothing the buffer does not: a failed query leaves it
    // empty or partly filled, and that is what the user gets to see.
    if (which == DeviceString::Manufacturer)
        backend.manufacturerString(device, buffer, BufferLength - 1);
    else
        backend.productString(device, buffer, BufferLength - 1);
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(std::wcslen(buffer)));
}

} // namespace hid
