#pragma once
// The minimum, maximum and mean of a window of the ring that moves on with the
// readings, kept up to date entry by entry: a new reading and the oldest one
// leaving the window cost a few steps instead of a pass over the whole span.
// The figures are those spanStatistics() gives for the same window.
#include "TrendReduction.h"
#include "TrendRing.h"

#include <array>
#include <deque>

namespace graphics {

class SlidingStatistics {
public:
    // The statistics of the entries from `startMs` to `endMs`, both included.
    // Moving the window forward, or the ring gaining entries, is followed step
    // by step; anything else (a window moved back, a ring cleared or set back)
    // starts afresh.
    std::array<SpanStatistics, 2> update(const TrendRing& ring, qint64 startMs, qint64 endMs);

private:
    void restart(const TrendRing& ring, qint64 startMs);
    void add(const TrendRing& ring, qint64 number);
    void remove(const TrendRing& ring, qint64 number);
    const TrendSample& entry(const TrendRing& ring, qint64 number) const
    {
        return ring.at(static_cast<int>(number - ring.firstNumber()));
    }

    bool m_valid = false;
    const TrendRing* m_ring = nullptr;
    quint64 m_resets = 0;
    qint64 m_startMs = 0;
    qint64 m_endMs = 0;
    qint64 m_first = 0; // entry numbers in the window: [m_first, m_end)
    qint64 m_end = 0;
    int m_count = 0;
    std::array<double, 2> m_sums{};
    // Per quantity, entry numbers whose values rise (minima) or fall (maxima)
    // from front to back: the front is the extreme of the window.
    std::array<std::deque<qint64>, 2> m_minima;
    std::array<std::deque<qint64>, 2> m_maxima;
};

} // namespace graphics
