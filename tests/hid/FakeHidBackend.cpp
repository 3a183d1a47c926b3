/*
 * Plays a HID library for tests: the test side scripts devices, input and failures, and the code
 * under test gets them back through the hid::HidBackend calls. One mutex guards the state, and one
 * condition variable wakes a blocked readTimeout() or a waiting test when something they wait for
 * may have changed. A device handle is really the address of a Handle entry in m_handles;
 * addHandle() creates it for open() and openPath(), and checkedHandle() vets it before a read,
 * write, string query or close uses it. Wrong use is noted in m_misuse instead of stopping the
 * test.
 */
#include "FakeHidBackend.h"

#include <algorithm>
#include <chrono>

namespace {
// The result is an opaque token and must not be dereferenced as a HidDevice; checkedHandle() casts
// it back to Handle.
hid::HidDevice* asDevice(void* handle)
{
    return reinterpret_cast<hid::HidDevice*>(handle);
}
} // namespace

FakeHidBackend::FakeHidBackend() = default;
FakeHidBackend::~FakeHidBackend() = default;

void FakeHidBackend::plugIn()
{
    std::lock_guard lock(m_mutex);
    m_present = true;
}

void FakeHidBackend::unplug()
{
    {
        // The inner scope releases the mutex before notify_all(), so a woken thread can take it at
        // once.
        std::lock_guard lock(m_mutex);
        m_present = false;
        // Loss sticks to the handle: plugIn() sets m_present but leaves lost alone, so after
        // replugging the device has to be opened again.
        for (Handle& handle : m_handles)
            if (handle.open)
                handle.lost = true;
    }
    m_changed.notify_all();
}

void FakeHidBackend::queueRead(const QByteArray& bytes)
{
    {
        std::lock_guard lock(m_mutex);
        // One entry serves one readTimeout() call, in queueing order, whichever handle is reading.
        m_reads.push_back(ScriptedRead{false, bytes});
    }
    m_changed.notify_all();
}

void FakeHidBackend::queueReadFailure()
{
    {
        std::lock_guard lock(m_mutex);
        m_reads.push_back(ScriptedRead{true, {}});
    }
    m_changed.notify_all();
}

void FakeHidBackend::setStrings(const QString& manufacturer, const QString& product)
{
    std::lock_guard lock(m_mutex);
    m_manufacturer = manufacturer;
    m_product = product;
}

void FakeHidBackend::denyOpen(const QString& reason)
{
    std::lock_guard lock(m_mutex);
    // The reason stays in force for later opens, by identifiers or by path, until it is replaced;
    // an empty string permits them again.
    m_denyReason = reason;
}

void FakeHidBackend::setWriteResult(int result)
{
    std::lock_guard lock(m_mutex);
    m_writeResult = result;
}

bool FakeHidBackend::deviceOpen() const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_handles.begin(), m_handles.end(), [](const Handle& h) { return h.open; });
}

int FakeHidBackend::openCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_openCalls;
}

int FakeHidBackend::successfulOpens() const
{
    std::lock_guard lock(m_mutex);
    return m_successfulOpens;
}

int FakeHidBackend::closeCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_closeCalls;
}

QList<QByteArray> FakeHidBackend::writes() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

QList<std::uint16_t> FakeHidBackend::openedIds() const
{
    std::lock_guard lock(m_mutex);
    return m_openedIds;
}

QStringList FakeHidBackend::misuse() const
{
    std::lock_guard lock(m_mutex);
    return m_misuse;
}

std::set<QThread*> FakeHidBackend::readerThreads() const
{
    std::lock_guard lock(m_mutex);
    return m_readerThreads;
}

void FakeHidBackend::clearReaderThreads()
{
    std::lock_guard lock(m_mutex);
    m_readerThreads.clear();
}

bool FakeHidBackend::waitForDeviceOpen(int milliseconds) const
{
    std::unique_lock lock(m_mutex);
    // The predicate is tested before waiting, so a handle that is already open returns true
    // immediately. Its state at the time-out is the result otherwise.
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
        return std::any_of(m_handles.begin(), m_handles.end(), [](const Handle& h) { return h.open; });
    });
}

bool FakeHidBackend::waitForOpenCalls(int count, int milliseconds) const
{
    std::unique_lock lock(m_mutex);
    // Counts from construction and includes failed opens and openPath(), because both increment
    // m_openCalls before deciding the outcome.
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&] { return m_openCalls >= count; });
}

