#pragma once
// What the trend draws of a span of the ring: for each trace at most two points
// per pixel column, the lowest and the highest reading of the column in the
// order they came, so that a redraw draws as much for a minute as for a day
// and a single spike still shows; and the minimum, maximum and mean of the span.
#include "TrendRing.h"

#include <array>
#include <vector>

namespace graphics {

// Readings from `startMs` to `endMs`, both included, spread over `columns`
// pixel columns. Two readings further apart than `maxGapMs`, or with a break
// between them, are not joined.
struct TrendSpan {
    qint64 startMs = 0;
    qint64 endMs = 0;
    int columns = 0;
    qint64 maxGapMs = 0;

    // The column a time falls in; the end time belongs to the last column.
    int columnOf(qint64 timeMs) const
    {
        const qint64 length = endMs > startMs ? endMs - startMs : 1;
        const double column = static_cast<double>(timeMs - startMs) * (double(columns) / double(length));
        if (!(column >= 0))
            return 0;
        return column >= columns ? (columns > 0 ? columns - 1 : 0) : static_cast<int>(column);
    }
};

struct TraceColumn {
    int column = 0;
    float first = 0;  // the column's minimum or maximum, whichever came first
    float second = 0; // the other one; equal to `first` for a single reading
    // A line joins the previous column's second point to this column's first.
    bool joinsPrevious = false;
};

struct SpanStatistics {
    int count = 0;
    double minimum = 0;
    double maximum = 0;
    double mean = 0;
};

using TrendTraces = std::array<std::vector<TraceColumn>, 2>; // by TrendQuantity

// The points of both traces; reuses the vectors of `into`.
void reduceTraces(const TrendRing& ring, const TrendSpan& span, TrendTraces& into);
TrendTraces reduceTraces(const TrendRing& ring, const TrendSpan& span);

// Minimum, maximum and mean of the readings from `startMs` to `endMs`, both
// included, in the ring's units; by TrendQuantity.
std::array<SpanStatistics, 2> spanStatistics(const TrendRing& ring, qint64 startMs, qint64 endMs);

} // namespace graphics
