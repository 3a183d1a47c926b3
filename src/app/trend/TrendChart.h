#pragma once
// The trend chart as a widget: draws the readings of the ring with the scene it
// is given, and shows the reading under the mouse pointer. The picture is kept
// and only what a new reading or scene changes in it is drawn and repainted;
// the reading under the pointer is drawn over it, so that moving the pointer
// repaints only where its readout was and where it goes.
#include "graphics/TrendCanvas.h"

#include <QImage>
#include <QWidget>
#include <optional>

class TrendChart : public QWidget {
    Q_OBJECT
public:
    explicit TrendChart(QWidget* parent = nullptr);

    void setRing(const graphics::TrendRing* ring);
    // Everything but the pointer, which the chart follows itself. The same scene
    // over the same readings leaves the chart as it is.
    void setScene(const graphics::TrendScene& scene);
    const graphics::TrendScene& scene() const { return m_scene; }
    // The time under the mouse pointer, when it is over the plot.
    std::optional<qint64> pointerTime() const;

    // The chart as it shows, at its size and the screen's pixel ratio, without
    // the reading under the pointer.
    QImage picture() const;

    // How often the chart has been painted; benchmarks count with it.
    qint64 paintCount() const { return m_paints; }

    QSize sizeHint() const override { return {900, 420}; }
    QSize minimumSizeHint() const override { return {420, 220}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const graphics::TrendRing& ring() const;
    graphics::TrendCanvas::Surface surface() const;
    graphics::TrendFrame currentFrame() const;
    void invalidate();
    // Takes the scene and the ring as they are now and schedules the repaint of what changes.
    void prepare();
    graphics::TrendScene sceneWithCursor() const;
    void pointerMoved();
    qint64 readingNumber(int index) const;

    const graphics::TrendRing* m_ring = nullptr;
    graphics::TrendScene m_scene;
    // Where the pointer is: while the chart moves on, it shows what comes under it.
    std::optional<QPoint> m_pointer;

    graphics::TrendCanvas m_canvas; // without the reading under the pointer
    QRect m_cursorArea;             // where the readout is drawn now
    qint64 m_cursorReading = -1;    // the entry number the readout shows, -1 for none
    qint64 m_paints = 0;
};
