#include "FakeHidBackend.h"

#include <algorithm>
#include <chrono>

namespace {
hid::HidDevice* asDevice(void* handle)
{
    return reinterpret_cast<hid::HidDevice*>(handle);
}
} // namespace

FakeHidBackend::FakeHidBackend() = default;
FakeHidBackend::~FakeHidBackend() = default;

void FakeHidBackend::plugIn()
{
    std::lock_guard lock(mutex_);
    present_ = true;
}

void FakeHidBackend::unplug()
{
    {
        std::lock_guard lock(mutex_);
        present_ = false;
        for (Handle& handle : handles_)
            if (handle.open)
                handle.lost = true;
    }
    changed_.notify_all();
}

void FakeHidBackend::queueRead(const QByteArray& bytes)
{
    {
        std::lock_guard lock(mutex_);
        reads_.push_back(ScriptedRead{false, bytes});
    }
    changed_.notify_all();
}

void FakeHidBackend::queueReadFailure()
{
    {
        std::lock_guard lock(mutex_);
        reads_.push_back(ScriptedRead{true, {}});
    }
    changed_.notify_all();
}

void FakeHidBackend::setStrings(const QString& manufacturer, const QString& product)
{
    std::lock_guard lock(mutex_);
    manufacturer_ = manufacturer;
    product_ = product;
}

void FakeHidBackend::denyOpen(const QString& reason)
{
    std::lock_guard lock(mutex_);
    denyReason_ = reason;
}

void FakeHidBackend::setWriteResult(int result)
{
    std::lock_guard lock(mutex_);
    writeResult_ = result;
}

bool FakeHidBackend::deviceOpen() const
{
    std::lock_guard lock(mutex_);
    return std::any_of(handles_.begin(), handles_.end(), [](const Handle& h) { return h.open; });
}

int FakeHidBackend::openCalls() const
{
    std::lock_guard lock(mutex_);
    return openCalls_;
}

int FakeHidBackend::successfulOpens() const
{
    std::lock_guard lock(mutex_);
    return successfulOpens_;
}

int FakeHidBackend::closeCalls() const
{
    std::lock_guard lock(mutex_);
    return closeCalls_;
}

QList<QByteArray> FakeHidBackend::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

QList<std::uint16_t> FakeHidBackend::openedIds() const
{
    std::lock_guard lock(mutex_);
    return openedIds_;
}

QStringList FakeHidBackend::misuse() const
{
    std::lock_guard lock(mutex_);
    return misuse_;
}

std::set<QThread*> FakeHidBackend::readerThreads() const
{
    std::lock_guard lock(mutex_);
    return readerThreads_;
}

void FakeHidBackend::clearReaderThreads()
{
    std::lock_guard lock(mutex_);
    readerThreads_.clear();
}

bool FakeHidBackend::waitForDeviceOpen(int milliseconds) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
        return std::any_of(handles_.begin(), handles_.end(), [](const Handle& h) { return h.open; });
    });
}

bool FakeHidBackend::waitForOpenCalls(int count, int milliseconds) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [&] { return openCalls_ >= count; });
}

hid::HidDevice* FakeHidBackend::open(std::uint16_t vendorId, std::uint16_t productId)
{
    hid::HidDevice* result = nullptr;
    {
        std::lock_guard lock(mutex_);
        ++openCalls_;
        openedIds_ << vendorId << productId;
        readerThreads_.insert(QThread::currentThread());
        lastFailure_.clear();
        if (present_ && !denyReason_.isEmpty()) {
            lastFailure_ = denyReason_;
        } else if (present_) {
            if (std::any_of(handles_.begin(), handles_.end(), [](const Handle& h) { return h.open; }))
                misuse_ << QStringLiteral("open while another handle is open");
            handles_.push_back(Handle{static_cast<int>(handles_.size()) + 1, true, false});
            ++successfulOpens_;
            result = asDevice(&handles_.back());
        }
    }
    changed_.notify_all();
    return result;
}

FakeHidBackend::Handle* FakeHidBackend::checkedHandle(hid::HidDevice* device, const char* call)
{
    auto* handle = reinterpret_cast<Handle*>(device);
    const bool known =
        std::any_of(handles_.begin(), handles_.end(), [&](const Handle& h) { return &h == handle; });
    if (!known) {
        misuse_ << QStringLiteral("%1 on an unknown handle").arg(QLatin1String(call));
        return nullptr;
    }
    if (!handle->open) {
        misuse_ << QStringLiteral("%1 on closed handle %2").arg(QLatin1String(call)).arg(handle->id);
        return nullptr;
    }
    return handle;
}

int FakeHidBackend::readTimeout(hid::HidDevice* device, unsigned char* data, std::size_t length,
                                int milliseconds)
{
    std::unique_lock lock(mutex_);
    readerThreads_.insert(QThread::currentThread());
    Handle* handle = checkedHandle(device, "read");
    if (!handle)
        return -1;
    changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                      [&] { return !reads_.empty() || handle->lost; });
    if (!reads_.empty()) {
        const ScriptedRead next = reads_.front();
        reads_.pop_front();
        if (next.fails)
            return -1;
        const auto count = std::min<std::size_t>(length, static_cast<std::size_t>(next.bytes.size()));
        std::copy_n(next.bytes.constData(), count, data);
        return static_cast<int>(count);
    }
    return handle->lost ? -1 : 0;
}

int FakeHidBackend::write(hid::HidDevice* device, const unsigned char* data, std::size_t length)
{
    std::lock_guard lock(mutex_);
    Handle* handle = checkedHandle(device, "write");
    if (!handle)
        return -1;
    writes_ << QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    if (handle->lost)
        return -1;
    return writeResult_ != 0 ? writeResult_ : static_cast<int>(length);
}

int FakeHidBackend::copyString(const QString& text, wchar_t* buffer, std::size_t maxLength)
{
    if (maxLength == 0)
        return -1;
    const std::wstring wide = text.toStdWString();
    const std::size_t count = std::min(wide.size(), maxLength - 1);
    std::copy_n(wide.data(), count, buffer);
    buffer[count] = L'\0';
    return 0;
}

int FakeHidBackend::manufacturerString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength)
{
    std::lock_guard lock(mutex_);
    if (!checkedHandle(device, "manufacturer string"))
        return -1;
    return copyString(manufacturer_, buffer, maxLength);
}

int FakeHidBackend::productString(hid::HidDevice* device, wchar_t* buffer, std::size_t maxLength)
{
    std::lock_guard lock(mutex_);
    if (!checkedHandle(device, "product string"))
        return -1;
    return copyString(product_, buffer, maxLength);
}

void FakeHidBackend::close(hid::HidDevice* device)
{
    {
        std::lock_guard lock(mutex_);
        ++closeCalls_;
        if (Handle* handle = checkedHandle(device, "close"))
            handle->open = false;
    }
    changed_.notify_all();
}

QString FakeHidBackend::openFailureReason()
{
    std::lock_guard lock(mutex_);
    return lastFailure_;
}