hid::HidDevice* FakeHidBackend::open(std::uint16_t vendorId, std::uint16_t productId)
{
    hid::HidDevice* result = nullptr;
    {
        std::lock_guard lock(m_mutex);
        ++m_openCalls;
        // Adds two entries per call, so two opens leave four values. openPath() adds none.
        m_openedIds << vendorId << productId;
        m_readerThreads.insert(QThread::currentThread());
        // Cleared first so that openFailureReason() speaks of the latest attempt. An absent device
        // gives nullptr with no reason; a denied one gives nullptr with m_denyReason.
        m_lastFailure.clear();
        if (m_present && !m_denyReason.isEmpty()) {
            m_lastFailure = m_denyReason;
        } else if (m_present) {
            result = addHandle(QString());
        }
    }
    m_changed.notify_all();
    return result;
}

hid::HidDevice* FakeHidBackend::addHandle(const QString& path)
{
    // Has to run before push_back(), or the new handle would count as the other open one. The
    // second open is recorded but still succeeds.
    if (std::any_of(m_handles.begin(), m_handles.end(), [](const Handle& h) { return h.open; }))
        m_misuse << QStringLiteral("open while another handle is open");
    // Entries are not removed, so size + 1 gives unique ids starting at 1. A deque keeps
    // references to its elements valid on push_back(), which a vector would not, and callers hold
    // such addresses.
    m_handles.push_back(Handle{static_cast<int>(m_handles.size()) + 1, true, false, path});
    ++m_successfulOpens;
    m_openedPaths << path;
    return asDevice(&m_handles.back());
}

hid::HidDevice* FakeHidBackend::openPath(const QString& path)
{
    hid::HidDevice* result = nullptr;
    {
        std::lock_guard lock(m_mutex);
        ++m_openCalls;
        m_readerThreads.insert(QThread::currentThread());
        m_lastFailure.clear();
        for (Listed& listed : m_listed) {
            if (listed.info.path != path)
                continue;
            // Works once: both flags drop here, so after plugInListed() the same path opens
            // normally.
            if (listed.vanishBeforeOpen)
                listed.present = listed.vanishBeforeOpen = false;
            // Leaves result null and the failure reason empty, the same answer as for a path that
            // is not listed.
            if (!listed.present)
                break;
            if (!m_denyReason.isEmpty())
                m_lastFailure = m_denyReason;
            else
                result = addHandle(path);
        }
    }
    m_changed.notify_all();
    return result;
}

std::vector<hid::HidDeviceInfo> FakeHidBackend::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::lock_guard lock(m_mutex);
    ++m_enumerateCalls;
    std::vector<hid::HidDeviceInfo> found;
    // An identifier of 0 matches any value, so (0x04D8, 0) finds all present devices of that
    // vendor.
    for (const Listed& listed : m_listed)
        if (listed.present && (vendorId == 0 || vendorId == listed.info.vendorId) &&
            (productId == 0 || productId == listed.info.productId))
            found.push_back(listed.info);
    return found;
}

void FakeHidBackend::plugInListed(const QString& path, const QString& serial)
{
    std::lock_guard lock(m_mutex);
    for (Listed& listed : m_listed)
        if (listed.info.path == path) {
            // A known path is just marked present again and keeps the serial and product of its
            // first listing.
            listed.present = true;
            return;
        }
    Listed listed;
    listed.info.path = path;
    listed.info.vendorId = 0x04D8;
    listed.info.productId = 0x003F;
    // Copied at this moment, so setStrings() must come earlier to show up in the listing.
    listed.info.product = m_product;
    listed.info.serialNumber = serial;
    m_listed.push_back(listed);
}

void FakeHidBackend::unplugListed(const QString& path)
{
    {
        std::lock_guard lock(m_mutex);
        for (Listed& listed : m_listed)
            if (listed.info.path == path)
                listed.present = false;
        // Unlike unplug(), this loses just the handles opened with this path.
        for (Handle& handle : m_handles)
            if (handle.open && handle.path == path)
                handle.lost = true;
    }
    m_changed.notify_all();
}

void FakeHidBackend::vanishBeforeOpen(const QString& path)
{
    std::lock_guard lock(m_mutex);
    for (Listed& listed : m_listed)
        if (listed.info.path == path)
            listed.vanishBeforeOpen = true;
}

