/*
 * Plays the HID layer for a set of virtual transmitters held in memory. write() hands a request to
 * the transmitter behind the handle and queues its replies by due time; readTimeout() takes them
 * from that queue or sleeps on m_changed until one is due, the timeout ends or the handle dies.
 * Units, handles, queues and the trace share m_mutex, and changes that can affect a sleeping
 * reader notify m_changed. A handle remembers the plug generation it was opened in, so unplugging
 * makes it useless for good. A store hook links a transmitter to its state file.
 */
#include "sim/SimHidBackend.h"

#include "common/FileErrorText.h"
#include "common/HexDump.h"
#include "sim/SimState.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

namespace sim {

// What the opaque hid::HidDevice pointer really points to. It names its unit by index, not by
// pointer, because m_units may move its elements when it grows.
struct SimHidBackend::Handle {
    std::size_t unit;
    quint64 plugGeneration;
};

SimHidBackend::SimHidBackend(std::unique_ptr<VirtualTransmitter> transmitter, TUSBSettings ids)
    : m_vendorId(ids.VID), m_productId(ids.PID)
{
    addTransmitter(std::move(transmitter));
}

SimHidBackend::~SimHidBackend() = default;

std::size_t SimHidBackend::addTransmitter(std::unique_ptr<VirtualTransmitter> transmitter, bool plugged)
{
    std::lock_guard lock(m_mutex);
    const std::size_t index = m_units.size();
    Unit added;
    // Each has readings of its own, not the same drift on every screen.
    added.transmitter = transmitter ? std::move(transmitter)
                                    : std::make_unique<VirtualTransmitter>(static_cast<quint32>(index + 1));
    added.plugged = plugged;
    m_units.push_back(std::move(added));
    m_changed.notify_all();
    return index;
}

std::size_t SimHidBackend::transmitterCount() const
{
    std::lock_guard lock(m_mutex);
    return m_units.size();
}

QString SimHidBackend::devicePath(std::size_t unit)
{
    const QString first = QStringLiteral("virtuell:ksd-2x-devo");
    return unit == 0 ? first : first + QStringLiteral("-%1").arg(unit + 1);
}

QString SimHidBackend::serialNumber(std::size_t unit)
{
    return QStringLiteral("SIM-%1").arg(unit + 1, 4, 10, QLatin1Char('0'));
}

QString SimHidBackend::portName(std::size_t unit)
{
    return QStringLiteral("virtuell-%1").arg(unit + 1);
}

// A wrong index is a programming error and ends the program through qFatal(), so callers need no
// failure path.
SimHidBackend::Unit& SimHidBackend::unitAt(std::size_t index)
{
    if (index >= m_units.size())
        qFatal("SimHidBackend: there is no transmitter %zu", index);
    return m_units[index];
}

hid::HidDevice* SimHidBackend::openUnit(std::size_t index)
{
    // Each handle is allocated on its own, so the pointer given out stays valid while m_handles
    // grows or loses other entries.
    m_handles.push_back(std::make_unique<Handle>(Handle{index, m_units[index].plugGeneration}));
    // The seam's handle type stays opaque; only this backend ever turns it back.
    return reinterpret_cast<hid::HidDevice*>(m_handles.back().get());
}

hid::HidDevice* SimHidBackend::open(std::uint16_t vendorId, std::uint16_t productId)
{
    std::lock_guard lock(m_mutex);
    if (vendorId != m_vendorId || productId != m_productId)
        return nullptr;
    for (std::size_t i = 0; i < m_units.size(); ++i)
        if (m_units[i].plugged)
            return openUnit(i);
    return nullptr;
}

hid::HidDevice* SimHidBackend::openPath(const QString& path)
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_units.size(); ++i)
        if (m_units[i].plugged && devicePath(i) == path)
            return openUnit(i);
    return nullptr;
}

