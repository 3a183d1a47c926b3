#pragma once
// What the trend draws of a span of the ring: for each trace at most two points
// per pixel column, the lowest and the highest reading of the column in the
// order they came, so that a redraw draws as much for a minute as for a day
// and a single spike still shows; and the minimum, maximum and mean of the span.
#include "TrendRing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace graphics {

// Readings from `startMs` to `endMs`, both included, spread over `columns`
// pixel columns. Two readings further apart than `maxGapMs`, or with a break
// between them, are not joined.
//
// The columns lie on whole multiples of the column length, counted from the
// epoch: while the span moves on within its last column, every column keeps
// its readings, so that only the first and the last column change. The last
// column holds `endMs`; the first one also takes what the span holds before
// the column's own start.
struct TrendSpan {
    qint64 startMs = 0;
    qint64 endMs = 0;
    int columns = 0;
    qint64 maxGapMs = 0;

    double columnMs() const
    {
        return double(endMs > startMs ? endMs - startMs : 1) / double(columns > 0 ? columns : 1);
    }
    // The number of the last column, counted from the epoch.
    qint64 lastColumnNumber() const { return columnNumber(endMs); }

    // The column a time falls in.
    int columnOf(qint64 timeMs) const
    {
        if (columns <= 0)
            return 0;
        const qint64 column = columnNumber(timeMs) - lastColumnNumber() + (columns - 1);
        return static_cast<int>(std::clamp<qint64>(column, 0, columns - 1));
    }
    // The earliest time of a column (the first column's own start; it holds earlier times too).
    qint64 columnStartMs(int column) const
    {
        const qint64 number = lastColumnNumber() - (columns - 1) + column;
        auto start = static_cast<qint64>(std::ceil(double(number) * columnMs()));
        // The product may round to either side of the boundary columnOf() sees.
        while (columnNumber(start) < number)
            ++start;
        while (columnNumber(start - 1) >= number)
            --start;
        return start;
    }

    // Whether both spans cut time into the same columns, wherever they end.
    bool sameColumnLength(const TrendSpan& other) const
    {
        return columns == other.columns && endMs - startMs == other.endMs - other.startMs;
    }
    // Whether every time in both spans falls into the same column in each.
    bool sameColumns(const TrendSpan& other) const
    {
        return sameColumnLength(other) && lastColumnNumber() == other.lastColumnNumber();
    }

private:
    qint64 columnNumber(qint64 timeMs) const
    {
        return static_cast<qint64>(std::floor(double(timeMs) / columnMs()));
    }
};

struct TraceColumn {
    int column = 0;
    float first = 0;  // the column's minimum or maximum, whichever came first
    float second = 0; // the other one; equal to `first` for a single reading
    // A line joins the previous column's second point to this column's first.
    bool joinsPrevious = false;

    bool operator==(const TraceColumn&) const = default;
};

struct SpanStatistics {
    int count = 0;
    double minimum = 0;
    double maximum = 0;
    double mean = 0;
    bool operator==(const SpanStatistics&) const = default;
};

using TrendTraces = std::array<std::vector<TraceColumn>, 2>; // by TrendQuantity

// The points of both traces; reuses the vectors of `into`.
void reduceTraces(const TrendRing& ring, const TrendSpan& span, TrendTraces& into);
TrendTraces reduceTraces(const TrendRing& ring, const TrendSpan& span);

// Brings `traces`, reduced for `before`, up to date for `after` over the same
// ring, which may have gained entries at its end and lost some at its start
// since. Where `after` has columns of the same length as `before` and ends in
// the same or a later column, only the columns that can have changed are
// gathered again, and the rest move left as the span moved on; otherwise all
// are. The result is what reduceTraces() gives for `after`. Returns the last
// column of the ones at the start that were gathered again, or -1 when all
// were; at the end, the columns from the one where `before` ended are.
int updateTraces(const TrendRing& ring, const TrendSpan& before, const TrendSpan& after, TrendTraces& traces);
// The last of the columns at the start of `span` that updateTraces() gathers
// again when it can keep the others.
int regatheredHead(const TrendRing& ring, const TrendSpan& span);

// Minimum, maximum and mean of the readings from `startMs` to `endMs`, both
// included, in the ring's units; by TrendQuantity.
std::array<SpanStatistics, 2> spanStatistics(const TrendRing& ring, qint64 startMs, qint64 endMs);

} // namespace graphics
