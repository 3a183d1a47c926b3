#include "hid/TUsbHidBackgroundThread.h"

#include "common/HexDump.h"
#include "common/NumberFormat.h"

#include <algorithm>
#include <chrono>

TUsbHidBackgroundThread::TUsbHidBackgroundThread(hid::SharedDevice& device, hid::HandOver& handOver,
                                                 QObject* parent)
    : QThread(parent), m_device(device), m_handOver(handOver)
{
    setStackSize(4 * 1024 * 1024);
}

TUsbHidBackgroundThread::~TUsbHidBackgroundThread()
{
    // The owner waits for the end before it frees the reader; this only guards
    // against a reader that was freed without that.
    requestStop();
    wait();
}

void TUsbHidBackgroundThread::setTargets(Targets targets)
{
    m_targets = std::move(targets);
}

void TUsbHidBackgroundThread::setIdentifiers(quint16 vendorId, quint16 productId)
{
    m_vendorId = vendorId;
    m_productId = productId;
}

void TUsbHidBackgroundThread::requestStop()
{
    {
        std::lock_guard lock(m_pauseMutex);
        m_stop.store(true, std::memory_order_release);
    }
    m_pauseWake.notify_all();
}

void TUsbHidBackgroundThread::timeMoved()
{
    std::lock_guard lock(m_pauseMutex);
    m_pauseWake.notify_all();
}

bool TUsbHidBackgroundThread::pause(int milliseconds)
{
    std::unique_lock lock(m_pauseMutex);
    const auto until = m_clock->now() + std::chrono::milliseconds(milliseconds);
    while (!stopRequested() && m_clock->now() < until)
        m_clock->waitUntil(m_pauseWake, lock, until);
    return !stopRequested();
}

void TUsbHidBackgroundThread::run()
{
    StatusText = QStringLiteral("easy HID USB Running... away");
    handOverStatus();
    // Counts full reports for the log lines; a lost and found device goes on counting.
    qint32 ReadCount = 0;
    pause(m_timing.startDelayMs);
    // Whether a device is there or not, the main thread starts from "not connected".
    handOverDisconnected();

    while (!stopRequested()) {
        if (!m_device.isOpen()) {
            // A stop cuts the wait short; an open attempt after it would be wasted.
            if (!pause(m_timing.retryDelayMs))
                continue;
            openDevice();
        } else {
            readReport(ReadCount);
        }
    }
    m_device.close();
    m_handOver.readerEnded();
}

void TUsbHidBackgroundThread::openDevice()
{
    hid::HidBackend& backend = m_device.backend();
    hid::HidDeviceInfo info;
    hid::HidDevice* opened = openChosenOrOnly(&info);
    if (!opened) {
        reportOpenFailure();
        return;
    }
    m_device.adopt(opened);
    m_lastOpenFailure.clear();
    m_offeredPaths.clear();
    StatusText = QStringLiteral("device is open, now going to read data from it");
    handOverStatus();
    StatusText = QStringLiteral("Manufacturer: ") +
                 hid::queryDeviceString(backend, opened, hid::DeviceString::Manufacturer);
    handOverStatus();
    StatusText =
        QStringLiteral("Product: ") + hid::queryDeviceString(backend, opened, hid::DeviceString::Product);
    handOverStatus();
    handOverDevice(info);
    handOverConnected();
}

namespace {

const hid::HidDeviceInfo* findPath(const std::vector<hid::HidDeviceInfo>& devices, const QString& path)
{
    for (const hid::HidDeviceInfo& device : devices)
        if (device.path == path)
            return &device;
    return nullptr;
}

} // namespace

hid::HidDevice* TUsbHidBackgroundThread::openChosenOrOnly(hid::HidDeviceInfo* info)
{
    hid::HidBackend& backend = m_device.backend();
    const std::vector<hid::HidDeviceInfo> listed = backend.enumerate(m_vendorId, m_productId);
    if (!m_devicePath.isEmpty()) {
        if (const hid::HidDeviceInfo* chosen = findPath(listed, m_devicePath)) {
            *info = *chosen;
            m_openedByChoice = true;
            return backend.openPath(m_devicePath);
        }
        StatusText = QStringLiteral("Gewählter Transmitter nicht mehr angeschlossen: ") + m_devicePath;
        handOverStatus();
        dropChoice();
    }
    m_openedByChoice = false;
    if (listed.size() > 1) {
        offerChoice(listed);
        return nullptr;
    }
    m_offeredPaths.clear();
    if (listed.size() == 1) {
        *info = listed.front();
        return backend.openPath(info->path);
    }
    // A backend that lists nothing may still open a device by its identifiers.
    hid::HidDevice* opened = backend.open(m_vendorId, m_productId);
    if (opened && backend.enumerate(m_vendorId, m_productId).size() > 1) {
        // Several came at once between the listing and the open: which one was
        // taken is chance, so none is.
        backend.close(opened);
        return nullptr;
    }
    return opened;
}