SimHidBackend::Unit* SimHidBackend::liveUnit(const hid::HidDevice* device)
{
    const auto* handle = reinterpret_cast<const Handle*>(device);
    // The pointer is compared with the open handles before it is dereferenced, so nullptr or a
    // handle already closed yields nullptr without being read.
    const bool known = std::any_of(m_handles.begin(), m_handles.end(),
                                   [handle](const std::unique_ptr<Handle>& h) { return h.get() == handle; });
    if (!known)
        return nullptr;
    Unit& owner = m_units[handle->unit];
    // Being plugged in is not enough: a handle opened in generation 0 stays dead after unplugging
    // and replugging, because the unit is then in generation 1.
    return owner.plugged && handle->plugGeneration == owner.plugGeneration ? &owner : nullptr;
}

void SimHidBackend::setClock(timing::WaitClock& clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = &clock;
    // The start is taken anew because time points of two different clocks cannot be subtracted
    // meaningfully in sinceStartMs().
    m_start = clock.now();
}

void SimHidBackend::timeMoved()
{
    {
        // Taking the lock, even with nothing to do under it, waits for a reader that has looked at
        // the old time but is not yet asleep. Without it the notification could fall into that gap
        // and be lost. The clock has to be moved before this call.
        std::lock_guard lock(m_mutex);
    }
    m_changed.notify_all();
}

int SimHidBackend::readTimeout(hid::HidDevice* device, unsigned char* data, std::size_t length,
                               int milliseconds)
{
    std::unique_lock lock(m_mutex);
    const bool waitForever = milliseconds < 0;
    // A negative timeout counts as 0 here and the deadline is then not used, since waitForever
    // decides.
    const Clock::TimePoint deadline = m_clock->now() + std::chrono::milliseconds(std::max(0, milliseconds));
    for (;;) {
        // Looked up again in every round: during the wait the lock is released, so the handle may
        // have been closed, the transmitter unplugged or m_units moved by addTransmitter().
        Unit* owner = liveUnit(device);
        if (!owner)
            return -1;
        std::vector<Pending>& pending = owner->pending;
        const Clock::TimePoint now = m_clock->now();
        // Due replies come before the deadline check, so a call with a timeout of 0 still fetches
        // a report that is ready. The front is the earliest, as the queue is sorted.
        if (!pending.empty() && pending.front().due <= now) {
            const protocol::TUsbReport report = pending.front().report;
            pending.erase(pending.begin());
            trace(reinterpret_cast<const Handle*>(device)->unit, "<-", report);
            // The report has already left the queue, so bytes that do not fit are lost and not
            // kept for the next read. With a buffer of 65 bytes n is 64, and 32 under ShortReport.
            std::size_t n = std::min<std::size_t>(length, protocol::ReportSize);
            if (owner->transmitter->fault() == Fault::ShortReport)
                n = std::min<std::size_t>(n, protocol::ReportSize / 2);
            std::copy_n(report.bytes.begin(), n, data);
            return static_cast<int>(n);
        }
        if (!waitForever && now >= deadline)
            return 0;
        // Sleeps until the deadline or the next reply, whichever is earlier: with 100 ms left and
        // a reply due in 30 ms it wakes after 30. A notification only leads to another round, so
        // an early wake-up does no harm.
        Clock::TimePoint wakeAt = waitForever ? Clock::TimePoint::max() : deadline;
        if (!pending.empty())
            wakeAt = std::min(wakeAt, pending.front().due);
        m_clock->waitUntil(m_changed, lock, wakeAt);
    }
}

