/*
 * Keeps samples in time order in one fixed block of memory, addressed by the oldest entry's slot
 * and a count that wrap at the capacity. Both kinds of entry go in through push(), after append()
 * and appendBreak() have made sure that time does not run backwards. The binary search rests on
 * that order.
 */
#include "TrendRing.h"

#include <algorithm>
#include <limits>
#include <new>

namespace graphics {

TrendRing::TrendRing(int capacity)
    : m_capacity(qMax(1, capacity)),
      // Raw memory: an entry is constructed when it is written, and never read before.
      m_samples(static_cast<TrendSample*>(
          ::operator new(static_cast<std::size_t>(m_capacity) * sizeof(TrendSample))))
{
}

void TrendRing::Release::operator()(TrendSample* samples) const
{
    ::operator delete(samples);
}

void TrendRing::append(qint64 timeMs, double conductivityNs, double temperature)
{
    // Entries at exactly `timeMs` stay. With entries at 10, 20 and 30, a reading at 15 leaves 10,
    // a break at 15 and the reading at 15.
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
    // Moves past the cleared entries' numbers, so that the next entry does not take one of them.
    m_firstNumber += m_size;
    m_first = 0;
    m_size = 0;
    ++m_resets;
}

int TrendRing::lowerBound(qint64 timeMs) const
{
    // Entries before `low` are earlier than `timeMs`, those from `high` on are not; the two meet
    // at the answer.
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
    const auto cap = static_cast<std::size_t>(m_capacity);
    // With capacity 5, `m_first` 3, five entries and `index` 1, the runs are slot 4 and then slots
    // 0 to 2.
    const std::size_t begin = (static_cast<std::size_t>(m_first) + static_cast<std::size_t>(index)) % cap;
    const std::size_t count = static_cast<std::size_t>(m_size - index);
    const std::size_t first = std::min(count, cap - begin);
    return {std::span<const TrendSample>(m_samples.get() + begin, first),
            std::span<const TrendSample>(m_samples.get(), count - first)};
}

void TrendRing::push(const TrendSample& sample)
{
    const int cap = m_capacity;
    if (m_size < cap) {
        new (m_samples.get() + (m_first + m_size) % cap) TrendSample(sample);
        ++m_size;
    } else {
        // Full: the new entry takes the oldest one's slot, and the start moves on to the next
        // oldest.
        new (m_samples.get() + m_first) TrendSample(sample);
        m_first = (m_first + 1) % cap;
        ++m_firstNumber;
    }
}

void TrendRing::dropNewerThan(qint64 timeMs)
{
    while (m_size > 0 && newest().timeMs > timeMs) {
        // The next entry reuses this one's number, so only `m_resets` tells a reader that the
        // entry changed.
        --m_size;
        ++m_resets;
    }
}

} // namespace graphics