void TUsbHidBackgroundThread::offerChoice(const std::vector<hid::HidDeviceInfo>& devices)
{
    QStringList paths;
    for (const hid::HidDeviceInfo& device : devices)
        paths << device.path;
    if (paths == m_offeredPaths)
        return;
    m_offeredPaths = paths;
    StatusText = QStringLiteral("%1 Transmitter angeschlossen, keiner gewählt").arg(paths.size());
    handOverStatus();
    if (m_targets.choiceNeeded)
        m_handOver.call([target = m_targets.choiceNeeded, devices] { target(devices); });
}

void TUsbHidBackgroundThread::dropChoice()
{
    m_devicePath.clear();
    m_openedByChoice = false;
    if (m_targets.choiceDropped)
        m_handOver.call([target = m_targets.choiceDropped] { target(); });
}

void TUsbHidBackgroundThread::reportOpenFailure()
{
    // A device that is there but cannot be opened (no rights on the device node)
    // would otherwise look exactly like no device at all. Said once; the search
    // goes on quietly, since the rights may be granted while the program runs.
    const QString reason = m_device.backend().openFailureReason();
    if (reason.isEmpty() || reason == m_lastOpenFailure)
        return;
    m_lastOpenFailure = reason;
    // The hint names the menu item that explains the reason and what to do.
    StatusText = QStringLiteral("Gerät gefunden, aber nicht zu öffnen: ") + reason + QStringLiteral(" – ") +
                 tr("Hilfe → Verbindung prüfen…");
    handOverStatus();
}

void TUsbHidBackgroundThread::readReport(qint32& ReadCount)
{
    LastReadResult =
        m_device.backend().readTimeout(m_device.get(), ReadBuffer, sizeof ReadBuffer, m_timing.readTimeoutMs);
    if (LastReadResult == -1) {
        StatusText = QStringLiteral("%1, %2 : Device link broken / unpluged")
                         .arg(numfmt::formatInteger(ReadCount), numfmt::formatInteger(LastReadResult));
        handOverStatus();
        // The main thread learns of the loss before the handle goes, so a caller
        // that checks IsConnected does not write to a handle being closed.
        handOverDisconnected();
        m_device.close();
        // Unplugging the chosen transmitter ends the choice: the only one left is
        // taken, among several the user is asked again.
        if (m_openedByChoice)
            dropChoice();
    } else if (usb::isWholeReport(LastReadResult)) {
        ++ReadCount;
        handOverData();
        // Each hand-over is a blocking round trip to the main thread: the text
        // goes only when someone listens to it.
        if (m_textWanted) {
            ReportText = QString::fromLatin1(reinterpret_cast<const char*>(ReadBuffer), ReportLength);
            handOverText();
        }
    } else if (LastReadResult != 0) {
        const qint64 count = std::clamp<qint64>(LastReadResult, 0, ReportLength);
        StatusText = QStringLiteral("%1, %2 : Read not ok")
                         .arg(numfmt::formatInteger(ReadCount), numfmt::formatInteger(LastReadResult)) +
                     hexdump::spacedHex(QByteArray(reinterpret_cast<const char*>(ReadBuffer),
                                                   static_cast<qsizetype>(count)));
        handOverStatus();
    }
}

// The calls carry copies of their target and text: a handler that stops the
// reader lets it end and be freed while that very handler still runs.
void TUsbHidBackgroundThread::handOverStatus()
{
    if (m_targets.status)
        m_handOver.call([target = m_targets.status, text = StatusText] { target(text); });
}

void TUsbHidBackgroundThread::handOverConnected()
{
    if (m_targets.connected)
        m_handOver.call([target = m_targets.connected] { target(true); });
}

void TUsbHidBackgroundThread::handOverDisconnected()
{
    if (m_targets.disconnected)
        m_handOver.call([target = m_targets.disconnected] { target(false); });
}

void TUsbHidBackgroundThread::handOverData()
{
    m_textWanted = false;
    if (!m_targets.data && !m_targets.text)
        return;
    // The flag is written before the data handler runs: a handler that stops the
    // reader may free it before the call returns.
    m_handOver.call([target = m_targets.data, hasText = static_cast<bool>(m_targets.text),
                     wanted = m_targets.textWanted, flag = &m_textWanted, data = &ReadBuffer[0],
                     length = LastReadResult] {
        *flag = hasText && (!wanted || wanted());
        if (target)
            target(data, length);
    });
}

void TUsbHidBackgroundThread::handOverDevice(const hid::HidDeviceInfo& device)
{
    if (m_targets.device)
        m_handOver.call([target = m_targets.device, device] { target(device); });
}

void TUsbHidBackgroundThread::handOverText()
{
    if (m_targets.text)
        m_handOver.call([target = m_targets.text, text = ReportText] { target(text); });
}
