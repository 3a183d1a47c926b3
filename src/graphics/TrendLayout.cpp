/*
 * Works out the geometry and texts of the trend chart without drawing anything. trendFrame() does
 * it in steps that feed each other: the span's statistics are brought to display units, the legend
 * made from them decides how many text lines stand above the plot, the height left decides how
 * many value ticks fit, and the widest tick labels set the plot's left and right edges. The column
 * count and the time ticks come last, since they need the plot's width. The frame's methods then
 * turn values and legend lines into pixels, and nearestReading() searches the ring by time.
 */
#include "TrendLayout.h"

#include "common/NumberFormat.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace graphics {

// Ring values are divided by nanoFactor for display, so a larger factor moves more digits behind
// the point. With 1000 a stored 2888100 becomes 2888.1 and keeps one decimal.
int conductivityDecimals(const ScaleRange& range)
{
    if (range.nanoFactor >= 1000000)
        return 3;
    return range.nanoFactor >= 1000 ? 1 : 0;
}

QColor traceColour(TrendQuantity quantity)
{
    return outputColour(quantity == TrendQuantity::Conductivity ? 0 : 1);
}

namespace {

QString unitOf(TrendQuantity quantity, const TrendScene& scene)
{
    return quantity == TrendQuantity::Conductivity ? scene.range.unit : QStringLiteral("°C");
}

int decimalsOf(TrendQuantity quantity, const TrendScene& scene)
{
    return quantity == TrendQuantity::Conductivity ? conductivityDecimals(scene.range) : TemperatureDecimals;
}

} // namespace

QString valueText(TrendQuantity quantity, double value, const TrendScene& scene)
{
    return numfmt::formatFixed(value, decimalsOf(quantity, scene)) + QLatin1Char(' ') +
           unitOf(quantity, scene);
}

namespace {

// "Leitwert kompensiert (µS)   Min 2.880,1   Max 2.890,3   Mittel 2.885,2"
QString legendText(TrendQuantity quantity, const SpanStatistics& s, const TrendScene& scene)
{
    const TrendTexts& t = scene.texts;
    QString text = (quantity == TrendQuantity::Conductivity ? t.conductivity : t.temperature) +
                   QStringLiteral(" (") + unitOf(quantity, scene) + QLatin1Char(')');
    if (s.count == 0)
        return text;
    const int decimals = decimalsOf(quantity, scene);
    const QString gap = QStringLiteral("   ");
    return text + gap + t.minimum + QLatin1Char(' ') + numfmt::formatFixed(s.minimum, decimals) + gap +
           t.maximum + QLatin1Char(' ') + numfmt::formatFixed(s.maximum, decimals) + gap + t.mean +
           QLatin1Char(' ') + numfmt::formatFixed(s.mean, decimals);
}

} // namespace

QString tickText(double value, const ValueAxis& axis)
{
    return numfmt::formatFixed(value, axis.decimals);
}

namespace {

int widestTick(const ValueAxis& axis, const std::function<int(const QString&)>& width)
{
    int widest = 0;
    for (double tick : axis.ticks())
        widest = std::max(widest, width(tickText(tick, axis)));
    return widest;
}

// Covers the readings and the switch points of one quantity, then adds 4 % of that range at either
// end. Readings from 20 to 30 with a switch point at 45 span 20 to 45, the room is 1, and 19 to 46
// go to niceValueAxis().
ValueAxis axisFor(TrendQuantity quantity, const SpanStatistics& s, const TrendScene& scene, int maxTicks)
{
    const bool conductivity = quantity == TrendQuantity::Conductivity;
    double low = 0;
    double high = 0;
    bool any = s.count > 0;
    if (any) {
        low = s.minimum;
        high = s.maximum;
    }
    // The switch points stay in view, so that the reading is seen against them.
    for (const TrendSwitchPoint& point : scene.switchPoints) {
        // A NaN or infinite limit would spread into the ends of the axis and from there into the
        // rows yOf() computes.
        if (point.quantity != quantity || !std::isfinite(point.value))
            continue;
        low = any ? std::min(low, point.value) : point.value;
        high = any ? std::max(high, point.value) : point.value;
        any = true;
    }
    const double fullScale = conductivity ? std::max(1, scene.range.fullScale) : 100.0;
    if (!any) {
        low = 0;
        high = fullScale;
    } else {
        // A little room above and below, so that no line runs on the frame;
        // never below zero for readings that cannot be negative.
        const double room = (high - low) * 0.04;
        low = low >= 0 ? std::max(0.0, low - room) : low - room;
        high += room;
    }
    return niceValueAxis(low, high, conductivity ? fullScale / 100.0 : 1.0, maxTicks);
}

} // namespace

QPoint TrendFrame::legendOrigin(int index, int width, const QFontMetrics& fm) const
{
    if (index == 0)
        return QPoint(TrendPadding, TrendPadding + fm.ascent());
    // Beside the first line at the right, or on a line of its own.
    const int x = legendLines == 1 ? width - TrendPadding - legendWidths[1] : TrendPadding;
    return QPoint(x, TrendPadding + (legendLines - 1) * fm.height() + fm.ascent());
}

QRect TrendFrame::legendBox(int index, int width, const QFontMetrics& fm) const
{
    const QPoint origin = legendOrigin(index, width, fm);
    const int side = fm.height();
    const QRect box(
        QPoint(origin.x() - side, origin.y() - fm.ascent() - TrendPadding),
        QPoint(origin.x() + legendWidths[index] + side, origin.y() + fm.descent() + TrendPadding));
    return box & QRect(0, 0, width, plot.top());
}