int FakeHidBackend::enumerateCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_enumerateCalls;
}

QStringList FakeHidBackend::openedPaths() const
{
    std::lock_guard lock(m_mutex);
    return m_openedPaths;
}

// Returns the entry behind a token, or nullptr after noting the misuse under the name in call.
FakeHidBackend::Handle* FakeHidBackend::checkedHandle(hid::HidDevice* device, const char* call)
{
    auto* handle = reinterpret_cast<Handle*>(device);
    // Addresses are compared before anything is read through the pointer, so a foreign pointer is
    // never dereferenced.
    const bool known =
        std::any_of(m_handles.begin(), m_handles.end(), [&](const Handle& h) { return &h == handle; });
    if (!known) {
        m_misuse << QStringLiteral("%1 on an unknown handle").arg(QLatin1String(call));
        return nullptr;
    }
    if (!handle->open) {
        m_misuse << QStringLiteral("%1 on closed handle %2").arg(QLatin1String(call)).arg(handle->id);
        return nullptr;
    }
    return handle;
}

int FakeHidBackend::readTimeout(hid::HidDevice* device, unsigned char* data, std::size_t length,
                                int milliseconds)
{
    std::unique_lock lock(m_mutex);
    // Recorded before the handle check, so a rejected read still reveals its thread.
    m_readerThreads.insert(QThread::currentThread());
    Handle* handle = checkedHandle(device, "read");
    if (!handle)
        return -1;
    // Waiting releases the mutex, which lets the test queue input or unplug meanwhile.
    m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [&] { return !m_reads.empty() || handle->lost; });
    // Queued results come before the loss, so reports queued before an unplug are still delivered
    // and -1 follows once the queue is empty.
    if (!m_reads.empty()) {
        const ScriptedRead next = m_reads.front();
        m_reads.pop_front();
        if (next.fails)
            return -1;
        // A report longer than the buffer is cut: 64 bytes read with length 8 return 8, and the
        // other 56 are dropped with the entry.
        const auto count = std::min<std::size_t>(length, static_cast<std::size_t>(next.bytes.size()));
        std::copy_n(next.bytes.constData(), count, data);
        return static_cast<int>(count);
    }
    // Zero means the time ran out without input.
    return handle->lost ? -1 : 0;
}

int FakeHidBackend::write(hid::HidDevice* device, const unsigned char* data, std::size_t length)
{
    std::lock_guard lock(m_mutex);
    Handle* handle = checkedHandle(device, "write");
    if (!handle)
        return -1;
    // Stored before the loss check, so writes() also shows attempts on an unplugged device, but
    // none on a closed handle.
    m_writes << QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    if (handle->lost)
        return -1;
    return m_writeResult != 0 ? m_writeResult : static_cast<int>(length);
}

int FakeHidBackend::copyString(const QString& text, wchar_t* buffer, std::size_t maxLength)
{
    // Without this check maxLength - 1 would wrap around to a huge count.
    if (maxLength == 0)
        return -1;
    const std::wstring wide = text.toStdWString();
    // maxLength includes the terminator: "Product" with maxLength 5 becomes "Prod" plus the final
    // zero.
    const std::size_t count = std::min(wide.size(), maxLength - 1);
    std::copy_n(wide.data(), count, buffer);
    buffer[count] = L'\0';
    return 0;
}

int FakeHidBackend::manufacturerString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength)
{
    std::lock_guard lock(m_mutex);
    // Checks for an open handle but not for loss, so the strings can still be read after an
    // unplug.
    if (!checkedHandle(device, "manufacturer string"))
        return -1;
    return copyString(m_manufacturer, buffer, maxLength);
}

int FakeHidBackend::productString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength)
{
    std::lock_guard lock(m_mutex);
    if (!checkedHandle(device, "product string"))
        return -1;
    return copyString(m_product, buffer, maxLength);
}

void FakeHidBackend::close(hid::HidDevice* device)
{
    {
        std::lock_guard lock(m_mutex);
        // Counts rejected closes too. The entry itself stays in m_handles, which is how a second
        // close is recognised as misuse.
        ++m_closeCalls;
        if (Handle* handle = checkedHandle(device, "close"))
            handle->open = false;
    }
    m_changed.notify_all();
}

QString FakeHidBackend::openFailureReason()
{
    std::lock_guard lock(m_mutex);
    return m_lastFailure;
}
