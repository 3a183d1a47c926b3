#pragma once
// The transmitter for one request at a time: a request goes out and its reply is
// awaited, up to the time-out, by the letter it must carry. Reports that answer
// something else (a late reply to an earlier request) are passed over.
#include "ExitCode.h"
#include "hid/HidBackend.h"
#include "hid/UsbSettings.h"
#include "protocol/UsbReport.h"

#include <QByteArray>
#include <functional>
#include <memory>

namespace cli {

class DeviceLink {
public:
    // Opens the first device with the identifiers; nullptr, with the reason in
    // `status`, when there is none or it cannot be opened.
    static std::unique_ptr<DeviceLink> open(hid::HidBackend& backend, TUSBSettings ids, int timeoutMs,
                                            Status* status);
    // Opens the device with this path; nullptr, with the reason in `status`, when
    // it cannot be opened.
    static std::unique_ptr<DeviceLink> openPath(hid::HidBackend& backend, const QString& path, int timeoutMs,
                                                Status* status);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    enum class Outcome {
        Replied,  // `reply` holds the awaited report
        TimedOut, // nothing awaited arrived in time
        Lost,     // the device failed or was unplugged
    };
    struct Exchange {
        Outcome outcome = Outcome::TimedOut;
        protocol::TUsbReport reply;
    };

    using Awaited = std::function<bool(const protocol::TUsbReport& report)>;

    // Sends the buffer (report number and 64 report bytes) and waits for a report
    // that `awaited` accepts.
    Exchange exchange(const QByteArray& sendBuffer, const Awaited& awaited);
    // Waits for the reply letter, or for an error reply ("E", "C").
    Exchange exchange(const QByteArray& sendBuffer, quint8 replyLetter);

    int timeoutMs() const { return m_timeoutMs; }

    // The status a time-out or a lost device stands for.
    Status statusOf(Outcome outcome) const;

private:
    DeviceLink(hid::HidBackend& backend, hid::HidDevice* device, int timeoutMs);
    void discardWaitingReports();

    hid::HidBackend& m_backend;
    hid::HidDevice* m_device;
    int m_timeoutMs;
};

} // namespace cli