int legendLineCount(const std::array<int, 2>& widths, int width)
{
    // Four paddings are the two outer margins and a gap of at least two between the texts: widths
    // 300 and 250 need 574 pixels, and at 573 the second legend takes its own line.
    const int together = widths[0] + widths[1] + 4 * TrendPadding;
    return together <= width ? 1 : 2;
}

std::array<QString, 2> legendTexts(const std::array<SpanStatistics, 2>& statistics, const TrendScene& scene)
{
    return {legendText(TrendQuantity::Conductivity, statistics[0], scene),
            legendText(TrendQuantity::Temperature, statistics[1], scene)};
}

int TrendFrame::yOf(TrendQuantity quantity, double displayValue) const
{
    const ValueAxis& axis = axes[indexOf(quantity)];
    const double fraction = (displayValue - axis.minimum) / (axis.maximum - axis.minimum);
    // The minimum lies on the plot's last row and the maximum on its first. With rows 40 to 240 a
    // value halfway up the axis gives 240 - 0.5 * 200 = 140. The axis ends must differ, as their
    // distance is the divisor.
    const double y = plot.bottom() - fraction * (plot.height() - 1);
    // Far outside the plot stays far outside, within what a painter takes.
    return static_cast<int>(std::lround(std::clamp(y, -1.0e6, 1.0e6)));
}

TrendFrame trendFrame(QSize size, const TrendRing& ring, const TrendScene& scene, const QFontMetrics& fm)
{
    return trendFrame(
        size, scene, fm,
        [&ring](qint64 startMs, qint64 endMs) { return spanStatistics(ring, startMs, endMs); },
        [&fm](const QString& text) { return fm.horizontalAdvance(text); });
}

TrendFrame trendFrame(QSize size, const TrendScene& scene, const QFontMetrics& fm,
                      const std::function<std::array<SpanStatistics, 2>(qint64, qint64)>& statistics,
                      const std::function<int(const QString&)>& width)
{
    TrendFrame frame;
    frame.span.endMs = scene.endMs;
    frame.span.startMs = scene.endMs - std::max<qint64>(1, scene.spanMs);
    frame.span.maxGapMs = scene.maxGapMs;
    frame.toDisplay = {1.0 / std::max(1, scene.range.nanoFactor), 1.0};

    frame.statistics = statistics(frame.span.startMs, frame.span.endMs);
    // Scaled here, before the legend and the axes read them. The ring keeps its own units, so
    // whoever draws a sample has to apply toDisplay as well.
    for (std::size_t q = 0; q < frame.statistics.size(); ++q) {
        SpanStatistics& s = frame.statistics[q];
        s.minimum *= frame.toDisplay[q];
        s.maximum *= frame.toDisplay[q];
        s.mean *= frame.toDisplay[q];
    }

    const int line = fm.height();
    frame.legend = legendTexts(frame.statistics, scene);
    frame.legendWidths = {width(frame.legend[0]), width(frame.legend[1])};
    frame.legendLines = legendLineCount(frame.legendWidths, size.width());
    // The extra half line keeps the topmost tick label, which is centred on its row, clear of the
    // legend. With a 16-pixel font, one legend line and a height of 300, top is 36, bottom 274 and
    // maxTicks 238 / 32 = 7.
    const int top = TrendPadding + frame.legendLines * line + TrendPadding + line / 2;
    const int bottom = size.height() - TrendPadding - line - TrendLabelGap;
    const int maxTicks = std::max(2, (bottom - top) / (2 * line));
    for (TrendQuantity quantity : TrendQuantities)
        frame.axes[indexOf(quantity)] =
            axisFor(quantity, frame.statistics[indexOf(quantity)], scene, maxTicks);

    const int left = TrendPadding + widestTick(frame.axes[0], width) + TrendLabelGap;
    const int right = size.width() - TrendPadding - widestTick(frame.axes[1], width) - TrendLabelGap;
    // Both corners belong to the rectangle, hence right - 1. The maxima keep it at least one pixel
    // wide and high in a chart too small for its labels, so columns stays positive.
    frame.plot = QRect(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom)));
    frame.span.columns = frame.plot.width();
    const int labelWidth = width(QStringLiteral("00:00:00")) + 3 * TrendPadding;
    frame.ticks = timeTicks(frame.span.startMs, frame.span.endMs, scene.timeZone,
                            std::max(1, frame.plot.width() / labelWidth));
    return frame;
}

int nearestReading(const TrendRing& ring, qint64 timeMs, qint64 toleranceMs)
{
    const int after = ring.lowerBound(timeMs);
    int best = -1;
    qint64 bestDistance = toleranceMs + 1;
    // The nearest reading on either side, breaks skipped.
    for (int i = after; i < ring.size(); ++i) {
        if (ring.at(i).isBreak())
            continue;
        bestDistance = ring.at(i).timeMs - timeMs;
        best = bestDistance <= toleranceMs ? i : -1;
        break;
    }
    for (int i = after - 1; i >= 0; --i) {
        if (ring.at(i).isBreak())
            continue;
        const qint64 distance = timeMs - ring.at(i).timeMs;
        // A tie keeps the later reading: at time 1200 with tolerance 300, readings at 1000 and
        // 1400 are both 200 away and the one at 1400 is returned. At 1150 the earlier one wins
        // with 150 against 250.
        if (distance <= toleranceMs && (best < 0 || distance < bestDistance))
            best = i;
        break;
    }
    return best;
}

} // namespace graphics
