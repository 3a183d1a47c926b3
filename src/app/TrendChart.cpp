/*
 * Draws a ring of readings and marks the time under the mouse. The ring is not owned, so it must
 * outlive the chart or be replaced through setRing; the setters, like pointer moves, only schedule
 * a repaint.
 */
#include "TrendChart.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Stands in when no ring is set, so the drawing code needs no null case.
const graphics::TrendRing& emptyRing()
{
    static const graphics::TrendRing ring(1);
    return ring;
}

} // namespace

TrendChart::TrendChart(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TrendChart::setRing(const graphics::TrendRing* ring)
{
    m_ring = ring;
    update();
}

void TrendChart::setScene(const graphics::TrendScene& scene)
{
    m_scene = scene;
    update();
}

const graphics::TrendRing& TrendChart::ring() const
{
    return m_ring ? *m_ring : emptyRing();
}

std::optional<qint64> TrendChart::pointerTime() const
{
    if (!m_pointer)
        return std::nullopt;
    const graphics::TrendFrame frame = graphics::trendFrame(size(), ring(), m_scene, fontMetrics());
    if (!frame.plot.contains(*m_pointer))
        return std::nullopt;
    return frame.timeAt(m_pointer->x());
}

QImage TrendChart::picture() const
{
    graphics::TrendScene scene = m_scene;
    scene.cursorMs.reset();
    return graphics::renderTrend(size(), devicePixelRatioF(), ring(), scene, font());
}

void TrendChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    graphics::TrendScene scene = m_scene;
    // The time is worked out anew at each paint, because a resting pointer covers a later time
    // once the chart has moved on. Only the local copy of the scene receives it.
    scene.cursorMs = pointerTime();
    graphics::drawTrend(painter, size(), ring(), scene);
}

void TrendChart::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    update();
    QWidget::mouseMoveEvent(event);
}

void TrendChart::leaveEvent(QEvent* event)
{
    m_pointer.reset();
    update();
    QWidget::leaveEvent(event);
}
