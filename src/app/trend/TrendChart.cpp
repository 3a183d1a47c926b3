#include "TrendChart.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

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
    invalidate();
}

void TrendChart::setScene(const graphics::TrendScene& scene)
{
    if (m_current && scene == m_scene && ringState() == m_drawnRing)
        return;
    m_scene = scene;
    invalidate();
}

void TrendChart::invalidate()
{
    m_current = false;
    update();
}

const graphics::TrendRing& TrendChart::ring() const
{
    return m_ring ? *m_ring : emptyRing();
}

TrendChart::RingState TrendChart::ringState() const
{
    return RingState{ring().firstNumber() + ring().size(), ring().resets()};
}

graphics::TrendFrame TrendChart::currentFrame() const
{
    if (m_current && m_picture.deviceIndependentSize().toSize() == size())
        return m_frame;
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
    graphics::TrendScene scene = m_scene;
    scene.cursorMs.reset();
    return graphics::renderTrend(size(), devicePixelRatioF(), ring(), scene, font());
}

void TrendChart::bringUpToDate()
{
    const qreal ratio = devicePixelRatioF();
    if (m_current && m_picture.deviceIndependentSize().toSize() == size() &&
        m_picture.devicePixelRatio() == ratio && m_drawnRing == ringState())
        return;
    const QSize pixels = size() * ratio;
    if (m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio) {
        m_picture = QImage(pixels, QImage::Format_RGB32);
        m_picture.setDevicePixelRatio(ratio);
        // Texts measured as on the widget itself.
        m_picture.setDotsPerMeterX(qRound(logicalDpiX() * 100 / 2.54));
        m_picture.setDotsPerMeterY(qRound(logicalDpiY() * 100 / 2.54));
    }
    m_drawnRing = ringState();
    m_current = true;
    if (m_picture.isNull())
        return;
    QPainter painter(&m_picture);
    painter.setFont(font());
    m_frame =
        graphics::trendFrame(size(), m_scene, painter.fontMetrics(), [this](qint64 startMs, qint64 endMs) {
            return m_statistics.update(ring(), startMs, endMs);
        });
    graphics::drawTrendPicture(painter, size(), ring(), m_scene, m_frame, m_traces);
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
    bringUpToDate();
    QPainter painter(this);
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        painter.drawImage(QPoint(0, 0), m_picture);
    }
    painter.setClipping(false);
    painter.setFont(font());
    const graphics::TrendScene scene = sceneWithCursor();
    graphics::drawTrendCursor(painter, m_frame, ring(), scene);
    m_cursorReading = readingNumber(graphics::cursorReading(m_frame, ring(), scene));
    m_cursorArea = graphics::trendCursorArea(m_frame, ring(), scene, painter.fontMetrics());
}

qint64 TrendChart::readingNumber(int index) const
{
    return index < 0 ? -1 : ring().firstNumber() + index;
}

void TrendChart::pointerMoved()
{
    if (!m_current) {
        update();
        return;
    }
    // Only a readout that changes is painted, and only where it was and where it goes.
    const graphics::TrendScene scene = sceneWithCursor();
    const qint64 reading = readingNumber(graphics::cursorReading(m_frame, ring(), scene));
    if (reading == m_cursorReading)
        return;
    update(m_cursorArea);
    update(graphics::trendCursorArea(m_frame, ring(), scene, fontMetrics()));
}

void TrendChart::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    pointerMoved();
    QWidget::mouseMoveEvent(event);
}

void TrendChart::leaveEvent(QEvent* event)
{
    m_pointer.reset();
    pointerMoved();
    QWidget::leaveEvent(event);
}
