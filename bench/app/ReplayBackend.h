#pragma once
// A transmitter that answers with one recorded report whenever the benchmark
// lets it: the reader thread's read returns the report as soon as it is
// released, and notes the moment it hands it on.
#include "SingleDeviceBackend.h"
#include "common/ReportLength.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

class ReplayBackend final : public SingleDeviceBackend {
public:
    using Clock = std::chrono::steady_clock;

    explicit ReplayBackend(QByteArray report) : m_report(std::move(report))
    {
        m_report.resize(usb::ReportLength, '\0');
    }

    void setReport(const QByteArray& report)
    {
        std::lock_guard lock(m_mutex);
        m_report = report;
        m_report.resize(usb::ReportLength, '\0');
    }

    // Lets the reader have the report once.
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_released;
        }
        m_wake.notify_all();
    }

    // When the reader last took a report, just before it handed it to the main thread.
    Clock::time_point lastHandOver() const
    {
        std::lock_guard lock(m_mutex);
        return m_handedOver;
    }

    int readTimeout(hid::HidDevice*, unsigned char* data, std::size_t length, int milliseconds) override
    {
        std::unique_lock lock(m_mutex);
        if (!m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return m_released > 0; }))
            return 0;
        --m_released;
        const std::size_t n = std::min<std::size_t>(length, static_cast<std::size_t>(m_report.size()));
        std::memcpy(data, m_report.constData(), n);
        m_handedOver = Clock::now();
        return static_cast<int>(n);
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QByteArray m_report;
    int m_released = 0;
    Clock::time_point m_handedOver{};
};
