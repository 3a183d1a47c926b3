#pragma once
// The program's one path to the transmitter: knows the device by its USB
// identifiers, keeps a reader thread that finds, opens and reads it, turns what
// the reader sees into signals in the main thread, and sends output reports.
#include "common/ReportLength.h"
#include "hid/HidBackend.h"
#include "hid/SharedDevice.h"
#include "hid/TUsbHidBackgroundThread.h"
#include "hid/UsbSettings.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace hid {
class HandOver;
}

class TEasyHID : public QObject {
    Q_OBJECT
public:
    // Bytes of one report, without the report number.
    static constexpr qint64 OutputReportByteLength = usb::ReportLength;

    // backend is not owned and must outlive the component. Create and use the
    // component in the thread that runs the event loop: the signals arrive there.
    explicit TEasyHID(hid::HidBackend& backend, QObject* parent = nullptr);
    // Stops the reader (OnConnectionEvent(false) once more if one ran) and closes the device.
    ~TEasyHID() override;

    TUSBSettings& USBSettings() { return m_usbSettings; }
    const TUSBSettings& USBSettings() const { return m_usbSettings; }
    QString Version() const { return QStringLiteral("0.01b"); }
    bool IsConnected() const { return m_isConnected; }

    // The reader's delays; read when the reader starts.
    void setReaderTiming(TUsbHidBackgroundThread::Timing timing) { m_readerTiming = timing; }
    // The clock the reader's delays go by; the steady clock unless set. Read
    // when the reader starts; must outlive the component.
    void setReaderClock(timing::WaitClock& clock) { m_readerClock = &clock; }
    // Wakes the running reader's delay after a hand-moved clock was moved.
    void readerTimeMoved();

    void Start();
    // true: (re)start the reader with the current USBSettings; false: stop it,
    // then OnConnectionEvent(false). Either returns once the old reader has ended.
    void SetReading(bool on);

    // buffer: the report number followed by OutputReportByteLength report bytes.
    // Sends all of them, so every platform delivers a full report. Bytes written,
    // or -1 (and nothing sent) when no device is open or the buffer has another
    // length.
    qint64 WriteReport(const QByteArray& buffer);

    // Empty when no device is open.
    QString GetProductString();

    // Every device with the identifiers now, whether or not it can be opened.
    std::vector<hid::HidDeviceInfo> listDevices();
    // The connected device as the system listed it; empty while not connected.
    const hid::HidDeviceInfo& connectedDevice() const { return m_connectedDevice; }
    // Connects to the device with this path only: disconnects from the one
    // connected now, if another, and restarts the reader. An empty path goes
    // back to taking the only device there is. Kept until that device is lost.
    void selectDevice(const QString& path);
    QString selectedDevicePath() const { return m_devicePath; }

signals:
    void OnShowStatus(const QString& status);
    void OnConnectionEvent(bool connected);
    // data is valid only while the handler runs; connect directly.
    void OnRecvData(const unsigned char* data, qint64 length);
    // The same report, one character per byte; the reader hands it over only
    // while something is connected to this signal.
    void OnRecvText(const QString& text);
    // Several devices with the identifiers and none chosen: none is connected
    // until selectDevice() names one. Emitted from the reader's hand-over, so a
    // handler must not wait for the user.
    void OnDeviceChoiceNeeded(const std::vector<hid::HidDeviceInfo>& devices);

private:
    void DoShowStatus(const QString& status);
    void DoConnected(bool connected);
    void DoDisconnected(bool connected);
    void DoRecvData(const unsigned char* data, qint64 length);
    void DoRecvText(const QString& text);

    void startReader();
    void stopReader();

    TUSBSettings m_usbSettings;
    TUsbHidBackgroundThread::Timing m_readerTiming;
    timing::WaitClock* m_readerClock = &timing::WaitClock::steady();
    bool m_isConnected = false;
    QString m_devicePath;
    hid::HidDeviceInfo m_connectedDevice;
    hid::HidDeviceInfo m_openingDevice; // reported by the reader just before it connects
    bool m_stopping = false;
    hid::SharedDevice m_device;
    hid::HandOver* m_handOver;
    std::unique_ptr<TUsbHidBackgroundThread> m_reader;
};
