#pragma once
// The minimum, maximum and mean of a window of the ring that moves on with the
// readings, kept up to date entry by entry: a new reading and the oldest one
// leaving the window cost a few steps instead of a pass over the whole span.
// The figures are those spanStatistics() gives for the same window.
#include "TrendReduction.h"
#include "TrendRing.h"

#include <array>
#include <deque>
#include <vector>

namespace graphics {

class SlidingStatistics {
public:
    // The statistics of the entries from `startMs` to `endMs`, both included.
    // Moving the window forward, or the ring gaining entries, is followed step
    // by step, and so is a full ring dropping the window's oldest entries;
    // anything else (a window moved back, a ring cleared or set back, or one
    // that dropped more than the window's first few entries since the last
    // update) starts afresh.
    std::array<SpanStatistics, 2> update(const TrendRing& ring, qint64 startMs, qint64 endMs);
    // How often update() started afresh.
    int restarts() const { return m_restarts; }

private:
    // The window's first entries as they were at the last update: a full ring
    // drops its oldest entry for every new one, and the figures of an entry
    // gone from the ring are still needed to take it out of the window.
    static constexpr int HeadKept = 16;

    void restart(const TrendRing& ring, qint64 startMs);
    bool dropGone(const TrendRing& ring);
    void keepHead(const TrendRing& ring);
    void add(const TrendRing& ring, qint64 number);
    void remove(const TrendSample& sample, qint64 number);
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
    std::vector<TrendSample> m_head; // entries m_first, m_first + 1, ...
    int m_restarts = 0;
};

} // namespace graphics
