/*
 * Forwards the program's device calls to hidapi under two kinds of lock. Calls on an open handle
 * pass m_gate, while opening and listing take one process-wide mutex. A failed open is explained
 * while that mutex is still held, and the text is then kept under m_reasonMutex for
 * openFailureReason() to fetch. Where calls may not overlap, a read is cut into slices that each
 * enter the gate anew.
 */
#include "hid/HidapiBackend.h"

#include "common/FileErrorText.h"
#include "hid/UsbPort.h"

#include <hidapi.h>

#if defined(__linux__)
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace hid {

namespace {

#if defined(HID_API_VERSION) && HID_API_VERSION >= HID_API_MAKE_VERSION(0, 15, 0)
constexpr bool OverlapAllowed = true;
#else
// Decided when compiling, from the hidapi header. A header that does not define the version counts
// as old and gets the exclusive calls.
constexpr bool OverlapAllowed = false;
#endif

// Undoes the cast made in open() and openPath(). Only handles from those two may come in here, as
// the cast checks nothing.
hid_device* native(HidDevice* device)
{
    return reinterpret_cast<hid_device*>(device);
}

// Holds one gate section for the length of a call, also when the call throws.
template <void (DeviceCallGate::*Enter)(), void (DeviceCallGate::*Leave)()> class GateSection {
public:
    explicit GateSection(DeviceCallGate& gate) : m_gate(gate) { (m_gate.*Enter)(); }
    ~GateSection() { (m_gate.*Leave)(); }
    // A copy would leave the gate a second time for a single enter and upset its counts.
    GateSection(const GateSection&) = delete;
    GateSection& operator=(const GateSection&) = delete;

private:
    DeviceCallGate& m_gate;
};

using ReadSection = GateSection<&DeviceCallGate::enterRead, &DeviceCallGate::leaveRead>;
using CallSection = GateSection<&DeviceCallGate::enterCall, &DeviceCallGate::leaveCall>;
using CloseSection = GateSection<&DeviceCallGate::enterClose, &DeviceCallGate::leaveClose>;

// hidapi keeps one library-wide error text that hid_open and hid_enumerate free
// and replace, so those calls must not run at once, as they would when the
// connection check lists the devices while the reader tries to open one.
std::mutex& globalCallMutex()
{
    // Shared by all backend objects, as the error text it protects is. Initialisation on first use
    // is thread-safe for a local static.
    static std::mutex mutex;
    return mutex;
}

// hid_open's own explanation; read before anything else replaces it.
QString lastGlobalError()
{
#if defined(HID_API_VERSION) && HID_API_VERSION >= HID_API_MAKE_VERSION(0, 13, 0)
    const wchar_t* text = hid_error(nullptr);
    return text ? QString::fromWCharArray(text) : QString();
#else
    // With an empty text explainNodeFailure() falls back to its own wording.
    return {};
#endif
}

} // namespace

HidapiBackend::HidapiBackend() : m_gate(OverlapAllowed) {}

bool HidapiBackend::overlapAllowed()
{
    return OverlapAllowed;
}

int HidapiBackend::init()
{
    return hid_init();
}

int HidapiBackend::exit()
{
    return hid_exit();
}

QString HidapiBackend::libraryVersion()
{
    return QString::fromLatin1(hid_version_str());
}

HidDevice* HidapiBackend::open(std::uint16_t vendorId, std::uint16_t productId)
{
    hid_device* device = nullptr;
    QString reason;
    {
        std::lock_guard global(globalCallMutex());
        device = hid_open(vendorId, productId, nullptr);
        // lastGlobalError() is evaluated before explainOpenFailure() starts, and so before the
        // hid_enumerate in there replaces the text. The mutex keeps other threads from replacing
        // it in between.
        if (!device)
            reason = explainOpenFailure(vendorId, productId, lastGlobalError());
    }
    // Runs after a success too: the empty reason then clears the one left by an earlier failure.
    setOpenFailureReason(reason);
    return reinterpret_cast<HidDevice*>(device);
}

HidDevice* HidapiBackend::openPath(const QString& path)
{
    hid_device* device = nullptr;
    QString reason;
    {
        std::lock_guard global(globalCallMutex());
        device = hid_open_path(path.toLocal8Bit().constData());
        if (!device)
            reason = explainNodeFailure(path, lastGlobalError());
    }
    setOpenFailureReason(reason);
    return reinterpret_cast<HidDevice*>(device);
}

void HidapiBackend::setOpenFailureReason(const QString& reason)
{
    std::lock_guard lock(m_reasonMutex);
    m_openFailureReason = reason;
}

int HidapiBackend::readTimeout(HidDevice* device, unsigned char* data, std::size_t length, int milliseconds)
{
    // One call covers the whole time-out, as writes can run beside it. A close has to wait until
    // this read returns.
    if (OverlapAllowed) {
        ReadSection section(m_gate);
        return hid_read_timeout(native(device), data, length, milliseconds);
    }
    // The section ends with each slice, which is when a waiting write gets in. If ReadSliceMs were
    // 20, a time-out of 50 would ask for about 20, 20 and 10 ms. Data or an error ends the loop at
    // once.
    return readInSlices(milliseconds, ReadSliceMs, [&](int slice) {
        ReadSection section(m_gate);
        return hid_read_timeout(native(device), data, length, slice);
    });
}

int HidapiBackend::write(HidDevice* device, const unsigned char* data, std::size_t length)
{
    CallSection section(m_gate);
    return hid_write(native(device), data, length);
}

int HidapiBackend::manufacturerString(HidDevice* device, wchar_t* buffer, std::size_t maxLength)
{
    CallSection section(m_gate);
    return hid_get_manufacturer_string(native(device), buffer, maxLength);
}

int HidapiBackend::productString(HidDevice* device, wchar_t* buffer, std::size_t maxLength)
{
    CallSection section(m_gate);
    return hid_get_product_string(native(device), buffer, maxLength);
}

void HidapiBackend::close(HidDevice* device)
{
    // Waits for calls already in the gate. It does not stop later ones, so the caller must drop
    // the handle once this returns.
    CloseSection section(m_gate);
    hid_close(native(device));
}

std::vector<HidDeviceInfo> HidapiBackend::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::vector<HidDeviceInfo> devices;
    std::lock_guard global(globalCallMutex());
    hid_device_info* first = hid_enumerate(vendorId, productId);
    for (const hid_device_info* d = first; d; d = d->next) {
        HidDeviceInfo info;
        // hidapi may leave strings null; they become empty QStrings, which the report shows as
        // unknown.
        info.path = QString::fromLocal8Bit(d->path ? d->path : "");
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.manufacturer =
            d->manufacturer_string ? QString::fromWCharArray(d->manufacturer_string) : QString();
        info.product = d->product_string ? QString::fromWCharArray(d->product_string) : QString();
        info.serialNumber = d->serial_number ? QString::fromWCharArray(d->serial_number) : QString();
        info.interfaceNumber = d->interface_number;
        info.port = usbPortOfNode(info.path);
        devices.push_back(std::move(info));
    }
    // The strings were copied into QStrings above, so the list can go. An empty result is a null
    // pointer, which is accepted here.
    hid_free_enumeration(first);
    return devices;
}

