#pragma once
// The HID seam on top of virtual transmitters, so that the reader thread and the
// main window run unchanged against them. One transmitter unless more are added,
// each with its own serial number, path, stored configuration and readings. Safe
// for one thread reading while another writes or switches faults, as with real
// hidapi. Calls that name no transmitter mean the first.
#include "common/WaitClock.h"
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

    // The clock that decides when delayed replies are due and how long reads
    // wait; the steady clock unless set. Set it before the first request. The
    // clock must outlive the backend.
    void setClock(timing::WaitClock& clock);
    // Wakes the readers waiting on a hand-moved clock so that they look again.
    void timeMoved();

    // One more transmitter, plugged in or not; returns its number (0 is the first).
    std::size_t addTransmitter(std::unique_ptr<VirtualTransmitter> transmitter = nullptr,
                               bool plugged = true);
    std::size_t transmitterCount() const;

    int init() override { return 0; }
    int exit() override { return 0; }
    // The first transmitter plugged in, as hidapi takes the first it lists.
    hid::HidDevice* open(std::uint16_t vendorId, std::uint16_t productId) override;
    hid::HidDevice* openPath(const QString& path) override;
    int readTimeout(hid::HidDevice* device, unsigned char* data, std::size_t length,
                    int milliseconds) override;
    int write(hid::HidDevice* device, const unsigned char* data, std::size_t length) override;
    int manufacturerString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength) override;
    int productString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength) override;
    void close(hid::HidDevice* device) override;
    // The transmitters plugged in; nothing else.
    std::vector<hid::HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;

    // The names a transmitter is listed under: "virtuell:ksd-2x-devo" and
    // "SIM-0001" for the first, "virtuell:ksd-2x-devo-2" and "SIM-0002" for the
    // second, and so on; its USB port is "virtuell-1", "virtuell-2", ...
    static QString devicePath(std::size_t unit = 0);
    static QString serialNumber(std::size_t unit = 0);
    static QString portName(std::size_t unit = 0);

    // Unplugging fails every open handle of that transmitter (reads and writes
    // return -1, a blocked read wakes at once) and drops its undelivered replies;
    // it is not found until it is plugged in again, which needs a fresh open.
    void setPlugged(bool plugged, std::size_t unit = 0);

    void setFault(Fault fault, int delayMs = 0, std::size_t unit = 0);
    // Delivers `report` to the program as if the transmitter had sent it on its
    // own, after the replies already on their way. Lost like them when unplugged.
    void injectReport(const protocol::TUsbReport& report, std::size_t unit = 0);
    // Runs `action` on the transmitter under the backend's lock.
    void withTransmitter(const std::function<void(VirtualTransmitter&)>& action, std::size_t unit = 0);

    // One line per report: local time with milliseconds, with several
    // transmitters the serial number of the one concerned, "->" for a report to
    // the transmitter or "<-" for one from it, and the 64 bytes in hex. An empty
    // path ends tracing. Returns false, with the reason in `error`, when the file cannot
    // be opened; tracing is then off.
    bool setTraceFile(const QString& path, QString* error = nullptr);

    // Keeps the transmitter's stored configuration in `path` between runs: takes
    // it from there now, when the file exists, and writes every configuration the
    // transmitter stores back to it. Returns false, with the reason in `error`,
    // when the file is damaged or unreadable; nothing changes then.
    bool setStateFile(const QString& path, QString* error = nullptr, std::size_t unit = 0);
    // Why the state file could not take the configuration last stored (the
    // transmitter then refused the write); empty when it could.
    QString stateFileError() const;

    static QString manufacturer() { return QStringLiteral("VEK"); }
    // In the interface language of the moment it is asked for.
    static QString product();

private:
    using Clock = timing::WaitClock;
    struct Handle;
    struct Pending {
        Clock::TimePoint due;
        protocol::TUsbReport report;
    };
    struct Unit {
        std::unique_ptr<VirtualTransmitter> transmitter;
        bool plugged = true;
        quint64 plugGeneration = 0;
        std::vector<Pending> pending; // ordered by due time
    };

    // The unit of a handle that is open and whose transmitter has not been
    // unplugged since; nullptr otherwise. Caller holds m_mutex.
    Unit* liveUnit(const hid::HidDevice* device);
    hid::HidDevice* openUnit(std::size_t unit); // caller holds m_mutex
    Unit& unitAt(std::size_t index);            // caller holds m_mutex; index checked
    int copyString(const hid::HidDevice* device, const QString& text, wchar_t* buffer, std::size_t maxLength);
    // Caller holds m_mutex.
    void trace(std::size_t unit, const char* direction, const protocol::TUsbReport& report);
    qint64 sinceStartMs() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::uint16_t m_vendorId;
    const std::uint16_t m_productId;
    timing::WaitClock* m_clock = &timing::WaitClock::steady();
    Clock::TimePoint m_start = m_clock->now();
    std::vector<Unit> m_units; // never shrinks: a number names one transmitter for good
    std::vector<std::unique_ptr<Handle>> m_handles;
    QFile m_trace;
    mutable std::mutex m_stateErrorMutex; // the store hook runs under m_mutex
    QString m_stateFileError;
};

} // namespace sim
