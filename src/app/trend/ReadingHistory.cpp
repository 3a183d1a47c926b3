/*
 * Stamps each reading or gap with the given clock, or the system time if none was given, stores it
 * in a ring and then signals the change.
 */
#include "ReadingHistory.h"

ReadingHistory::ReadingHistory(Clock clock, QObject* parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

void ReadingHistory::addMeasurement(const protocol::Measurement& measurement)
{
    // The clock is asked once, so the ring and the signal carry the same time.
    const StampedReading reading{m_clock(), measurement};
    m_ring.append(reading.time.toMSecsSinceEpoch(), measurement.lfCompensatedNs, measurement.temperature());
    emit readingAdded(reading);
    emit changed();
}

void ReadingHistory::markGap()
{
    m_ring.appendBreak(m_clock().toMSecsSinceEpoch());
    emit changed();
}
