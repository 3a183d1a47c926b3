#pragma once
// A HID backend with one device that is always there and opens at once, takes
// every write and has no names; a benchmark adds only how reports arrive.
#include "hid/HidBackend.h"

#include <cstdint>
#include <vector>

class SingleDeviceBackend : public hid::HidBackend {
public:
    int init() override { return 0; }
    int exit() override { return 0; }
    hid::HidDevice* open(std::uint16_t, std::uint16_t) override
    {
        return reinterpret_cast<hid::HidDevice*>(this);
    }
    hid::HidDevice* openPath(const QString&) override { return reinterpret_cast<hid::HidDevice*>(this); }
    int write(hid::HidDevice*, const unsigned char*, std::size_t length) override
    {
        return static_cast<int>(length);
    }
    int manufacturerString(hid::HidDevice*, wchar_t* buffer, std::size_t) override { return (buffer[0] = 0); }
    int productString(hid::HidDevice*, wchar_t* buffer, std::size_t) override { return (buffer[0] = 0); }
    void close(hid::HidDevice*) override {}
    std::vector<hid::HidDeviceInfo> enumerate(std::uint16_t, std::uint16_t) override { return {}; }
};
