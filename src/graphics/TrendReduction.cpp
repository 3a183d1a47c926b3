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

// Gathers the columns of the span's entries from `fromMs` to `toMs`, both
// included, onto the end of `into`. The entry before `fromMs` decides whether
// the first reading is joined to an earlier one, as in a pass over the whole span.
void gather(const TrendRing& ring, const TrendSpan& span, qint64 fromMs, qint64 toMs, TrendTraces& into)
{
    std::array<Gathering, 2> gathering;
    bool joinable = false; // the previous reading may be joined to the next one
    qint64 previousTime = 0;
    const int first = ring.lowerBound(fromMs);
    if (first > 0) {
        const TrendSample& before = ring.at(first - 1);
        joinable = !before.isBreak() && before.timeMs >= span.startMs;
        previousTime = before.timeMs;
    }
    int order = 0;
    forEachIn(ring, fromMs, toMs, [&](const TrendSample& sample) {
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

bool spanIsEmpty(const TrendSpan& span)
{
    return span.columns <= 0 || span.endMs < span.startMs;
}

} // namespace

void reduceTraces(const TrendRing& ring, const TrendSpan& span, TrendTraces& into)
{
    for (auto& trace : into)
        trace.clear();
    if (!spanIsEmpty(span))
        gather(ring, span, span.startMs, span.endMs, into);
}

int regatheredHead(const TrendRing& ring, const TrendSpan& span)
{
    return ring.isEmpty() ? 0 : std::max(0, span.columnOf(ring.at(0).timeMs));
}

int updateTraces(const TrendRing& ring, const TrendSpan& before, const TrendSpan& after, TrendTraces& traces)
{
    // The first column loses what the span leaves behind; entries the ring
    // dropped from its start were the oldest, so at most the columns up to the
    // oldest entry left lost any. The last column gains the new entries.
    const int last = after.columns - 1;
    const int head = regatheredHead(ring, after);
    // Columns of the same length lie on the same times: when the span has moved
    // on by whole columns, the columns between keep their readings, one place
    // further left for each column moved.
    // The last column of `before` may have gained readings since, and the
    // columns after it are new: from there on all is gathered again.
    const qint64 moved = after.lastColumnNumber() - before.lastColumnNumber();
    if (spanIsEmpty(after) || spanIsEmpty(before) || !before.sameColumnLength(after) ||
        before.maxGapMs != after.maxGapMs || moved < 0 || head + 1 >= last - moved) {
        reduceTraces(ring, after, traces);
        return -1;
    }
    const int tail = last - static_cast<int>(moved);
    TrendTraces fresh;
    gather(ring, after, after.startMs, after.columnStartMs(head + 1) - 1, fresh);
    for (std::size_t q = 0; q < traces.size(); ++q) {
        std::vector<TraceColumn>& trace = traces[q];
        // The kept columns, where they were before the span moved on.
        const auto keptFrom =
            std::upper_bound(trace.begin(), trace.end(), head + static_cast<int>(moved),
                             [](int column, const TraceColumn& c) { return column < c.column; });
        const auto keptTo = std::lower_bound(
            keptFrom, trace.end(), last, [](const TraceColumn& c, int column) { return c.column < column; });
        trace.erase(keptTo, trace.end());
        const auto kept = trace.erase(trace.begin(), keptFrom);
        if (moved != 0)
            for (auto c = kept; c != trace.end(); ++c)
                c->column -= static_cast<int>(moved);
        trace.insert(trace.begin(), fresh[q].begin(), fresh[q].end());
        // Whatever came before the first reading has left the span.
        if (!trace.empty())
            trace.front().joinsPrevious = false;
    }
    gather(ring, after, after.columnStartMs(tail), after.endMs, traces);
    return head;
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
