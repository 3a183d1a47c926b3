/*
 * Paints a finished TrendFrame in layers: background with grid, frame, switch points and axis
 * labels, then the traces and the legend, then the cursor on top. drawTrend() runs the whole chain
 * from ring to pixels, while the layers can also be drawn one by one with the same frame. An empty
 * area means the whole chart; otherwise it serves both as the clip and to skip trace columns and
 * legend lines that cannot reach it. The layer functions save and restore the painter, whereas the
 * helpers leave their pen behind. Texts are measured with the painter's font, which has to be the
 * one the frame was made with.
 */
#include "TrendPainter.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QRegion>
#include <QVector>
#include <algorithm>
#include <optional>
#include <span>
#include <utility>

namespace graphics {

namespace {

constexpr int Padding = TrendPadding;
constexpr int LabelGap = TrendLabelGap;
const QColor GridColour(226, 226, 226);
const QColor FrameColour(128, 128, 128);
const QColor CursorColour(96, 96, 96);

} // namespace

namespace {

// Value lines follow the conductivity ticks alone; the temperature ticks get labels on the right
// but no lines of their own.
void drawGrid(QPainter& painter, const TrendFrame& frame, const std::vector<TimeTick>& ticks)
{
    painter.setPen(QPen(GridColour, 1));
    for (double tick : frame.axes[0].ticks()) {
        const int y = frame.yOf(TrendQuantity::Conductivity, tick);
        painter.drawLine(frame.plot.left(), y, frame.plot.right(), y);
    }
    for (const TimeTick& tick : ticks) {
        const int x = frame.xOf(tick.timeMs);
        painter.drawLine(x, frame.plot.top(), x, frame.plot.bottom());
    }
}

void drawSwitchPoints(QPainter& painter, const TrendFrame& frame, const TrendScene& scene)
{
    const QFontMetrics fm = painter.fontMetrics();
    std::vector<QRect> placed; // labels of lines close together stand side by side
    for (const TrendSwitchPoint& point : scene.switchPoints) {
        const QColor colour = outputColour(point.output);
        const int y = frame.yOf(point.quantity, point.value);
        painter.setPen(QPen(colour, 1, Qt::DashLine));
        painter.drawLine(frame.plot.left(), y, frame.plot.right(), y);
        // Above the line, or below it where the plot ends above.
        const int top = y - fm.height() < frame.plot.top() ? y + 1 : y - fm.height() - 1;
        QRect label(0, top, fm.horizontalAdvance(point.label), fm.height());
        label.moveRight(frame.plot.right() - LabelGap);
        // Moving clear of one label can land on another, so the search starts over until a pass
        // finds no overlap. It ends because each move goes further left. With the plot ending at
        // 500, a label 60 wide covers 437 to 496, and a second one on the same row moves to end at
        // 437 - 12 = 425.
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect& other : placed)
                if (label.intersects(other)) {
                    label.moveRight(other.left() - 3 * LabelGap);
                    moved = true;
                }
        }
        placed.push_back(label);
        painter.setPen(colour);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, point.label);
    }
}

// The columns of a trace that can reach the pixels from `left` to `right`:
// a 2-pixel line reaches one pixel beside its column, and the line that joins
// a column to the one before can cross from far off.
std::pair<std::size_t, std::size_t>
columnsReaching(const TrendFrame& frame, const std::vector<TraceColumn>& trace, int left, int right)
{
    const auto xBefore = [&frame](const TraceColumn& column, int x) {
        return frame.plot.left() + column.column < x;
    };
    // The binary search needs the trace in ascending column order. For an area of the single pixel
    // column 100 it finds the columns from 97 up to, but not including, 104.
    const auto first = std::lower_bound(trace.begin(), trace.end(), left - 3, xBefore);
    const auto end = std::lower_bound(first, trace.end(), right + 4, xBefore);
    const std::size_t from = static_cast<std::size_t>(first - trace.begin());
    const std::size_t to = static_cast<std::size_t>(end - trace.begin());
    // One more column on either side brings in the ends of a joining line that crosses the area.
    // This matters most where the search found no column at all: the neighbours left and right of
    // the gap are then still drawn.
    return {from > 0 ? from - 1 : 0, std::min(trace.size(), to + 1)};
}

