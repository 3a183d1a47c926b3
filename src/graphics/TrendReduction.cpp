#include "TrendReduction.h"

#include <algorithm>

namespace graphics {

namespace {

// The column being gathered for one trace.
struct Gathering {
    int column = -1;
    float minimum = 0;
    float maximum = 0;
    int minimumAt = 0; // order of arrival within the span
    int maximumAt = 0;
    bool joinsPrevious = false;

    void flush(std::vector<TraceColumn>& out) const
    {
        if (column < 0)
            return;
        const bool minimumFirst = minimumAt <= maximumAt;
        out.push_back(TraceColumn{column, minimumFirst ? minimum : maximum, minimumFirst ? maximum : minimum,
                                  joinsPrevious});
    }
};

// Calls `visit` for each reading and break from `startMs` to `endMs`, in time order.
template <typename Visit> void forEachIn(const TrendRing& ring, qint64 startMs, qint64 endMs, Visit visit)
{
    for (std::span<const TrendSample> run : ring.runsFrom(ring.lowerBound(startMs)))
        for (const TrendSample& sample : run) {
            if (sample.timeMs > endMs)
                return;
            visit(sample);
        }
}

} // namespace

void reduceTraces(const TrendRing& ring, const TrendSpan& span, TrendTraces& into)
{
    for (auto& trace : into)
        trace.clear();
    if (span.columns <= 0 || span.endMs < span.startMs)
        return;

    std::array<Gathering, 2> gathering;
    bool joinable = false; // the previous reading may be joined to the next one
    qint64 previousTime = 0;
    int order = 0;
    forEachIn(ring, span.startMs, span.endMs, [&](const TrendSample& sample) {
        if (sample.isBreak()) {
            joinable = false;
            return;
        }
        const bool joins = joinable && sample.timeMs - previousTime <= span.maxGapMs;
        const int column = span.columnOf(sample.timeMs);
        ++order;
        for (std::size_t q = 0; q < gathering.size(); ++q) {
            const float value = sample.values[q];
            Gathering& g = gathering[q];
            if (g.column != column) {
                g.flush(into[q]);
                g = Gathering{column, value, value, order, order, joins};
                continue;
            }
            if (value < g.minimum) {
                g.minimum = value;
                g.minimumAt = order;
            }
            if (value > g.maximum) {
                g.maximum = value;
                g.maximumAt = order;
            }
        }
        joinable = true;
        previousTime = sample.timeMs;
    });
    for (std::size_t q = 0; q < gathering.size(); ++q)
        gathering[q].flush(into[q]);
}

TrendTraces reduceTraces(const TrendRing& ring, const TrendSpan& span)
{
    TrendTraces traces;
    reduceTraces(ring, span, traces);
    return traces;
}

std::array<SpanStatistics, 2> spanStatistics(const TrendRing& ring, qint64 startMs, qint64 endMs)
{
    std::array<SpanStatistics, 2> statistics{};
    std::array<double, 2> sums{};
    forEachIn(ring, startMs, endMs, [&](const TrendSample& sample) {
        if (sample.isBreak())
            return;
        for (std::size_t q = 0; q < statistics.size(); ++q) {
            SpanStatistics& s = statistics[q];
            const double value = sample.values[q];
            s.minimum = s.count == 0 ? value : std::min(s.minimum, value);
            s.maximum = s.count == 0 ? value : std::max(s.maximum, value);
            sums[q] += value;
            ++s.count;
        }
    });
    for (std::size_t q = 0; q < statistics.size(); ++q)
        if (statistics[q].count > 0)
            statistics[q].mean = sums[q] / statistics[q].count;
    return statistics;
}

} // namespace graphics
