#pragma once
// A TimerSource whose time moves only when a test says so: advance() fires every
// timer that falls due, in order of its due time, as the event loop would.
#include "common/Timers.h"

#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <vector>

class ManualTimers final : public timing::TimerSource {
public:
    std::unique_ptr<timing::Timer> createTimer() override
    {
        auto timer = std::make_unique<Manual>(*this);
        m_timers.push_back(timer.get());
        return timer;
    }

    qint64 now() const { return m_now; }

    // Moves time on by `milliseconds`, firing each timer when its time comes.
    void advance(qint64 milliseconds)
    {
        const qint64 end = m_now + milliseconds;
        for (;;) {
            Manual* next = nullptr;
            for (Manual* t : m_timers)
                if (t->m_active && t->m_due <= end && (!next || t->m_due < next->m_due))
                    next = t;
            if (!next)
                break;
            m_now = next->m_due;
            if (next->m_singleShot)
                next->m_active = false;
            else
                next->m_due = m_now + std::max(1, next->m_interval);
            emit next->timeout();
        }
        m_now = end;
    }

private:
    class Manual final : public timing::Timer {
    public:
        explicit Manual(ManualTimers& source) : m_source(source) {}
        ~Manual() override
        {
            auto& all = m_source.m_timers;
            all.erase(std::remove(all.begin(), all.end(), this), all.end());
        }
        void setInterval(int milliseconds) override { m_interval = milliseconds; }
        int interval() const override { return m_interval; }
        void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
        void start() override
        {
            m_active = true;
            m_due = m_source.m_now + m_interval;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

        ManualTimers& m_source;
        int m_interval = 0;
        bool m_singleShot = false;
        bool m_active = false;
        qint64 m_due = 0;
    };

    std::vector<Manual*> m_timers;
    qint64 m_now = 0;
};
