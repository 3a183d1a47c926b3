/*
 * Supplies a real clock, whose timed waits end by themselves, and one moved by hand, whose waits
 * need a notification to end.
 */
#include "common/WaitClock.h"

namespace timing {

namespace {

class SteadyClock : public WaitClock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    void waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                   TimePoint until) const override
    {
        // max() means no deadline. Converting it for a timed wait could overflow inside the
        // library.
        if (until == TimePoint::max())
            changed.wait(lock);
        else
            changed.wait_until(lock, until);
    }
};

} // namespace

WaitClock& WaitClock::steady()
{
    static SteadyClock clock;
    return clock;
}

WaitClock::TimePoint ManualWaitClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

void ManualWaitClock::waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                                TimePoint until) const
{
    if (now() < until) {
        // Counted while the caller still holds its lock, so whoever sees the count and then takes
        // that mutex finds the wait begun.
        ++m_waitsBegun;
        changed.wait(lock);
    }
}

void ManualWaitClock::advance(std::chrono::milliseconds step)
{
    std::lock_guard lock(m_mutex);
    m_now += step;
}

} // namespace timing
