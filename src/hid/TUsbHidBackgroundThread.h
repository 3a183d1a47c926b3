#pragma once
// The reader behind TEasyHID: looks for the device until it finds it, opens it,
// reads its input reports one by one, notices when it is lost, and hands all of
// it to the main thread. All waiting on the device happens here.
#include "common/ReportLength.h"
#include "common/WaitClock.h"
#include "hid/HandOver.h"
#include "hid/HidBackend.h"
#include "hid/SharedDevice.h"

#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class TUsbHidBackgroundThread : public QThread {
    Q_OBJECT
public:
    // Where the notifications go; each runs in the main thread, an empty one is skipped.
    struct Targets {
        std::function<void(const QString& status)> status;
        std::function<void(bool connected)> connected;
        std::function<void(bool connected)> disconnected;
        // data points into the reader's buffer and is valid only during the call.
        std::function<void(const unsigned char* data, qint64 length)> data;
        std::function<void(const QString& text)> text;
        // Asked in the main thread with each report, before its data: whether the
        // text notification has a listener. Unset means it always has one.
        std::function<bool()> textWanted;
        // The device about to be reported connected, as the system lists it (only
        // its path is known when the backend listed nothing).
        std::function<void(const hid::HidDeviceInfo& device)> device;
        // Several devices with the identifiers and none chosen: the reader opens
        // none of them. Handed over again only when the list changes.
        std::function<void(const std::vector<hid::HidDeviceInfo>& devices)> choiceNeeded;
        // The chosen device was lost or is gone: the reader no longer insists on it.
        std::function<void()> choiceDropped;
    };

    static constexpr int ReportLength = usb::ReportLength;

    // The reader's delays: before it first reports, before each attempt to open
    // the device, and how long one read waits for a report. Tests shorten them.
    struct Timing {
        int startDelayMs = 200;
        int retryDelayMs = 200;
        int readTimeoutMs = 100;
    };

    // Not started; device is shared with the component, handOver lives in the main thread.
    TUsbHidBackgroundThread(hid::SharedDevice& device, hid::HandOver& handOver, QObject* parent = nullptr);
    ~TUsbHidBackgroundThread() override;

    // Before start().
    void setTargets(Targets targets);
    void setIdentifiers(quint16 vendorId, quint16 productId);
    // Opens only the device with this path; empty: the only device with the
    // identifiers, none while there are several.
    void setDevicePath(const QString& path) { m_devicePath = path; }
    void setTiming(Timing timing) { m_timing = timing; }
    // The clock the delays go by; the steady clock unless set. Must outlive the reader.
    void setClock(timing::WaitClock& clock) { m_clock = &clock; }
    // Wakes a delay waiting on a hand-moved clock so that it looks at the time again.
    void timeMoved();

    // Seen at the top of the next pass; also cuts a delay short.
    void requestStop();

protected:
    void run() override;

private:
    bool stopRequested() const { return m_stop.load(std::memory_order_acquire); }
    // false when a stop cut the delay short.
    bool pause(int milliseconds);

    void openDevice();
    // The device to open, null when there is none to take; `info` describes it.
    hid::HidDevice* openChosenOrOnly(hid::HidDeviceInfo* info);
    void offerChoice(const std::vector<hid::HidDeviceInfo>& devices);
    void dropChoice();
    void readReport(qint32& ReadCount);
    void reportOpenFailure();

    void handOverStatus();
    void handOverConnected();
    void handOverDisconnected();
    void handOverData();
    void handOverText();
    void handOverDevice(const hid::HidDeviceInfo& device);

    hid::SharedDevice& m_device;
    hid::HandOver& m_handOver;
    Targets m_targets;
    Timing m_timing;
    timing::WaitClock* m_clock = &timing::WaitClock::steady();

    unsigned char ReadBuffer[ReportLength] = {};
    qint64 LastReadResult = 0;
    quint16 m_vendorId = 0;
    quint16 m_productId = 0;
    QString StatusText;
    QString ReportText;
    bool m_textWanted = false; // set during the data hand-over
    QString m_lastOpenFailure;
    QString m_devicePath;          // the chosen device; empty for the only one
    bool m_openedByChoice = false; // the open device is the chosen one
    QStringList m_offeredPaths;    // the devices of the last choice handed over

    std::atomic<bool> m_stop{false};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
};
