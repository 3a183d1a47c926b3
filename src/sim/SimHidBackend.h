#pragma once
// The HID seam on top of a virtual transmitter, so that the reader thread and the
// main window run unchanged against it. Safe for one thread reading while another
// writes or switches faults, as with real hidapi.
#include "hid/HidBackend.h"
#include "hid/UsbSettings.h"
#include "sim/VirtualTransmitter.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sim {

class SimHidBackend : public hid::HidBackend {
public:
    // Answers to the given identifiers, the transmitter's own by default.
    explicit SimHidBackend(std::unique_ptr<VirtualTransmitter> transmitter = nullptr, TUSBSettings ids = {});
    ~SimHidBackend() override;

    int init() override { return 0; }
    int exit() override { return 0; }
    hid::HidDevice* open(std::uint16_t vendorId, std::uint16_t productId) override;
    int readTimeout(hid::HidDevice* device, unsigned char* data, std::size_t length,
                    int milliseconds) override;
    int write(hid::HidDevice* device, const unsigned char* data, std::size_t length) override;
    int manufacturerString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength) override;
    int productString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength) override;
    void close(hid::HidDevice* device) override;
    // The virtual transmitter while it is plugged in; nothing else.
    std::vector<hid::HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;

    // The name the virtual transmitter is listed under.
    static QString devicePath() { return QStringLiteral("virtuell:ksd-2x-devo"); }

    // Unplugging fails every open handle (reads and writes return -1, a blocked
    // read wakes at once) and drops undelivered replies; open() finds nothing
    // until the device is plugged in again, which needs a fresh open().
    void setPlugged(bool plugged);

    void setFault(Fault fault, int delayMs = 0);
    // Delivers `report` to the program as if the transmitter had sent it on its
    // own, after the replies already on their way. Lost like them when unplugged.
    void injectReport(const protocol::TUsbReport& report);
    // Runs `action` on the transmitter under the backend's lock.
    void withTransmitter(const std::function<void(VirtualTransmitter&)>& action);

    // One line per report: local time with milliseconds, "->" for a report to the
    // transmitter or "<-" for one from it, and the 64 bytes in hex. An empty path
    // ends tracing. Returns false, with the reason in `error`, when the file cannot
    // be opened; tracing is then off.
    bool setTraceFile(const QString& path, QString* error = nullptr);

    // Keeps the transmitter's stored configuration in `path` between runs: takes
    // it from there now, when the file exists, and writes every configuration the
    // transmitter stores back to it. Returns false, with the reason in `error`,
    // when the file is damaged or unreadable; nothing changes then.
    bool setStateFile(const QString& path, QString* error = nullptr);

    static QString manufacturer() { return QStringLiteral("VEK"); }
    static QString product() { return QStringLiteral("KSD-2x-Devo (virtuell)"); }

private:
    using Clock = std::chrono::steady_clock;
    struct Handle;
    struct Pending {
        Clock::time_point due;
        protocol::TUsbReport report;
    };

    bool isLive(const hid::HidDevice* device) const; // caller holds m_mutex
    int copyString(const hid::HidDevice* device, const QString& text, wchar_t* buffer, std::size_t maxLength);
    void trace(const char* direction, const protocol::TUsbReport& report); // caller holds m_mutex
    qint64 sinceStartMs() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unique_ptr<VirtualTransmitter> m_transmitter;
    const std::uint16_t m_vendorId;
    const std::uint16_t m_productId;
    const Clock::time_point m_start = Clock::now();
    bool m_plugged = true;
    quint64 m_plugGeneration = 0;
    std::vector<std::unique_ptr<Handle>> m_handles;
    std::vector<Pending> m_pending; // ordered by due time
    QFile m_trace;
};

} // namespace sim
