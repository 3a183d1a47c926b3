#pragma once
// The time that threads wait by: the reader's delays before it looks for the
// device, and the virtual transmitters' delayed replies and read waits. The
// steady clock of the computer unless a test puts in one it moves by hand, so
// that a test of timing does not depend on how fast the machine happens to be.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace timing {

class WaitClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~WaitClock() = default;
    virtual TimePoint now() const = 0;
    // Waits on `changed` until it is notified or, at the latest, until `until`
    // comes on this clock. May return early; the caller looks again.
    virtual void waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                           TimePoint until) const = 0;

    // The computer's steady clock.
    static WaitClock& steady();
};

// A clock that stands still until advance() moves it. Whoever moves it tells
// the waiting side (SimHidBackend::timeMoved, TEasyHID::readerTimeMoved), which
// wakes its waiting threads so that they look at the time again.
class ManualWaitClock : public WaitClock {
public:
    TimePoint now() const override;
    // Waits until notified only: the time cannot pass without the caller.
    void waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                   TimePoint until) const override;
    void advance(std::chrono::milliseconds step);
    // How many waits for this clock to move have begun so far. A test moves the
    // clock after the thread it steps has begun its wait, so that no step comes
    // before the wait it is meant for.
    int waitsBegun() const { return m_waitsBegun.load(); }

private:
    mutable std::mutex m_mutex;
    mutable std::atomic<int> m_waitsBegun{0};
    TimePoint m_now{};
};

} // namespace timing