void drawTrace(QPainter& painter, const TrendFrame& frame, TrendQuantity quantity,
               std::span<const TraceColumn> trace)
{
    const double factor = frame.toDisplay[indexOf(quantity)];
    // Separate segments rather than one polyline: a wide polyline is stroked
    // with joins, which costs ten times as much for thousands of points.
    QVector<QLine> lines;
    QVector<QPoint> lonePoints;
    lines.reserve(static_cast<qsizetype>(2 * trace.size()));
    QPoint previous;
    bool open = false;          // a reading before this column may be joined
    bool previousAlone = false; // the previous column is not joined to anything yet
    // Each column gives an upright line from its first to its second value, and a joining line
    // from the previous column's second value to its first. A column with equal values and no join
    // on either side has no line, so it is kept back until the next column shows whether it must
    // become a point.
    for (const TraceColumn& column : trace) {
        const int x = frame.plot.left() + column.column;
        const QPoint first(x, frame.yOf(quantity, column.first * factor));
        const QPoint second(x, frame.yOf(quantity, column.second * factor));
        // A part of a trace may begin with a column that joins one not passed in. Without the test
        // of open, its line would start at the default point (0, 0).
        const bool joined = open && column.joinsPrevious;
        if (joined)
            lines << QLine(previous, first);
        else if (previousAlone)
            lonePoints << previous;
        if (second != first)
            lines << QLine(first, second);
        previousAlone = !joined && second == first;
        previous = second;
        open = true;
    }
    // No later column can join the last one, so its point is settled here.
    if (previousAlone)
        lonePoints << previous;
    painter.setPen(QPen(traceColour(quantity), 2));
    painter.drawLines(lines);
    painter.drawPoints(lonePoints.data(), static_cast<int>(lonePoints.size()));
}

// The whole trace, or the parts of it that reach into `area`.
void drawTrace(QPainter& painter, const TrendFrame& frame, TrendQuantity quantity,
               const std::vector<TraceColumn>& trace, const QRegion& area)
{
    if (area.isEmpty()) {
        drawTrace(painter, frame, quantity, std::span<const TraceColumn>(trace));
        return;
    }
    // The traces are drawn within the plot only.
    for (const QRect& rect : area& frame.plot) {
        // The columns may draw beyond this rectangle; the clip set in drawTrendReadings() cuts
        // that off.
        const auto [from, to] = columnsReaching(frame, trace, rect.left(), rect.right());
        drawTrace(painter, frame, quantity, std::span<const TraceColumn>(trace.data() + from, to - from));
    }
}

void drawAxisLabels(QPainter& painter, const TrendFrame& frame, const std::vector<TimeTick>& ticks)
{
    const QFontMetrics fm = painter.fontMetrics();
    // Lowers the baseline so that the text is centred on its tick's row: with ascent 13 and
    // descent 3 it lies 5 pixels below the tick, and the text reaches 8 pixels up and down.
    const int half = (fm.ascent() - fm.descent()) / 2;
    for (TrendQuantity quantity : TrendQuantities) {
        const ValueAxis& axis = frame.axes[indexOf(quantity)];
        painter.setPen(traceColour(quantity));
        for (double tick : axis.ticks()) {
            const QString text = tickText(tick, axis);
            const int y = frame.yOf(quantity, tick) + half;
            const int x = quantity == TrendQuantity::Conductivity
                              ? frame.plot.left() - LabelGap - fm.horizontalAdvance(text)
                              : frame.plot.right() + LabelGap + 1;
            painter.drawText(QPoint(x, y), text);
        }
    }
    painter.setPen(Qt::black);
    const int baseline = frame.plot.bottom() + LabelGap + fm.ascent();
    for (const TimeTick& tick : ticks) {
        const int width = fm.horizontalAdvance(tick.label);
        painter.drawText(QPoint(frame.xOf(tick.timeMs) - width / 2, baseline), tick.label);
    }
}

// Only the lines that reach into `area` (all when it is empty): a line wholly
// outside would be clipped away, after being shaped for nothing.
void drawLegend(QPainter& painter, QSize size, const TrendFrame& frame, const QRegion& area)
{
    const QFontMetrics fm = painter.fontMetrics();
    for (int line = 0; line < 2; ++line) {
        if (!area.isEmpty() && !area.intersects(frame.legendBox(line, size.width(), fm)))
            continue;
        painter.setPen(traceColour(line == 0 ? TrendQuantity::Conductivity : TrendQuantity::Temperature));
        painter.drawText(frame.legendOrigin(line, size.width(), fm), frame.legend[line]);
    }
}

