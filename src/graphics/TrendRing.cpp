#include "TrendRing.h"

#include <algorithm>
#include <limits>

namespace graphics {

TrendRing::TrendRing(int capacity) : m_samples(static_cast<std::size_t>(qMax(1, capacity))) {}

void TrendRing::append(qint64 timeMs, double conductivityNs, double temperature)
{
    if (m_size > 0 && timeMs < newest().timeMs) {
        dropNewerThan(timeMs);
        appendBreak(timeMs);
    }
    TrendSample sample;
    sample.timeMs = timeMs;
    sample.values = {static_cast<float>(conductivityNs), static_cast<float>(temperature)};
    push(sample);
}

void TrendRing::appendBreak(qint64 timeMs)
{
    if (m_size == 0 || newest().isBreak())
        return;
    if (timeMs < newest().timeMs)
        timeMs = newest().timeMs; // a break needs no time of its own; it keeps the order
    TrendSample sample;
    sample.timeMs = timeMs;
    sample.values.fill(std::numeric_limits<float>::quiet_NaN());
    push(sample);
}

void TrendRing::clear()
{
    m_first = 0;
    m_size = 0;
}

int TrendRing::lowerBound(qint64 timeMs) const
{
    int low = 0;
    int high = m_size;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (at(mid).timeMs < timeMs)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

std::array<std::span<const TrendSample>, 2> TrendRing::runsFrom(int index) const
{
    index = std::clamp(index, 0, m_size);
    const std::size_t cap = m_samples.size();
    const std::size_t begin = (static_cast<std::size_t>(m_first) + static_cast<std::size_t>(index)) % cap;
    const std::size_t count = static_cast<std::size_t>(m_size - index);
    const std::size_t first = std::min(count, cap - begin);
    return {std::span<const TrendSample>(m_samples.data() + begin, first),
            std::span<const TrendSample>(m_samples.data(), count - first)};
}

void TrendRing::push(const TrendSample& sample)
{
    const int cap = capacity();
    if (m_size < cap) {
        m_samples[static_cast<std::size_t>((m_first + m_size) % cap)] = sample;
        ++m_size;
    } else {
        m_samples[static_cast<std::size_t>(m_first)] = sample;
        m_first = (m_first + 1) % cap;
    }
}

void TrendRing::dropNewerThan(qint64 timeMs)
{
    while (m_size > 0 && newest().timeMs > timeMs)
        --m_size;
}

} // namespace graphics