int SimHidBackend::write(hid::HidDevice* device, const unsigned char* data, std::size_t length)
{
    std::lock_guard lock(m_mutex);
    Unit* owner = liveUnit(device);
    if (!owner || length < 1)
        return -1;
    // data[0] is the report number; whatever is missing of the report is zero,
    // as the HID layer pads a short output report.
    const protocol::TUsbReport request = protocol::TUsbReport::fromData(data + 1, length - 1);
    trace(reinterpret_cast<const Handle*>(device)->unit, "->", request);
    const Clock::TimePoint now = m_clock->now();
    // The transmitter runs under m_mutex, and so does its store hook, which may write the state
    // file; readers wait meanwhile.
    for (const VirtualTransmitter::Reply& reply : owner->transmitter->handle(request, sinceStartMs())) {
        const Pending pending{now + std::chrono::milliseconds(reply.delayMs), reply.report};
        // upper_bound places a reply behind those with the same due time, so equal delays keep
        // their sending order. A reply without delay still overtakes one queued earlier that is
        // due in 50 ms.
        const auto at = std::upper_bound(owner->pending.begin(), owner->pending.end(), pending.due,
                                         [](Clock::TimePoint due, const Pending& p) { return due < p.due; });
        owner->pending.insert(at, pending);
    }
    m_changed.notify_all();
    return static_cast<int>(length);
}

int SimHidBackend::copyString(const hid::HidDevice* device, const QString& text, wchar_t* buffer,
                              std::size_t maxLength)
{
    {
        std::lock_guard lock(m_mutex);
        if (!liveUnit(device))
            return -1;
    }
    // Without room for the terminator there is nothing to write, and maxLength - 1 below would
    // wrap around.
    if (maxLength == 0)
        return -1;
    const std::wstring wide = text.toStdWString();
    // Text that is too long is cut and still counts as success: "VEK" with maxLength 3 arrives as
    // "VE".
    const std::size_t n = std::min(wide.size(), maxLength - 1);
    std::copy_n(wide.begin(), n, buffer);
    buffer[n] = L'\0';
    return 0;
}

int SimHidBackend::manufacturerString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength)
{
    return copyString(device, manufacturer(), buffer, maxLength);
}

int SimHidBackend::productString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength)
{
    return copyString(device, product(), buffer, maxLength);
}

void SimHidBackend::close(hid::HidDevice* device)
{
    std::lock_guard lock(m_mutex);
    const auto* handle = reinterpret_cast<const Handle*>(device);
    std::erase_if(m_handles, [handle](const std::unique_ptr<Handle>& h) { return h.get() == handle; });
    // Wakes a read blocked on this handle; it no longer finds the handle and returns -1. An
    // unknown pointer removes nothing.
    m_changed.notify_all();
}

void SimHidBackend::setPlugged(bool plugged, std::size_t index)
{
    std::lock_guard lock(m_mutex);
    Unit& target = unitAt(index);
    // Repeating the present state changes nothing, so a second unplug does not raise the
    // generation again.
    if (plugged == target.plugged)
        return;
    target.plugged = plugged;
    if (!plugged) {
        ++target.plugGeneration;
        target.pending.clear();
    }
    m_changed.notify_all();
}

void SimHidBackend::setFault(Fault fault, int delayMs, std::size_t index)
{
    std::lock_guard lock(m_mutex);
    unitAt(index).transmitter->setFault(fault, delayMs);
}

void SimHidBackend::injectReport(const protocol::TUsbReport& report, std::size_t index)
{
    std::lock_guard lock(m_mutex);
    std::vector<Pending>& pending = unitAt(index).pending;
    // Never earlier than the last queued reply, which keeps the queue sorted with a plain
    // push_back: if that reply is due in 50 ms, the injected report is due then too and follows
    // it.
    const Clock::TimePoint due =
        pending.empty() ? m_clock->now() : std::max(m_clock->now(), pending.back().due);
    pending.push_back({due, report});
    m_changed.notify_all();
}

void SimHidBackend::withTransmitter(const std::function<void(VirtualTransmitter&)>& action, std::size_t index)
{
    std::lock_guard lock(m_mutex);
    // `action` must not call back into methods of the backend that take m_mutex, since the mutex
    // is not recursive and the thread would block itself.
    action(*unitAt(index).transmitter);
}

