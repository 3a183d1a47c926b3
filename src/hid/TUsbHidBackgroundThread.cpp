#include "hid/TUsbHidBackgroundThread.h"

#include "common/HexDump.h"
#include "common/NumberFormat.h"

#include <algorithm>
#include <chrono>

TUsbHidBackgroundThread::TUsbHidBackgroundThread(hid::SharedDevice& device, hid::HandOver& handOver,
                                                 QObject* parent)
    : QThread(parent), device_(device), handOver_(handOver)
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
    targets_ = std::move(targets);
}

void TUsbHidBackgroundThread::setIdentifiers(quint16 vendorId, quint16 productId)
{
    vendorId_ = vendorId;
    productId_ = productId;
}

void TUsbHidBackgroundThread::requestStop()
{
    {
        std::lock_guard lock(pauseMutex_);
        stop_.store(true, std::memory_order_release);
    }
    pauseWake_.notify_all();
}

bool TUsbHidBackgroundThread::pause(int milliseconds)
{
    std::unique_lock lock(pauseMutex_);
    return !pauseWake_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                [this] { return stopRequested(); });
}

void TUsbHidBackgroundThread::run()
{
    StatusText = QStringLiteral("easy HID USB Running... away");
    handOverStatus();
    // Counts full reports for the log lines; a lost and found device goes on counting.
    qint32 ReadCount = 0;
    pause(timing_.startDelayMs);
    // Whether a device is there or not, the main thread starts from "not connected".
    handOverDisconnected();

    while (!stopRequested()) {
        if (!device_.isOpen()) {
            // A stop cuts the wait short; an open attempt after it would be wasted.
            if (!pause(timing_.retryDelayMs))
                continue;
            openDevice();
        } else {
            readReport(ReadCount);
        }
    }
    device_.close();
    handOver_.readerEnded();
}

void TUsbHidBackgroundThread::openDevice()
{
    hid::HidBackend& backend = device_.backend();
    hid::HidDevice* opened = backend.open(vendorId_, productId_);
    if (!opened) {
        reportOpenFailure();
        return;
    }
    device_.adopt(opened);
    lastOpenFailure_.clear();
    StatusText = QStringLiteral("device is open, now going to read data from it");
    handOverStatus();
    StatusText = QStringLiteral("Manufacturer: ") +
                 hid::queryDeviceString(backend, opened, hid::DeviceString::Manufacturer);
    handOverStatus();
    StatusText =
        QStringLiteral("Product: ") + hid::queryDeviceString(backend, opened, hid::DeviceString::Product);
    handOverStatus();
    handOverConnected();
}

void TUsbHidBackgroundThread::reportOpenFailure()
{
    // A device that is there but cannot be opened (no rights on the device node)
    // would otherwise look exactly like no device at all. Said once; the search
    // goes on quietly, since the rights may be granted while the program runs.
    const QString reason = device_.backend().openFailureReason();
    if (reason.isEmpty() || reason == lastOpenFailure_)
        return;
    lastOpenFailure_ = reason;
    // The hint names the menu item that explains the reason and what to do.
    StatusText = QStringLiteral("Gerät gefunden, aber nicht zu öffnen: ") + reason + QStringLiteral(" – ") +
                 tr("Hilfe → Verbindung prüfen…");
    handOverStatus();
}

void TUsbHidBackgroundThread::readReport(qint32& ReadCount)
{
    LastReadResult =
        device_.backend().readTimeout(device_.get(), ReadBuffer, sizeof ReadBuffer, timing_.readTimeoutMs);
    if (LastReadResult == -1) {
        StatusText = QStringLiteral("%1, %2 : Device link broken / unpluged")
                         .arg(numfmt::formatInteger(ReadCount), numfmt::formatInteger(LastReadResult));
        handOverStatus();
        // The main thread learns of the loss before the handle goes, so a caller
        // that checks IsConnected does not write to a handle being closed.
        handOverDisconnected();
        device_.close();
    } else if (LastReadResult == kReportLength) {
        ++ReadCount;
        handOverData();
        // Each hand-over is a blocking round trip to the main thread: the text
        // goes only when someone listens to it.
        if (textWanted_) {
            ReportText = QString::fromLatin1(reinterpret_cast<const char*>(ReadBuffer), kReportLength);
            handOverText();
        }
    } else if (LastReadResult != 0) {
        const qint64 count = std::clamp<qint64>(LastReadResult, 0, kReportLength);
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
    if (targets_.status)
        handOver_.call([target = targets_.status, text = StatusText] { target(text); });
}

void TUsbHidBackgroundThread::handOverConnected()
{
    if (targets_.connected)
        handOver_.call([target = targets_.connected] { target(true); });
}

void TUsbHidBackgroundThread::handOverDisconnected()
{
    if (targets_.disconnected)
        handOver_.call([target = targets_.disconnected] { target(false); });
}

void TUsbHidBackgroundThread::handOverData()
{
    textWanted_ = false;
    if (!targets_.data && !targets_.text)
        return;
    // The flag is written before the data handler runs: a handler that stops the
    // reader may free it before the call returns.
    handOver_.call([target = targets_.data, hasText = static_cast<bool>(targets_.text),
                    wanted = targets_.textWanted, flag = &textWanted_, data = &ReadBuffer[0],
                    length = LastReadResult] {
        *flag = hasText && (!wanted || wanted());
        if (target)
            target(data, length);
    });
}

void TUsbHidBackgroundThread::handOverText()
{
    if (targets_.text)
        handOver_.call([target = targets_.text, text = ReportText] { target(text); });
}