// The reading under the pointer: where it is and what it says.
struct Cursor {
    int x = 0;
    std::array<QPoint, 2> dots; // by TrendQuantity
    struct Part {
        QString text;
        QColor colour;
    };
    std::vector<Part> parts;
    QRect box;
};

// Shared by drawTrendCursor() and trendCursorArea(), so that what is drawn and what is reported as
// touched come from the same positions.
std::optional<Cursor> cursorOf(const TrendFrame& frame, const TrendRing& ring, const TrendScene& scene,
                               const QFontMetrics& fm)
{
    const int index = cursorReading(frame, ring, scene);
    if (index < 0)
        return std::nullopt;
    const TrendSample& sample = ring.at(index);
    Cursor cursor;
    cursor.x = frame.xOf(sample.timeMs);
    cursor.parts.push_back(
        {QDateTime::fromMSecsSinceEpoch(sample.timeMs, scene.timeZone).toString(QStringLiteral("HH:mm:ss")),
         Qt::black});
    for (TrendQuantity quantity : TrendQuantities) {
        const double value = sample.value(quantity) * frame.toDisplay[indexOf(quantity)];
        cursor.dots[indexOf(quantity)] = QPoint(cursor.x, frame.yOf(quantity, value));
        cursor.parts.push_back({valueText(quantity, value, scene), traceColour(quantity)});
    }
    const int gap = fm.horizontalAdvance(QStringLiteral("   "));
    // The loop adds a gap after each part, one more than lies between them, so one is taken off
    // first. Parts of 50, 70 and 60 with a gap of 12 give 12 + 180 + 24 = 216.
    int width = 2 * Padding - gap;
    for (const Cursor::Part& part : cursor.parts)
        width += fm.horizontalAdvance(part.text) + gap;
    QRect box(cursor.x + 8, frame.plot.top() + 4, width, fm.height() + 4);
    // A box that would pass the right edge goes to the pointer's left. With a plot from 50 to 650,
    // a cursor at 600 and a width of 216, it moves from 608..823 to 377..592. The left edge has
    // the last word, so in a narrow plot the box may still run out at the right, where
    // cursorClip() cuts it.
    if (box.right() > frame.plot.right())
        box.moveRight(cursor.x - 8);
    box.moveLeft(std::max(box.left(), frame.plot.left()));
    cursor.box = box;
    return cursor;
}

QRect cursorClip(const TrendFrame& frame)
{
    return frame.plot.adjusted(-4, -4, 4, 4);
}

} // namespace

int cursorReading(const TrendFrame& frame, const TrendRing& ring, const TrendScene& scene)
{
    if (!scene.cursorMs)
        return -1;
    // Time covered by one column. An hour over 600 columns gives 6000 ms, so with maxGapMs at
    // 10000 the pointer catches readings up to max(5000, 24000) = 24000 ms away.
    const qint64 columnMs = (frame.span.endMs - frame.span.startMs) / std::max(1, frame.span.columns);
    const int index = nearestReading(ring, *scene.cursorMs, std::max(scene.maxGapMs / 2, 4 * columnMs));
    if (index < 0)
        return -1;
    const TrendSample& sample = ring.at(index);
    // The ring may hold readings outside the span, and the nearest one can be such a reading; it
    // has no place in the plot.
    if (sample.timeMs < frame.span.startMs || sample.timeMs > frame.span.endMs)
        return -1;
    return index;
}

