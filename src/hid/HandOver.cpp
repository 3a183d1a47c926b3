#include "hid/HandOver.h"

#include <QMetaObject>

namespace hid {

HandOver::HandOver(QObject* parent) : QObject(parent) {}

void HandOver::call(std::function<void()> call)
{
    std::unique_lock lock(mutex_);
    const std::uint64_t id = ++lastQueued_;
    pending_ = std::move(call);
    hasPending_ = true;
    lock.unlock();
    // Wakes both an idle event loop and a main thread that is stopping the reader;
    // whichever comes first runs the call, the other finds nothing to do.
    QMetaObject::invokeMethod(this, &HandOver::runPending, Qt::QueuedConnection);
    changed_.notify_all();
    lock.lock();
    changed_.wait(lock, [&] { return lastFinished_ >= id; });
}

void HandOver::readerEnded()
{
    // Notified under the lock: the main thread may free this object as soon as it
    // sees the flag, and must not find the reader still inside notify_all().
    std::lock_guard lock(mutex_);
    readerEnded_ = true;
    changed_.notify_all();
}

void HandOver::readerStarting()
{
    std::lock_guard lock(mutex_);
    readerEnded_ = false;
}

void HandOver::runPending()
{
    std::unique_lock lock(mutex_);
    if (!hasPending_)
        return;
    std::function<void()> call = std::move(pending_);
    pending_ = nullptr;
    hasPending_ = false;
    const std::uint64_t id = lastQueued_;
    const std::uint64_t outer = running_;
    running_ = id;
    lock.unlock();

    call();

    lock.lock();
    running_ = outer;
    if (lastFinished_ < id)
        lastFinished_ = id;
    lock.unlock();
    changed_.notify_all();
}

void HandOver::serveUntilReaderEnded()
{
    std::unique_lock lock(mutex_);
    if (running_ != 0 && lastFinished_ < running_) {
        lastFinished_ = running_;
        changed_.notify_all();
    }
    for (;;) {
        changed_.wait(lock, [this] { return hasPending_ || readerEnded_; });
        if (!hasPending_)
            return;
        lock.unlock();
        runPending();
        lock.lock();
    }
}

} // namespace hid
