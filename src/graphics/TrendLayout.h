#pragma once
// Where the parts of the trend chart lie and what their texts say: the plot
// area, the value axes that cover the span's readings and switch points, the
// mapping of times to columns and of values to rows, and the legend.
#include "TrendAxes.h"
#include "TrendReduction.h"
#include "TrendScene.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <functional>

class QFontMetrics;

namespace graphics {

inline constexpr int TrendPadding = 6;  // around the chart's texts
inline constexpr int TrendLabelGap = 4; // between the plot and its tick labels

// Where everything lies: the plot area, the span over its columns, and the two
// value axes. The time of a reading maps to a column of the plot, a value to a row.
struct TrendFrame {
    QRect plot;
    TrendSpan span;                           // columns == plot.width()
    std::array<ValueAxis, 2> axes;            // by TrendQuantity, in display units
    std::array<SpanStatistics, 2> statistics; // by TrendQuantity, in display units
    std::array<double, 2> toDisplay{1, 1};    // factor from the ring's units to the axis units
    std::vector<TimeTick> ticks;              // on the time axis
    std::array<QString, 2> legend;            // legendTexts() of the statistics
    std::array<int, 2> legendWidths{};        // in pixels
    int legendLines = 1;                      // legendLineCount()

    // Where the legend's line `index` (by TrendQuantity) begins, on its
    // baseline, in a chart `width` wide with lines of the font of `fm`.
    QPoint legendOrigin(int index, int width, const QFontMetrics& fm) const;
    // Where that line's glyphs may reach, with room beyond their advances and
    // beyond the font's ascent and descent, within the band above the plot.
    QRect legendBox(int index, int width, const QFontMetrics& fm) const;

    int xOf(qint64 timeMs) const { return plot.left() + span.columnOf(timeMs); }
    int yOf(TrendQuantity quantity, double displayValue) const;
    // The earliest time of the column at `x`.
    qint64 timeAt(int x) const { return span.columnStartMs(x - plot.left()); }
};

TrendFrame trendFrame(QSize size, const TrendRing& ring, const TrendScene& scene, const QFontMetrics& fm);
// The same with the statistics of the span (start and end, both included) from
// elsewhere, and the widths of texts in the font of `fm` measured by `width`
// (which may remember them).
TrendFrame trendFrame(QSize size, const TrendScene& scene, const QFontMetrics& fm,
                      const std::function<std::array<SpanStatistics, 2>(qint64, qint64)>& statistics,
                      const std::function<int(const QString&)>& width);

// The reading nearest to `timeMs` within `toleranceMs`; -1 when there is none.
int nearestReading(const TrendRing& ring, qint64 timeMs, qint64 toleranceMs);

// Conductivity in the colour of output 1, temperature in that of output 2.
QColor traceColour(TrendQuantity quantity);
// "2.888,1 µS", "25,3 °C"
QString valueText(TrendQuantity quantity, double value, const TrendScene& scene);
QString tickText(double value, const ValueAxis& axis);
// One line per quantity: its name and unit, then the span's minimum, maximum and mean.
std::array<QString, 2> legendTexts(const std::array<SpanStatistics, 2>& statistics, const TrendScene& scene);
// 1 when both legends, `widths` wide, fit side by side into `width`, else 2.
int legendLineCount(const std::array<int, 2>& widths, int width);

} // namespace graphics
