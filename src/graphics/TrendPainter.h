#pragma once
// The trend chart on any QPainter: compensated conductivity on the left axis and
// temperature on the right one, each in its output's colour, over a clock-time
// axis, with the switch points as dashed lines, the statistics of the span and
// the reading under the mouse pointer.
#include "TrendLayout.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

class QFontMetrics;
class QPainter;

namespace graphics {

// The whole chart, cleared white first. Texts use the painter's font.
void drawTrend(QPainter& painter, QSize size, const TrendRing& ring, const TrendScene& scene);

// The parts of drawTrend(), for a chart that keeps its picture and draws the
// reading under the pointer over it. `frame` comes from trendFrame() and
// `traces` from reduceTraces() for the same size, ring, scene and font. With an
// `area`, only the pixels within it are drawn, as the whole picture has them.
void drawTrendPicture(QPainter& painter, QSize size, const TrendScene& scene, const TrendFrame& frame,
                      const TrendTraces& traces, const QRegion& area = QRegion());
// drawTrendPicture() in two layers: what only the scales, the switch points and
// the size decide (the grid, the frame, the switch points and the axis labels),
// cleared white first; and over it what the readings decide (the traces within
// the plot, the legend above it). The two layers touch no pixel in common
// except where the readings' layer is meant to cover the other.
void drawTrendBackground(QPainter& painter, QSize size, const TrendScene& scene, const TrendFrame& frame);
void drawTrendReadings(QPainter& painter, QSize size, const TrendScene& scene, const TrendFrame& frame,
                       const TrendTraces& traces, const QRegion& area = QRegion());
void drawTrendCursor(QPainter& painter, const TrendFrame& frame, const TrendRing& ring,
                     const TrendScene& scene);
// The entry the pointer marks (scene.cursorMs), -1 for none.
int cursorReading(const TrendFrame& frame, const TrendRing& ring, const TrendScene& scene);
// Every pixel drawTrendCursor() may touch.
QRect trendCursorArea(const TrendFrame& frame, const TrendRing& ring, const TrendScene& scene,
                      const QFontMetrics& fm);
QImage renderTrend(QSize size, qreal devicePixelRatio, const TrendRing& ring, const TrendScene& scene,
                   const QFont& font);

} // namespace graphics
