#pragma once
// The trend chart on any QPainter: compensated conductivity on the left axis and
// temperature on the right one, each in its output's colour, over a clock-time
// axis, with the switch points as dashed lines, the statistics of the span and
// the reading under the mouse pointer.
#include "TrendLayout.h"

#include <QFont>
#include <QImage>
#include <QSize>

class QPainter;

namespace graphics {

// The whole chart, cleared white first. Texts use the painter's font.
void drawTrend(QPainter& painter, QSize size, const TrendRing& ring, const TrendScene& scene);
QImage renderTrend(QSize size, qreal devicePixelRatio, const TrendRing& ring, const TrendScene& scene,
                   const QFont& font);

} // namespace graphics
