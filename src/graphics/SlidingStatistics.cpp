/*
 * Keeps count, sums and extremes of a time window over the ring by adding entries at its end and
 * taking them away at its start. Entries go by running numbers that stay the same when the ring
 * drops its oldest; entry() turns them into positions. Each update first settles what the ring has
 * dropped, or restarts, then adds, removes and finally copies the window's first entries for the
 * next call.
 */
#include "SlidingStatistics.h"

#include <algorithm>

namespace graphics {

std::array<SpanStatistics, 2> SlidingStatistics::update(const TrendRing& ring, qint64 startMs, qint64 endMs)
{
    // dropGone() stands last because it already changes the figures; it runs only when the earlier
    // checks have found the window continuable.
    if (!m_valid || m_ring != &ring || m_resets != ring.resets() || startMs < m_startMs || endMs < m_endMs ||
        !dropGone(ring))
        restart(ring, startMs);
    m_startMs = startMs;
    m_endMs = endMs;

    const qint64 last = ring.firstNumber() + ring.size();
    // Adding comes before removing: new entries that are already older than startMs enter here and
    // leave in the next loop, so m_first never overtakes m_end.
    while (m_end < last && entry(ring, m_end).timeMs <= endMs)
        add(ring, m_end++);
    while (m_first < m_end && entry(ring, m_first).timeMs < startMs) {
        remove(entry(ring, m_first), m_first);
        ++m_first;
    }
    keepHead(ring);

    std::array<SpanStatistics, 2> statistics{};
    if (m_count == 0)
        return statistics;
    for (std::size_t q = 0; q < statistics.size(); ++q) {
        statistics[q].count = m_count;
        statistics[q].minimum = entry(ring, m_minima[q].front()).values[q];
        statistics[q].maximum = entry(ring, m_maxima[q].front()).values[q];
        statistics[q].mean = m_sums[q] / m_count;
    }
    return statistics;
}

bool SlidingStatistics::dropGone(const TrendRing& ring)
{
    const qint64 kept = ring.firstNumber();
    if (m_first >= kept)
        return true;
    // With m_first at 100 and the ring now starting at 103, three copies are needed; fewer in
    // m_head means a restart.
    if (kept - m_first > static_cast<qint64>(m_head.size()))
        return false;
    // Afterwards no number below `kept` is left in the deques, which add() relies on when it looks
    // their values up in the ring.
    while (m_first < kept) {
        remove(m_head.front(), m_first);
        m_head.erase(m_head.begin());
        ++m_first;
    }
    m_end = std::max(m_end, m_first);
    return true;
}

void SlidingStatistics::keepHead(const TrendRing& ring)
{
    m_head.clear();
    for (qint64 number = m_first; number < m_end && number < m_first + HeadKept; ++number)
        m_head.push_back(entry(ring, number));
}

void SlidingStatistics::restart(const TrendRing& ring, qint64 startMs)
{
    ++m_restarts;
    m_valid = true;
    m_ring = &ring;
    m_resets = ring.resets();
    m_first = m_end = ring.firstNumber() + ring.lowerBound(startMs);
    m_count = 0;
    m_sums = {};
    for (auto& extremes : {&m_minima, &m_maxima})
        for (std::deque<qint64>& numbers : *extremes)
            numbers.clear();
}

void SlidingStatistics::add(const TrendRing& ring, qint64 number)
{
    const TrendSample& sample = entry(ring, number);
    if (sample.isBreak())
        return;
    ++m_count;
    for (std::size_t q = 0; q < m_sums.size(); ++q) {
        const float value = sample.values[q];
        // The readings are floats: their sums in double stay exact, so that taking
        // one away again leaves what a fresh sum would give.
        m_sums[q] += value;
        std::deque<qint64>& minima = m_minima[q];
        // A later entry that is as low or lower outlasts these, so they can never be the minimum
        // again: 3, 5, 8 followed by 4 becomes 3, 4.
        while (!minima.empty() && entry(ring, minima.back()).values[q] >= value)
            minima.pop_back();
        minima.push_back(number);
        std::deque<qint64>& maxima = m_maxima[q];
        while (!maxima.empty() && entry(ring, maxima.back()).values[q] <= value)
            maxima.pop_back();
        maxima.push_back(number);
    }
}

void SlidingStatistics::remove(const TrendSample& sample, qint64 number)
{
    if (sample.isBreak())
        return;
    --m_count;
    for (std::size_t q = 0; q < m_sums.size(); ++q) {
        m_sums[q] -= sample.values[q];
        // A number that is not at the front was already pushed out by a later entry.
        if (!m_minima[q].empty() && m_minima[q].front() == number)
            m_minima[q].pop_front();
        if (!m_maxima[q].empty() && m_maxima[q].front() == number)
            m_maxima[q].pop_front();
    }
    if (m_count == 0)
        m_sums = {};
}

} // namespace graphics
