#pragma once
// The timers that decide behaviour (the transfer time-out, live polling, the
// start timer) come from a TimerSource, so that tests can step time instead of
// waiting for it and never depend on how loaded the machine is.
#include <QObject>
#include <memory>

namespace timing {

class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setInterval(int milliseconds) = 0;
    virtual int interval() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    // (Re)starts the interval from now.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
};

// Timers of the thread's event loop.
TimerSource& systemTimers();

} // namespace timing