void drawTrendCursor(QPainter& painter, const TrendFrame& frame, const TrendRing& ring,
                     const TrendScene& scene)
{
    const QFontMetrics fm = painter.fontMetrics();
    const std::optional<Cursor> cursor = cursorOf(frame, ring, scene, fm);
    if (!cursor)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRect(cursorClip(frame), Qt::IntersectClip);
    painter.setPen(QPen(CursorColour, 1, Qt::DotLine));
    painter.drawLine(cursor->x, frame.plot.top(), cursor->x, frame.plot.bottom());
    for (TrendQuantity quantity : TrendQuantities) {
        painter.setPen(QPen(traceColour(quantity), 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(cursor->dots[indexOf(quantity)], 4, 4);
    }
    // Has to be the gap cursorOf() used for the box's width, or the texts would not fit the box.
    const int gap = fm.horizontalAdvance(QStringLiteral("   "));
    painter.setPen(FrameColour);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRect(cursor->box);
    int textX = cursor->box.left() + Padding;
    for (const Cursor::Part& part : cursor->parts) {
        painter.setPen(part.colour);
        painter.drawText(QPoint(textX, cursor->box.top() + 2 + fm.ascent()), part.text);
        textX += fm.horizontalAdvance(part.text) + gap;
    }
    painter.restore();
}

QRect trendCursorArea(const TrendFrame& frame, const TrendRing& ring, const TrendScene& scene,
                      const QFontMetrics& fm)
{
    const std::optional<Cursor> cursor = cursorOf(frame, ring, scene, fm);
    if (!cursor)
        return {};
    // The dotted line, the dots with their 2-pixel outline, the box with its frame.
    QRect area(cursor->x - 1, frame.plot.top() - 1, 3, frame.plot.height() + 2);
    // Six pixels to each side of the centre: radius 4, one for the outer half of the outline and
    // one to spare. Larger dots in drawTrendCursor() need a larger square here.
    for (const QPoint& dot : cursor->dots)
        area |= QRect(dot - QPoint(6, 6), QSize(13, 13));
    area |= cursor->box.adjusted(-2, -2, 2, 2);
    return area & cursorClip(frame);
}

void drawTrendBackground(QPainter& painter, QSize size, const TrendScene& scene, const TrendFrame& frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    drawGrid(painter, frame, frame.ticks);
    // The frame goes under the lines, so that a reading or a switch point at an
    // end of its axis stays visible.
    painter.setPen(FrameColour);
    painter.setBrush(Qt::NoBrush);
    // Without antialiasing a one-pixel outline falls one pixel beyond the rectangle at the right
    // and bottom; the adjustment puts it on the plot's own last column and row.
    painter.drawRect(frame.plot.adjusted(0, 0, -1, -1));
    // The inner save limits the plot clip to the switch points; the axis labels that follow lie
    // outside it.
    painter.save();
    painter.setClipRect(frame.plot, Qt::IntersectClip);
    drawSwitchPoints(painter, frame, scene);
    painter.restore();
    // Outside the plot, where no trace reaches.
    drawAxisLabels(painter, frame, frame.ticks);
    painter.restore();
}

void drawTrendReadings(QPainter& painter, QSize size, const TrendScene& scene, const TrendFrame& frame,
                       const TrendTraces& traces, const QRegion& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // An empty region as clip would hide everything, while here it stands for the whole chart.
    if (!area.isEmpty())
        painter.setClipRegion(area, Qt::IntersectClip);
    painter.save();
    painter.setClipRect(frame.plot, Qt::IntersectClip);
    // Conductivity last: it is the reading the outputs usually switch on.
    drawTrace(painter, frame, TrendQuantity::Temperature, traces[indexOf(TrendQuantity::Temperature)], area);
    drawTrace(painter, frame, TrendQuantity::Conductivity, traces[indexOf(TrendQuantity::Conductivity)],
              area);
    painter.restore();
    drawLegend(painter, size, frame, area);
    if (frame.statistics[0].count == 0) {
        painter.setPen(CursorColour);
        painter.drawText(frame.plot, Qt::AlignCenter, scene.texts.noReadings);
    }
    painter.restore();
}

void drawTrendPicture(QPainter& painter, QSize size, const TrendScene& scene, const TrendFrame& frame,
                      const TrendTraces& traces, const QRegion& area)
{
    // The background fills the full size with white, so it must be clipped to the area or it would
    // wipe the rest of a kept picture. drawTrendReadings() sets the same clip itself.
    painter.save();
    if (!area.isEmpty())
        painter.setClipRegion(area, Qt::IntersectClip);
    drawTrendBackground(painter, size, scene, frame);
    painter.restore();
    drawTrendReadings(painter, size, scene, frame, traces, area);
}

void drawTrend(QPainter& painter, QSize size, const TrendRing& ring, const TrendScene& scene)
{
    const TrendFrame frame = trendFrame(size, ring, scene, painter.fontMetrics());
    drawTrendPicture(painter, size, scene, frame, reduceTraces(ring, frame.span));
    drawTrendCursor(painter, frame, ring, scene);
}

QImage renderTrend(QSize size, qreal devicePixelRatio, const TrendRing& ring, const TrendScene& scene,
                   const QFont& font)
{
    // The image is allocated in device pixels, while drawing stays in logical ones once the ratio
    // is set: 400 x 300 at 1.5 makes 600 x 450. Its pixels start undefined and are first set by
    // the white fill of drawTrendBackground().
    QImage image(size * devicePixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    // Must come before drawTrend(), which lays out the frame from the painter's font metrics.
    painter.setFont(font);
    drawTrend(painter, size, ring, scene);
    return image;
}

} // namespace graphics