bool SimHidBackend::setTraceFile(const QString& path, QString* error)
{
    std::lock_guard lock(m_mutex);
    // Closed first because QFile does not allow a new name while open. trace() goes by isOpen(),
    // so a failed open below leaves tracing off.
    if (m_trace.isOpen())
        m_trace.close();
    if (path.isEmpty())
        return true;
    m_trace.setFileName(path);
    if (!m_trace.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error)
            *error = QCoreApplication::translate("sim", "Trace-Datei %1 kann nicht geöffnet werden: %2")
                         .arg(path, fileerror::reason(m_trace));
        return false;
    }
    return true;
}

bool SimHidBackend::setStateFile(const QString& path, QString* error, std::size_t index)
{
    // Read before the lock is taken, so that readers and writers are not held up by the file. A
    // refused file returns before the transmitter is touched.
    const SimStateLoad loaded = loadSimState(path);
    if (loaded.status == SimStateLoad::Status::Refused) {
        if (error)
            *error = loaded.error;
        return false;
    }
    std::lock_guard lock(m_mutex);
    VirtualTransmitter& transmitter = *unitAt(index).transmitter;
    // With no stored configuration to load, the transmitter keeps its present one, and the hook is
    // still installed so that the next store writes the file.
    if (loaded.status == SimStateLoad::Status::Loaded)
        transmitter.setConfiguration(loaded.fields);
    transmitter.setStoreHook([this, path](const protocol::ConfigFields& fields) {
        QString reason;
        const bool saved = saveSimState(path, fields, &reason);
        {
            // A mutex of its own lets stateFileError() answer without waiting for m_mutex, which
            // is held while a request is handled. A successful save clears the earlier reason.
            std::lock_guard errorLock(m_stateErrorMutex);
            m_stateFileError = saved ? QString() : reason;
        }
        if (saved)
            return true;
        // The transmitter then refuses the write; the reason goes where a
        // developer running the simulation looks.
        qWarning("%s", qUtf8Printable(reason));
        return false;
    });
    return true;
}

QString SimHidBackend::stateFileError() const
{
    std::lock_guard lock(m_stateErrorMutex);
    return m_stateFileError;
}

QString SimHidBackend::product()
{
    return QCoreApplication::translate("sim", "KSD-2x-Devo (virtuell)");
}

void SimHidBackend::trace(std::size_t index, const char* direction, const protocol::TUsbReport& report)
{
    if (!m_trace.isOpen())
        return;
    const QString who = m_units.size() > 1 ? serialNumber(index) + QLatin1Char(' ') : QString();
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + who +
                         QLatin1String(direction) + hexdump::spacedHex(report.toByteArray()) +
                         QLatin1Char('\n');
    m_trace.write(line.toUtf8());
    // Flushed after each line so that the file can be followed while the program runs.
    m_trace.flush();
}

qint64 SimHidBackend::sinceStartMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->now() - m_start).count();
}

std::vector<hid::HidDeviceInfo> SimHidBackend::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::lock_guard lock(m_mutex);
    // An identifier of 0 matches any here, as in hidapi, whereas open() wants both to be exact.
    if ((vendorId != 0 && vendorId != m_vendorId) || (productId != 0 && productId != m_productId))
        return {};
    std::vector<hid::HidDeviceInfo> listed;
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        if (!m_units[i].plugged)
            continue;
        hid::HidDeviceInfo info;
        // The names come from the unit's own index, not its place in the list: with the first
        // transmitter unplugged, the second is still SIM-0002.
        info.path = devicePath(i);
        info.vendorId = m_vendorId;
        info.productId = m_productId;
        info.manufacturer = manufacturer();
        info.product = product();
        info.serialNumber = serialNumber(i);
        info.interfaceNumber = 0;
        info.port = portName(i);
        listed.push_back(std::move(info));
    }
    return listed;
}

} // namespace sim
