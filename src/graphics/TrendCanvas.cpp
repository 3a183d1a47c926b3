#include "TrendCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace graphics {

namespace {

// A 2-pixel line reaches a pixel beyond its column, and a frame line one more.
constexpr int Reach = 2;

// The entries of each trace that a reading can change while the span keeps its
// columns: those up to the first column after `head`, and those from the last
// column before `last` on. The columns between stay as they are.
struct TraceEnds {
    std::vector<TraceColumn> head;
    std::vector<TraceColumn> tail;
    bool operator==(const TraceEnds&) const = default;
};
using TracesEnds = std::array<TraceEnds, 2>;

TracesEnds endsOf(const TrendTraces& traces, int head, int last)
{
    TracesEnds ends;
    for (std::size_t q = 0; q < traces.size(); ++q) {
        const std::vector<TraceColumn>& trace = traces[q];
        const auto headEnd = std::find_if(trace.begin(), trace.end(),
                                          [head](const TraceColumn& c) { return c.column > head; });
        ends[q].head.assign(trace.begin(), headEnd == trace.end() ? headEnd : headEnd + 1);
        const auto tailStart = std::find_if(trace.rbegin(), trace.rend(),
                                            [last](const TraceColumn& c) { return c.column < last; });
        ends[q].tail.assign(tailStart == trace.rend() ? tailStart.base() : (tailStart + 1).base(),
                            trace.end());
    }
    return ends;
}

// The pixel columns whose picture a change of the traces' first columns (up
// to `head`) and of their last column can touch: the columns themselves and,
// as far as the lines that join them to their neighbours reach, the columns
// of those neighbours. Each end holds the neighbour it reaches to, if any.
std::pair<int, int> changedColumns(const TracesEnds& before, const TracesEnds& after, int head, int last)
{
    int headEnd = head;
    int tailStart = last;
    for (const TracesEnds* ends : {&before, &after})
        for (const TraceEnds& trace : *ends) {
            const bool keptAfterHead = !trace.head.empty() && trace.head.back().column > head;
            headEnd = std::max(headEnd, keptAfterHead ? trace.head.back().column : last);
            const bool keptBeforeTail = !trace.tail.empty() && trace.tail.front().column < last;
            tailStart = std::min(tailStart, keptBeforeTail ? trace.tail.front().column : 0);
        }
    return {headEnd, tailStart};
}

// Where the legend's lines differ: a line from the word its text first
// differs in, as far as its glyphs may reach; a line that moved, whole.
template <typename Width>
QRegion changedLegend(const TrendFrame& before, const TrendFrame& after, int chartWidth,
                      const QFontMetrics& fm, const Width& width)
{
    QRegion changed;
    for (int line = 0; line < 2; ++line) {
        const QString& was = before.legend[line];
        const QString& now = after.legend[line];
        const QPoint from = before.legendOrigin(line, chartWidth, fm);
        const QPoint to = after.legendOrigin(line, chartWidth, fm);
        if (was == now && from == to)
            continue;
        QRect box = before.legendBox(line, chartWidth, fm) | after.legendBox(line, chartWidth, fm);
        if (from == to) {
            qsizetype same = 0;
            while (same < was.size() && same < now.size() && was.at(same) == now.at(same))
                ++same;
            // Measured up to the word boundary, where the widths are remembered.
            const qsizetype kept = same > 0 ? now.lastIndexOf(QLatin1Char(' '), same - 1) + 1 : 0;
            if (kept > 0)
                box.setLeft(std::max(box.left(), to.x() + width(now.left(kept)) - fm.height()));
        }
        changed |= box;
    }
    return changed;
}

TrendScene withoutPointer(TrendScene scene)
{
    scene.cursorMs.reset();
    return scene;
}

TrendScene withoutTime(TrendScene scene)
{
    scene.endMs = 0;
    return scene;
}

} // namespace

bool TrendCanvas::keepsScales(const TrendFrame& next, const TrendScene& scene) const
{
    return withoutTime(scene) == withoutTime(m_scene) && next.plot == m_frame.plot &&
           next.axes == m_frame.axes && next.ticks == m_frame.ticks && next.toDisplay == m_frame.toDisplay &&
           (next.statistics[0].count == 0) == (m_frame.statistics[0].count == 0) &&
           next.span.sameColumns(m_frame.span);
}

bool TrendCanvas::isPreparedFor(const Surface& surface, const TrendRing& ring, const TrendScene& scene) const
{
    return isPreparedFor(surface) && stateOf(ring) == m_ring && withoutPointer(scene) == m_scene;
}

