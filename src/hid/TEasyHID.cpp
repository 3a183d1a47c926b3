/*
 * Runs the reader thread's life from the main thread and turns what it reports into signals.
 * Start(), selectDevice() and the destructor all go through SetReading(), which ends an old reader
 * before a new one starts. The reader calls back through the targets set in startReader(), and the
 * Do... methods update the connection state before they emit. While stopReader() runs, m_stopping
 * turns away calls from handlers that would start or stop a reader.
 */
#include "hid/TEasyHID.h"

#include "hid/HandOver.h"

#include <QMetaMethod>
#include <QtDebug>

// The hand-over object is a child of this component, so QObject frees it.
TEasyHID::TEasyHID(hid::HidBackend& backend, QObject* parent)
    : QObject(parent), m_device(backend), m_handOver(new hid::HandOver(this))
{
}

TEasyHID::~TEasyHID()
{
    // The reader goes first: it uses m_device and m_handOver, and its targets capture this.
    SetReading(false);
    m_device.close();
}

void TEasyHID::Start()
{
    SetReading(true);
}

void TEasyHID::SetReading(bool on)
{
    if (m_stopping) {
        // A handler running while a reader is being stopped cannot start or stop
        // another one: the stop in progress owns the reader until it has ended.
        qWarning("TEasyHID::SetReading(%d) ignored while the reader is being stopped", on);
        return;
    }
    if (!on) {
        if (m_reader) {
            stopReader();
            // Emitted after the reader is gone and m_stopping is cleared, so a handler may start a
            // new reader from here.
            DoDisconnected(false);
        }
        return;
    }
    if (m_reader) {
        DoShowStatus(QStringLiteral("ReadThread läuft schon und wird erst beendet."));
        stopReader();
    }
    if (m_device.isOpen()) {
        DoShowStatus(QStringLiteral("EasyHIDDevice wird erst noch gekillt."));
        m_device.close();
    }
    DoShowStatus(QStringLiteral("ReadThread wird nun gestartet"));
    startReader();
}

void TEasyHID::startReader()
{
    m_reader = std::make_unique<TUsbHidBackgroundThread>(m_device, *m_handOver);
    TUsbHidBackgroundThread::Targets targets;
    targets.status = [this](const QString& status) { DoShowStatus(status); };
    targets.connected = [this](bool connected) { DoConnected(connected); };
    targets.disconnected = [this](bool connected) { DoDisconnected(connected); };
    targets.data = [this](const unsigned char* data, qint64 length) { DoRecvData(data, length); };
    targets.text = [this](const QString& text) { DoRecvText(text); };
    // Asked anew for each report, so connecting to or leaving OnRecvText takes effect while the
    // reader runs.
    targets.textWanted = [this] { return isSignalConnected(QMetaMethod::fromSignal(&TEasyHID::OnRecvText)); };
    targets.device = [this](const hid::HidDeviceInfo& device) { m_openingDevice = device; };
    targets.choiceNeeded = [this](const std::vector<hid::HidDeviceInfo>& devices) {
        emit OnDeviceChoiceNeeded(devices);
    };
    // Clears the component's copy as well, or the next reader would again look for the lost
    // device.
    targets.choiceDropped = [this] { m_devicePath.clear(); };
    // Everything is set before start(), as the running thread reads its settings without a lock.
    // Later changes to the USB settings wait for the next start.
    m_reader->setTargets(std::move(targets));
    m_reader->setIdentifiers(m_usbSettings.VID, m_usbSettings.PID);
    m_reader->setDevicePath(m_devicePath);
    m_reader->setTiming(m_readerTiming);
    m_reader->setClock(*m_readerClock);
    // Must come before start(), since run() may soon hand over a call and finishes with
    // readerEnded().
    m_handOver->readerStarting();
    m_reader->start();
}

void TEasyHID::readerTimeMoved()
{
    if (m_reader)
        m_reader->timeMoved();
}

void TEasyHID::stopReader()
{
    m_stopping = true;
    m_reader->requestStop();
    // Runs the notifications the reader still hands over, so a reader waiting for
    // one can finish it and end.
    m_handOver->serveUntilReaderEnded();
    // readerEnded() is called from within run(), so the thread may still be finishing; it must
    // have ended before it is freed.
    m_reader->wait();
    m_reader.reset();
    m_stopping = false;
}

qint64 TEasyHID::WriteReport(const QByteArray& buffer)
{
    if (buffer.size() != OutputReportByteLength + 1) {
        qWarning("TEasyHID::WriteReport: a buffer of %lld bytes is not a report; nothing sent",
                 static_cast<long long>(buffer.size()));
        return -1;
    }
    return m_device.write(reinterpret_cast<const unsigned char*>(buffer.constData()),
                          static_cast<std::size_t>(buffer.size()));
}

QString TEasyHID::GetProductString()
{
    return m_device.productString();
}

std::vector<hid::HidDeviceInfo> TEasyHID::listDevices()
{
    // Goes to the backend directly, so it needs no open device.
    return m_device.backend().enumerate(m_usbSettings.VID, m_usbSettings.PID);
}

void TEasyHID::selectDevice(const QString& path)
{
    if (m_stopping) {
        qWarning("TEasyHID::selectDevice ignored while the reader is being stopped");
        return;
    }
    // Choosing the device already connected would only interrupt it; an empty path restarts the
    // reader even then.
    if (m_isConnected && !path.isEmpty() && path == m_connectedDevice.path)
        return;
    // The old device goes first and the window hears of it, so nothing is sent
    // to it in the time the new reader needs to find the chosen one.
    SetReading(false);
    // Set only after the stop: stopping still serves hand-overs, and a late choiceDropped would
    // clear the new path.
    m_devicePath = path;
    SetReading(true);
}

void TEasyHID::DoShowStatus(const QString& status)
{
    emit OnShowStatus(status);
}

void TEasyHID::DoConnected(bool connected)
{
    // Taken over before the signal, so handlers already see the new device. It stays empty when
    // the backend opened the device by its identifiers without listing it.
    m_connectedDevice = m_openingDevice;
    m_openingDevice = {};
    m_isConnected = connected;
    emit OnConnectionEvent(connected);
}

void TEasyHID::DoDisconnected(bool connected)
{
    m_connectedDevice = {};
    m_isConnected = connected;
    emit OnConnectionEvent(connected);
}

void TEasyHID::DoRecvData(const unsigned char* data, qint64 length)
{
    // The pointer leads into the reader's own buffer, which the next read overwrites.
    emit OnRecvData(data, length);
}

void TEasyHID::DoRecvText(const QString& text)
{
    emit OnRecvText(text);
}
