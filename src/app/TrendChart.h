#pragma once
// The trend chart as a widget: draws the readings of the ring with the scene it
// is given, and shows the reading under the mouse pointer.
#include "graphics/TrendPainter.h"

#include <QImage>
#include <QWidget>
#include <optional>

class TrendChart : public QWidget {
    Q_OBJECT
public:
    explicit TrendChart(QWidget* parent = nullptr);

    void setRing(const graphics::TrendRing* ring);
    // Everything but the pointer, which the chart follows itself.
    void setScene(const graphics::TrendScene& scene);
    const graphics::TrendScene& scene() const { return m_scene; }
    // The time under the mouse pointer, when it is over the plot.
    std::optional<qint64> pointerTime() const;

    // The chart as it shows, at its size and the screen's pixel ratio, without
    // the reading under the pointer.
    QImage picture() const;

    QSize sizeHint() const override { return {900, 420}; }
    QSize minimumSizeHint() const override { return {420, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const graphics::TrendRing& ring() const;

    const graphics::TrendRing* m_ring = nullptr;
    graphics::TrendScene m_scene;
    // Where the pointer is: while the chart moves on, it shows what comes under it.
    std::optional<QPoint> m_pointer;
};
