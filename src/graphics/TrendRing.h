#pragma once
// The readings of the last 24 hours behind the trend: a ring of fixed capacity
// that overwrites its oldest entry once full, so that its memory is the same
// after a minute and after a month. Break entries mark where no line may join
// the readings on either side (disconnected, polling off, a refused reply).
#include <QtGlobal>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace graphics {

enum class TrendQuantity { Conductivity = 0, Temperature = 1 };
inline constexpr std::array<TrendQuantity, 2> TrendQuantities{TrendQuantity::Conductivity,
                                                              TrendQuantity::Temperature};

inline constexpr std::size_t indexOf(TrendQuantity quantity)
{
    return static_cast<std::size_t>(quantity);
}

struct TrendSample {
    qint64 timeMs = 0;             // milliseconds since the epoch
    std::array<float, 2> values{}; // compensated conductivity in nS, temperature in °C; NaN in a break

    bool isBreak() const { return std::isnan(values[0]); }
    float value(TrendQuantity quantity) const { return values[indexOf(quantity)]; }
};

static_assert(std::is_trivially_copyable_v<TrendSample> && std::is_trivially_destructible_v<TrendSample>);

class TrendRing {
public:
    static constexpr int DayCapacity = 24 * 60 * 60; // one reading a second

    // The whole capacity is taken at once; appending never allocates. The memory
    // is touched only as entries are written, so that a ring nobody fills costs
    // no start-up time.
    explicit TrendRing(int capacity = DayCapacity);
    TrendRing(const TrendRing&) = delete;
    TrendRing& operator=(const TrendRing&) = delete;

    // Times are expected in order. A reading older than the newest kept entry
    // means the clock was set back: the entries after it are dropped and a break
    // is kept before it, so the ring stays in time order.
    void append(qint64 timeMs, double conductivityNs, double temperature);
    // A break right after another one, or on an empty ring, is not kept.
    void appendBreak(qint64 timeMs);
    void clear();

    int size() const { return m_size; }
    int capacity() const { return m_capacity; }
    bool isEmpty() const { return m_size == 0; }
    // 0 is the oldest kept entry.
    const TrendSample& at(int index) const
    {
        return m_samples.get()[static_cast<std::size_t>((m_first + index) % m_capacity)];
    }
    const TrendSample& newest() const { return at(m_size - 1); }

    // The first entry at or after `timeMs`; size() when there is none.
    int lowerBound(qint64 timeMs) const;
    // The entries from `index` on, in time order, as at most two runs in memory.
    std::array<std::span<const TrendSample>, 2> runsFrom(int index) const;

    // Counts every entry ever kept: the entry at `index` is number
    // firstNumber() + index, and keeps its number while the ring moves on.
    qint64 firstNumber() const { return m_firstNumber; }
    // Changes whenever an entry is dropped or overwritten other than by moving
    // on past the oldest one (a clock set back, clear()).
    quint64 resets() const { return m_resets; }

    // The memory the ring holds, the same from its construction on.
    std::size_t memoryBytes() const
    {
        return sizeof(*this) + static_cast<std::size_t>(m_capacity) * sizeof(TrendSample);
    }

private:
    struct Release {
        void operator()(TrendSample* samples) const;
    };

    void push(const TrendSample& sample);
    void dropNewerThan(qint64 timeMs);

    int m_capacity = 1;
    std::unique_ptr<TrendSample, Release> m_samples;
    int m_first = 0;
    int m_size = 0;
    qint64 m_firstNumber = 0;
    quint64 m_resets = 0;
};

} // namespace graphics
