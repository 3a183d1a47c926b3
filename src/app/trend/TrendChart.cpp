/*
 * Shows the trend from a kept picture and draws the readout under the pointer over it. A new scene
 * goes to the canvas, which answers with the region to repaint; paintEvent() then copies the
 * picture and adds the readout. What paintEvent() notes about the readout is what pointerMoved()
 * later compares with, so the two must work out reading and area in the same way. A canvas that
 * does not fit the current size, pixel ratio or font is prepared again in the next paint.
 */
#include "TrendChart.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Stands in while no ring is set, so that the drawing code can take a reference without a null
// check.
const graphics::TrendRing& emptyRing()
{
    static const graphics::TrendRing ring(1);
    return ring;
}

} // namespace

TrendChart::TrendChart(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a mouse button is held down.
    setMouseTracking(true);
    // Qt does not clear the background before a paint, so the picture has to cover every pixel of
    // the region.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TrendChart::setRing(const graphics::TrendRing* ring)
{
    // Only the pointer is kept: the ring must outlive the chart or be taken away with a null
    // pointer.
    m_ring = ring;
    invalidate();
}

void TrendChart::setScene(const graphics::TrendScene& scene)
{
    if (m_canvas.isPreparedFor(surface(), ring(), scene))
        return;
    m_scene = scene;
    prepare();
}

void TrendChart::invalidate()
{
    m_canvas.invalidate();
    update();
}

graphics::TrendCanvas::Surface TrendChart::surface() const
{
    return {size(), devicePixelRatioF(), font(), logicalDpiX(), logicalDpiY()};
}

void TrendChart::prepare()
{
    update(m_canvas.prepare(surface(), ring(), m_scene));
}

const graphics::TrendRing& TrendChart::ring() const
{
    return m_ring ? *m_ring : emptyRing();
}

graphics::TrendFrame TrendChart::currentFrame() const
{
    // Between a resize and its paint the canvas still holds the frame of the old size, so the
    // frame is worked out afresh.
    if (m_canvas.isPreparedFor(surface()))
        return m_canvas.frame();
    return graphics::trendFrame(size(), ring(), m_scene, fontMetrics());
}

std::optional<qint64> TrendChart::pointerTime() const
{
    if (!m_pointer)
        return std::nullopt;
    const graphics::TrendFrame frame = currentFrame();
    if (!frame.plot.contains(*m_pointer))
        return std::nullopt;
    return frame.timeAt(m_pointer->x());
}

graphics::TrendScene TrendChart::sceneWithCursor() const
{
    graphics::TrendScene scene = m_scene;
    scene.cursorMs = pointerTime();
    return scene;
}

QImage TrendChart::picture() const
{
    // Rendered anew instead of copied from the canvas, so it is right even before the first paint.
    graphics::TrendScene scene = m_scene;
    scene.cursorMs.reset();
    return graphics::renderTrend(size(), devicePixelRatioF(), ring(), scene, font());
}

bool TrendChart::event(QEvent* event)
{
    // The texts are measured in the chart's font.
    if (event->type() == QEvent::FontChange)
        invalidate();
    return QWidget::event(event);
}

void TrendChart::paintEvent(QPaintEvent* event)
{
    ++m_paints;
    // A new size, pixel ratio or font comes with a paint of the whole chart.
    if (!m_canvas.isPreparedFor(surface()))
        m_canvas.prepare(surface(), ring(), m_scene);
    m_canvas.paint();
    QPainter painter(this);
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        painter.drawImage(QPoint(0, 0), m_canvas.picture());
    }
    painter.setClipping(false);
    painter.setFont(font());
    const graphics::TrendScene scene = sceneWithCursor();
    const graphics::TrendFrame& frame = m_canvas.frame();
    graphics::drawTrendCursor(painter, frame, ring(), scene);
    // Noted at the paint, so both members describe what is on the screen.
    m_cursorReading = readingNumber(graphics::cursorReading(frame, ring(), scene));
    m_cursorArea = graphics::trendCursorArea(frame, ring(), scene, painter.fontMetrics());
}

// An index shifts when old entries leave the ring, a number does not: index 5 with a first number
// of 100 is entry 105, and so is index 4 with 101.
qint64 TrendChart::readingNumber(int index) const
{
    return index < 0 ? -1 : ring().firstNumber() + index;
}

void TrendChart::pointerMoved()
{
    // The old frame cannot place the readout; the full paint prepares the canvas and draws the
    // readout too.
    if (!m_canvas.isPreparedFor(surface())) {
        update();
        return;
    }
    // Only a readout that changes is painted, and only where it was and where it goes.
    const graphics::TrendScene scene = sceneWithCursor();
    const graphics::TrendFrame& frame = m_canvas.frame();
    const qint64 reading = readingNumber(graphics::cursorReading(frame, ring(), scene));
    if (reading == m_cursorReading)
        return;
    // m_cursorArea stays unchanged here, since the old readout is on the screen until the paint.
    update(m_cursorArea);
    update(graphics::trendCursorArea(frame, ring(), scene, fontMetrics()));
}

void TrendChart::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    pointerMoved();
    QWidget::mouseMoveEvent(event);
}

void TrendChart::leaveEvent(QEvent* event)
{
    // Without a pointer the scene has no cursor time, so pointerMoved() repaints the old readout
    // away.
    m_pointer.reset();
    pointerMoved();
    QWidget::leaveEvent(event);
}
