#include "hid/HandOver.h"

#include <QMetaObject>

namespace hid {

HandOver::HandOver(QObject* parent) : QObject(parent) {}

void HandOver::call(std::function<void()> call)
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t id = ++m_lastQueued;
    m_pending = std::move(call);
    m_hasPending = true;
    lock.unlock();
    // Wakes both an idle event loop and a main thread that is stopping the reader;
    // whichever comes first runs the call, the other finds nothing to do.
    QMetaObject::invokeMethod(this, &HandOver::runPending, Qt::QueuedConnection);
    m_changed.notify_all();
    lock.lock();
    m_changed.wait(lock, [&] { return m_lastFinished >= id; });
}

void HandOver::readerEnded()
{
    // Notified under the lock: the main thread may free this object as soon as it
    // sees the flag, and must not find the reader still inside notify_all().
    std::lock_guard lock(m_mutex);
    m_readerEnded = true;
    m_changed.notify_all();
}

void HandOver::readerStarting()
{
    std::lock_guard lock(m_mutex);
    m_readerEnded = false;
}

void HandOver::runPending()
{
    std::unique_lock lock(m_mutex);
    if (!m_hasPending)
        return;
    std::function<void()> call = std::move(m_pending);
    m_pending = nullptr;
    m_hasPending = false;
    const std::uint64_t id = m_lastQueued;
    const std::uint64_t outer = m_running;
    m_running = id;
    lock.unlock();

    call();

    lock.lock();
    m_running = outer;
    if (m_lastFinished < id)
        m_lastFinished = id;
    lock.unlock();
    m_changed.notify_all();
}

void HandOver::serveUntilReaderEnded()
{
    std::unique_lock lock(m_mutex);
    if (m_running != 0 && m_lastFinished < m_running) {
        m_lastFinished = m_running;
        m_changed.notify_all();
    }
    for (;;) {
        m_changed.wait(lock, [this] { return m_hasPending || m_readerEnded; });
        if (!m_hasPending)
            return;
        lock.unlock();
        runPending();
        lock.lock();
    }
}

} // namespace hid
