#include "sim/SimHidBackend.h"

#include "common/HexDump.h"
#include "sim/SimState.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

namespace sim {

struct SimHidBackend::Handle {
    quint64 plugGeneration;
};

SimHidBackend::SimHidBackend(std::unique_ptr<VirtualTransmitter> transmitter, TUSBSettings ids)
    : m_transmitter(transmitter ? std::move(transmitter) : std::make_unique<VirtualTransmitter>()),
      m_vendorId(ids.VID), m_productId(ids.PID)
{
}

SimHidBackend::~SimHidBackend() = default;

hid::HidDevice* SimHidBackend::open(std::uint16_t vendorId, std::uint16_t productId)
{
    std::lock_guard lock(m_mutex);
    if (!m_plugged || vendorId != m_vendorId || productId != m_productId)
        return nullptr;
    m_handles.push_back(std::make_unique<Handle>(Handle{m_plugGeneration}));
    // The seam's handle type stays opaque; only this backend ever turns it back.
    return reinterpret_cast<hid::HidDevice*>(m_handles.back().get());
}

bool SimHidBackend::isLive(const hid::HidDevice* device) const
{
    const auto* handle = reinterpret_cast<const Handle*>(device);
    const bool known = std::any_of(m_handles.begin(), m_handles.end(),
                                   [handle](const std::unique_ptr<Handle>& h) { return h.get() == handle; });
    return known && m_plugged && handle->plugGeneration == m_plugGeneration;
}

int SimHidBackend::readTimeout(hid::HidDevice* device, unsigned char* data, std::size_t length,
                               int milliseconds)
{
    std::unique_lock lock(m_mutex);
    const bool waitForever = milliseconds < 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
    for (;;) {
        if (!isLive(device))
            return -1;
        const Clock::time_point now = Clock::now();
        if (!m_pending.empty() && m_pending.front().due <= now) {
            const protocol::TUsbReport report = m_pending.front().report;
            m_pending.erase(m_pending.begin());
            trace("<-", report);
            const std::size_t n = std::min<std::size_t>(length, protocol::kReportSize);
            std::copy_n(report.bytes.begin(), n, data);
            return static_cast<int>(n);
        }
        if (!waitForever && now >= deadline)
            return 0;
        Clock::time_point wakeAt = waitForever ? Clock::time_point::max() : deadline;
        if (!m_pending.empty())
            wakeAt = std::min(wakeAt, m_pending.front().due);
        if (wakeAt == Clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, wakeAt);
    }
}

int SimHidBackend::write(hid::HidDevice* device, const unsigned char* data, std::size_t length)
{
    std::lock_guard lock(m_mutex);
    if (!isLive(device) || length < 1)
        return -1;
    // data[0] is the report number; whatever is missing of the report is zero,
    // as the HID layer pads a short output report.
    const protocol::TUsbReport request = protocol::TUsbReport::fromData(data + 1, length - 1);
    trace("->", request);
    const Clock::time_point now = Clock::now();
    for (const VirtualTransmitter::Reply& reply : m_transmitter->handle(request, sinceStartMs())) {
        const Pending pending{now + std::chrono::milliseconds(reply.delayMs), reply.report};
        const auto at = std::upper_bound(m_pending.begin(), m_pending.end(), pending.due,
                                         [](Clock::time_point due, const Pending& p) { return due < p.due; });
        m_pending.insert(at, pending);
    }
    m_changed.notify_all();
    return static_cast<int>(length);
}

int SimHidBackend::copyString(const hid::HidDevice* device, const QString& text, wchar_t* buffer,
                              std::size_t maxLength)
{
    {
        std::lock_guard lock(m_mutex);
        if (!isLive(device))
            return -1;
    }
    if (maxLength == 0)
        return -1;
    const std::wstring wide = text.toStdWString();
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
    m_changed.notify_all();
}

void SimHidBackend::setPlugged(bool plugged)
{
    std::lock_guard lock(m_mutex);
    if (plugged == m_plugged)
        return;
    m_plugged = plugged;
    if (!plugged) {
        ++m_plugGeneration;
        m_pending.clear();
    }
    m_changed.notify_all();
}

void SimHidBackend::setFault(Fault fault, int delayMs)
{
    std::lock_guard lock(m_mutex);
    m_transmitter->setFault(fault, delayMs);
}

void SimHidBackend::injectReport(const protocol::TUsbReport& report)
{
    std::lock_guard lock(m_mutex);
    const Clock::time_point due =
        m_pending.empty() ? Clock::now() : std::max(Clock::now(), m_pending.back().due);
    m_pending.push_back({due, report});
    m_changed.notify_all();
}

void SimHidBackend::withTransmitter(const std::function<void(VirtualTransmitter&)>& action)
{
    std::lock_guard lock(m_mutex);
    action(*m_transmitter);
}

bool SimHidBackend::setTraceFile(const QString& path, QString* error)
{
    std::lock_guard lock(m_mutex);
    if (m_trace.isOpen())
        m_trace.close();
    if (path.isEmpty())
        return true;
    m_trace.setFileName(path);
    if (!m_trace.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error)
            *error = QCoreApplication::translate("sim", "Trace-Datei %1 kann nicht geöffnet werden: %2")
                         .arg(path, m_trace.errorString());
        return false;
    }
    return true;
}

bool SimHidBackend::setStateFile(const QString& path, QString* error)
{
    const SimStateLoad loaded = loadSimState(path);
    if (loaded.status == SimStateLoad::Status::Refused) {
        if (error)
            *error = loaded.error;
        return false;
    }
    std::lock_guard lock(m_mutex);
    if (loaded.status == SimStateLoad::Status::Loaded)
        m_transmitter->setConfiguration(loaded.fields);
    m_transmitter->setStoreHook([path](const protocol::ConfigFields& fields) {
        QString reason;
        if (saveSimState(path, fields, &reason))
            return true;
        // The transmitter then refuses the write; the reason goes where a
        // developer running the simulation looks.
        qWarning("%s", qUtf8Printable(reason));
        return false;
    });
    return true;
}

void SimHidBackend::trace(const char* direction, const protocol::TUsbReport& report)
{
    if (!m_trace.isOpen())
        return;
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                         QLatin1String(direction) + hexdump::spacedHex(report.toByteArray()) +
                         QLatin1Char('\n');
    m_trace.write(line.toUtf8());
    m_trace.flush();
}

qint64 SimHidBackend::sinceStartMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
}

std::vector<hid::HidDeviceInfo> SimHidBackend::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::lock_guard lock(m_mutex);
    if (!m_plugged || (vendorId != 0 && vendorId != m_vendorId) ||
        (productId != 0 && productId != m_productId))
        return {};
    hid::HidDeviceInfo info;
    info.path = devicePath();
    info.vendorId = m_vendorId;
    info.productId = m_productId;
    info.manufacturer = manufacturer();
    info.product = product();
    info.interfaceNumber = 0;
    return {info};
}

} // namespace sim
