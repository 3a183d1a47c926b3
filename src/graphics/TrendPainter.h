#pragma once
// The trend chart on any QPainter: compensated conductivity on the left axis and
// temperature on the right one, each in its output's colour, over a clock-time
// axis, with the switch points as dashed lines, the statistics of the span and
// the reading under the mouse pointer.
#include "TrendAxes.h"
#include "TrendReduction.h"
#include "TrendScene.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <array>
#include <optional>

class QFontMetrics;
class QPainter;

namespace graphics {

// Where everything lies: the plot area, the span over its columns, and the two
// value axes. The time of a reading maps to a column of the plot, a value to a row.
struct TrendFrame {
    QRect plot;
    TrendSpan span;                           // columns == plot.width()
    std::array<ValueAxis, 2> axes;            // by TrendQuantity, in display units
    std::array<SpanStatistics, 2> statistics; // by TrendQuantity, in display units
    std::array<double, 2> toDisplay{1, 1};    // factor from the ring's units to the axis units

    int xOf(qint64 timeMs) const { return plot.left() + span.columnOf(timeMs); }
    int yOf(TrendQuantity quantity, double displayValue) const;
    // The time at the left edge of a column.
    qint64 timeAt(int x) const;
};

TrendFrame trendFrame(QSize size, const TrendRing& ring, const TrendScene& scene, const QFontMetrics& fm);

// The reading nearest to `timeMs` within `toleranceMs`; -1 when there is none.
int nearestReading(const TrendRing& ring, qint64 timeMs, qint64 toleranceMs);

// The whole chart, cleared white first. Texts use the painter's font.
void drawTrend(QPainter& painter, QSize size, const TrendRing& ring, const TrendScene& scene);
QImage renderTrend(QSize size, qreal devicePixelRatio, const TrendRing& ring, const TrendScene& scene,
                   const QFont& font);

} // namespace graphics
