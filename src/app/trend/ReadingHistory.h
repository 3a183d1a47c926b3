#pragma once
// The accepted live readings with the time they came: the last 24 hours kept for
// the trend, and each new one handed on to whoever records them. Where readings
// stop coming in (disconnected, polling off, a refused reply) a break is kept,
// so that the trend shows a gap there.
#include "graphics/TrendRing.h"
#include "protocol/Measurement.h"

#include <QDateTime>
#include <QObject>
#include <functional>

struct StampedReading {
    QDateTime time; // local time, as the clock gave it
    protocol::Measurement measurement;
};

class ReadingHistory : public QObject {
    Q_OBJECT
public:
    // Gives the time of a reading; tests fix it, the program takes the system's local time.
    using Clock = std::function<QDateTime()>;

    explicit ReadingHistory(Clock clock = {}, QObject* parent = nullptr);

    void addMeasurement(const protocol::Measurement& measurement);
    void markGap();

    const graphics::TrendRing& ring() const { return m_ring; }
    QDateTime now() const { return m_clock(); }

signals:
    void readingAdded(const StampedReading& reading);
    void changed();

private:
    Clock m_clock;
    graphics::TrendRing m_ring;
};