QRegion TrendCanvas::prepare(const Surface& surface, const TrendRing& ring, const TrendScene& pointed)
{
    const TrendScene scene = withoutPointer(pointed);
    bool whole = !m_prepared || surface != m_surface;
    if (whole) {
        const QSize pixels = surface.size * surface.pixelRatio;
        for (QImage* image : {&m_picture, &m_background}) {
            if (image->size() != pixels)
                *image = QImage(pixels, QImage::Format_RGB32);
            image->setDevicePixelRatio(surface.pixelRatio);
            // Texts measured as on the widget itself.
            image->setDotsPerMeterX(qRound(surface.dpiX * 100 / 2.54));
            image->setDotsPerMeterY(qRound(surface.dpiY * 100 / 2.54));
        }
        m_surface = surface;
    }
    const RingState ringState = stateOf(ring);
    // Entries may have come and gone since, but not the ring's whole content.
    const bool sameRing = m_prepared && ringState.ring == m_ring.ring && ringState.resets == m_ring.resets;
    whole = whole || !sameRing;

    const QFontMetrics fm(surface.font, &m_picture);
    if (whole)
        m_widths.clear(); // another font, or texts measured for another device
    const auto width = [this, &fm](const QString& text) {
        // The tick labels stay the same from one reading to the next; the
        // legend's figures change, so what is remembered is kept small.
        if (const auto known = m_widths.constFind(text); known != m_widths.cend())
            return *known;
        if (m_widths.size() >= WidthsKept)
            m_widths.clear();
        return *m_widths.insert(text, fm.horizontalAdvance(text));
    };
    TrendFrame next = trendFrame(
        surface.size, scene, fm,
        [this, &ring](qint64 startMs, qint64 endMs) { return m_statistics.update(ring, startMs, endMs); },
        width);
    whole = whole || !keepsScales(next, scene);

    QRegion changed;
    if (whole) {
        // The traces follow the span as long as they come from the same ring:
        // moved on by a column, the picture is drawn anew, but only the columns
        // at its ends are gathered again.
        if (sameRing)
            updateTraces(ring, m_frame.span, next.span, m_traces);
        else
            reduceTraces(ring, next.span, m_traces);
        changed = QRect(QPoint(0, 0), surface.size);
        m_pendingWhole = true;
    } else {
        // The span keeps its columns: only the traces' ends can change.
        const int last = next.span.columns - 1;
        const TracesEnds before = endsOf(m_traces, regatheredHead(ring, next.span), last);
        const int head = updateTraces(ring, m_frame.span, next.span, m_traces);
        const QRect& plot = next.plot;
        if (head < 0) {
            changed = QRect(QPoint(0, 0), surface.size);
            m_pendingWhole = true;
        } else if (const TracesEnds after = endsOf(m_traces, head, last);
                   after != before || next.statistics != m_frame.statistics) {
            const auto [headEnd, tailStart] = changedColumns(before, after, head, last);
            // At a pixel ratio such as 1.5 an edge inside the legend's text
            // would fall between device pixels: there the whole band, whose
            // edges lie clear of the text, is drawn anew.
            const bool wholePixels = surface.pixelRatio == std::round(surface.pixelRatio);
            changed = wholePixels ? changedLegend(m_frame, next, surface.size.width(), fm, width)
                                  : QRegion(0, 0, surface.size.width(), plot.top());
            // The first columns, where readings leave the span, are as they
            // were drawn when they hold what they held. The last one, where
            // the reading came, is drawn anew with every reading: the chart
            // is painted once per reading.
            bool headChanged = false;
            for (std::size_t q = 0; q < before.size(); ++q)
                headChanged = headChanged || before[q].head != after[q].head;
            if (headChanged)
                changed |= QRect(QPoint(plot.left() - Reach, plot.top() - Reach),
                                 QPoint(plot.left() + headEnd + Reach, plot.bottom() + Reach));
            changed |= QRect(QPoint(plot.left() + tailStart - Reach, plot.top() - Reach),
                             QPoint(plot.right() + Reach, plot.bottom() + Reach));
        }
    }
    m_frame = std::move(next);
    m_scene = scene;
    m_ring = ringState;
    m_prepared = true;
    m_pending |= changed;
    return changed;
}

void TrendCanvas::paint()
{
    if (m_pending.isEmpty() || m_picture.isNull())
        return;
    if (m_pendingWhole) {
        QPainter background(&m_background);
        background.setFont(m_surface.font);
        drawTrendBackground(background, m_surface.size, m_scene, m_frame);
    }
    const QRegion area = m_pendingWhole ? QRegion() : m_pending;
    QPainter painter(&m_picture);
    painter.setFont(m_surface.font);
    // The background is taken as it is kept; the readings are drawn over it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (area.isEmpty()) {
        painter.drawImage(QPoint(0, 0), m_background);
    } else {
        const qreal ratio = m_surface.pixelRatio;
        for (const QRect& rect : area) {
            const QRectF pixels(rect.topLeft() * ratio, rect.size() * ratio);
            painter.drawImage(QRectF(rect), m_background, pixels);
        }
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawTrendReadings(painter, m_surface.size, m_scene, m_frame, m_traces, area);
    m_pending = QRegion();
    m_pendingWhole = false;
}

} // namespace graphics
