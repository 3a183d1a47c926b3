#pragma once
// How the reader thread tells the main thread something: it queues a call for
// the main thread's event loop and waits until that call has run. So the main
// thread sees the notifications one at a time and in order, and the reader's
// buffer stays untouched while a handler looks at it.
//
// Stopping the reader must not use a plain QThread::wait(): the reader may be
// waiting for a call that only the main thread can run. serveUntilReaderEnded()
// waits for the reader's end and runs its calls itself in the meantime, and
// nothing else, so a stop does not turn into a general event-loop pass.
#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace hid {

class HandOver : public QObject {
    Q_OBJECT
public:
    // Lives in the main thread: the calls run in this object's thread.
    explicit HandOver(QObject* parent = nullptr);

    // Reader side: run call in the main thread and return once it has run. The
    // call is copied, so it may capture values of the reader freely.
    void call(std::function<void()> call);
    // Reader side: the reader will hand over nothing more.
    void readerEnded();

    // Main side, before a new reader starts.
    void readerStarting();
    // Main side: wait for readerEnded(), running the reader's calls meanwhile.
    // Asked from inside one of those calls, it lets the reader go on at once, as
    // the call that is running cannot finish before the reader has ended.
    void serveUntilReaderEnded();

private:
    void runPending();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_pending;
    bool m_hasPending = false;
    std::uint64_t m_lastQueued = 0;   // id of the newest call of the reader
    std::uint64_t m_lastFinished = 0; // the reader waits until this reaches its call
    std::uint64_t m_running = 0;      // id of the call running in the main thread, 0 for none
    bool m_readerEnded = true;
};

} // namespace hid