QString HidapiBackend::openFailureReason()
{
    std::lock_guard lock(m_reasonMutex);
    return m_openFailureReason;
}

// The caller must hold globalCallMutex(), because this calls hid_enumerate. Locking it here again
// would deadlock, as std::mutex is not recursive.
QString HidapiBackend::explainOpenFailure(std::uint16_t vendorId, std::uint16_t productId,
                                          const QString& libraryError)
{
    hid_device_info* found = hid_enumerate(vendorId, productId);
    if (!found)
        return {};
    // Copied before the list that owns the path is freed.
    const QString path = QString::fromLocal8Bit(found->path ? found->path : "");
    hid_free_enumeration(found);
    const QString reason = explainNodeFailure(path, libraryError);
    // The reason is empty when the node vanished after it was listed; the path with a general text
    // is returned then.
    return reason.isEmpty() ? path + QStringLiteral(": ") + QStringLiteral("Öffnen fehlgeschlagen") : reason;
}

QString HidapiBackend::explainNodeFailure(const QString& path, const QString& libraryError)
{
    QString reason;
#if defined(__linux__)
    // hid_enumerate reads sysfs and needs no rights on the device node, so a
    // device that is listed but not opened is almost always a missing udev rule.
    const QByteArray node = path.toLocal8Bit();
    // Reading and writing are both asked for, since the program does both. errno has to be
    // evaluated before another call can change it.
    if (::access(node.constData(), R_OK | W_OK) != 0) {
        if (errno == ENOENT)
            return {};
        if (errno == EACCES || errno == EPERM)
            reason = QStringLiteral("keine Berechtigung zum Lesen und Schreiben (udev-Regel installiert?)");
        else
            reason = fileerror::systemReason(errno);
    }
#endif
    // Reached without a reason when the rights are fine, or on systems without this check. The
    // library's text comes next and the general one last, giving for example "/dev/hidraw3: Öffnen
    // fehlgeschlagen".
    if (reason.isEmpty())
        reason = libraryError;
    if (reason.isEmpty())
        reason = QStringLiteral("Öffnen fehlgeschlagen");
    return path + QStringLiteral(": ") + reason;
}

} // namespace hid
