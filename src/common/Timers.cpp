/*
 * Puts the Timer interface on top of QTimer: createTimer() hands the caller an owned object whose
 * calls go straight to the QTimer inside, and whose timeout comes back as the interface's own
 * signal.
 */
#include "common/Timers.h"

#include <QTimer>

namespace timing {

namespace {

class EventLoopTimer final : public Timer {
public:
    EventLoopTimer()
    {
        // Qt's default coarse timers may be off by up to 5 percent of the interval.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
    }

    void setInterval(int milliseconds) override { m_timer.setInterval(milliseconds); }
    int interval() const override { return m_timer.interval(); }
    void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class EventLoopTimers final : public TimerSource {
public:
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<EventLoopTimer>(); }
};

} // namespace

TimerSource& systemTimers()
{
    static EventLoopTimers timers;
    return timers;
}

} // namespace timing
