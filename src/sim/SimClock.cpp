/*
 * Supplies the computer's steady clock as one shared instance, and a hand-moved clock whose waits
 * have no time limit of their own.
 */
#include "SimClock.h"

namespace sim {

namespace {

class SteadyClock : public SimClock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    void waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                   TimePoint until) const override
    {
        // An unlimited wait stays away from wait_until(), where converting TimePoint::max() could
        // overflow.
        if (until == TimePoint::max())
            changed.wait(lock);
        else
            changed.wait_until(lock, until);
    }
};

} // namespace

SimClock& SimClock::steady()
{
    static SteadyClock clock;
    return clock;
}

SimClock::TimePoint ManualSimClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

void ManualSimClock::waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                               TimePoint until) const
{
    // A time already reached returns at once. Otherwise advance() alone wakes nobody; a
    // notification on `changed` has to follow it.
    if (now() < until)
        changed.wait(lock);
}

void ManualSimClock::advance(std::chrono::milliseconds step)
{
    std::lock_guard lock(m_mutex);
    m_now += step;
}

} // namespace sim
