#pragma once
// A transmitter that answers with one recorded report whenever the benchmark
// lets it: the reader thread's read returns the report as soon as it is
// released, and notes the moment it hands it on.
#include "hid/HidBackend.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

class ReplayBackend final : public hid::HidBackend {
public:
    using Clock = std::chrono::steady_clock;

    explicit ReplayBackend(QByteArray report) : report_(std::move(report)) { report_.resize(64, '\0'); }

    void setReport(const QByteArray& report)
    {
        std::lock_guard lock(mutex_);
        report_ = report;
        report_.resize(64, '\0');
    }

    // Lets the reader have the report once.
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            ++released_;
        }
        wake_.notify_all();
    }

    // When the reader last took a report, just before it handed it to the main thread.
    Clock::time_point lastHandOver() const
    {
        std::lock_guard lock(mutex_);
        return handedOver_;
    }

    int init() override { return 0; }
    int exit() override { return 0; }
    hid::HidDevice* open(std::uint16_t, std::uint16_t) override
    {
        return reinterpret_cast<hid::HidDevice*>(this);
    }
    int readTimeout(hid::HidDevice*, unsigned char* data, std::size_t length, int milliseconds) override
    {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return released_ > 0; }))
            return 0;
        --released_;
        const std::size_t n = std::min<std::size_t>(length, static_cast<std::size_t>(report_.size()));
        std::memcpy(data, report_.constData(), n);
        handedOver_ = Clock::now();
        return static_cast<int>(n);
    }
    int write(hid::HidDevice*, const unsigned char*, std::size_t length) override
    {
        return static_cast<int>(length);
    }
    int manufacturerString(hid::HidDevice*, wchar_t* buffer, std::size_t) override { return (buffer[0] = 0); }
    int productString(hid::HidDevice*, wchar_t* buffer, std::size_t) override { return (buffer[0] = 0); }
    void close(hid::HidDevice*) override {}
    std::vector<hid::HidDeviceInfo> enumerate(std::uint16_t, std::uint16_t) override { return {}; }

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    QByteArray report_;
    int released_ = 0;
    Clock::time_point handedOver_{};
};
