#include "SlidingStatistics.h"

namespace graphics {

std::array<SpanStatistics, 2> SlidingStatistics::update(const TrendRing& ring, qint64 startMs, qint64 endMs)
{
    if (!m_valid || m_ring != &ring || m_resets != ring.resets() || startMs < m_startMs || endMs < m_endMs ||
        m_first < ring.firstNumber())
        restart(ring, startMs);
    m_startMs = startMs;
    m_endMs = endMs;

    const qint64 last = ring.firstNumber() + ring.size();
    while (m_end < last && entry(ring, m_end).timeMs <= endMs)
        add(ring, m_end++);
    while (m_first < m_end && entry(ring, m_first).timeMs < startMs)
        remove(ring, m_first++);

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

void SlidingStatistics::restart(const TrendRing& ring, qint64 startMs)
{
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
        while (!minima.empty() && entry(ring, minima.back()).values[q] >= value)
            minima.pop_back();
        minima.push_back(number);
        std::deque<qint64>& maxima = m_maxima[q];
        while (!maxima.empty() && entry(ring, maxima.back()).values[q] <= value)
            maxima.pop_back();
        maxima.push_back(number);
    }
}

void SlidingStatistics::remove(const TrendRing& ring, qint64 number)
{
    const TrendSample& sample = entry(ring, number);
    if (sample.isBreak())
        return;
    --m_count;
    for (std::size_t q = 0; q < m_sums.size(); ++q) {
        m_sums[q] -= sample.values[q];
        if (!m_minima[q].empty() && m_minima[q].front() == number)
            m_minima[q].pop_front();
        if (!m_maxima[q].empty() && m_maxima[q].front() == number)
            m_maxima[q].pop_front();
    }
    if (m_count == 0)
        m_sums = {};
}

} // namespace graphics
