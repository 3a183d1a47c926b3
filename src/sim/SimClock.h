#pragma once
// The time the virtual transmitters go by: when a delayed reply is due and how
// long a read waits. The steady clock of the computer unless a test puts in one
// it moves by hand, so that a test of timing does not depend on how fast the
// machine happens to be.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace sim {

class SimClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~SimClock() = default;
    virtual TimePoint now() const = 0;
    // Waits on `changed` until it is notified or, at the latest, until `until`
    // comes on this clock. May return early; the caller looks again.
    virtual void waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                           TimePoint until) const = 0;

    // The computer's steady clock.
    static SimClock& steady();
};

// A clock that stands still until advance() moves it. Whoever moves it tells
// the backend (SimHidBackend::timeMoved), which wakes the waiting readers.
class ManualSimClock : public SimClock {
public:
    TimePoint now() const override;
    // Waits until notified only: the time cannot pass without the caller.
    void waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                   TimePoint until) const override;
    void advance(std::chrono::milliseconds step);

private:
    mutable std::mutex m_mutex;
    TimePoint m_now{};
};

} // namespace sim
