#pragma once
// A panel's picture as a short list of shapes with their colours, so that the
// layout can be checked item by item and painted on any QPainter.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <variant>
#include <vector>

class QPainter;

namespace graphics {

struct LineItem {
    QPoint from;
    QPoint to;
};

// Filled and outlined; the corners may be given in any order. Both edges
// belong to the rectangle, so a window up to full scale ends on the tick.
struct RectItem {
    QPoint corner1;
    QPoint corner2;
    QColor fill;
};

struct TriangleItem {
    std::array<QPoint, 3> corners;
    QColor fill;

    // The smallest rectangle that holds all three corners.
    QRect cornersBox() const;
};

// A text on an opaque box of its own size; `box.topLeft()` is the text position.
struct TextItem {
    QRect box;
    QString text;
    QColor colour;
    QColor boxColour;
};

using DrawItem = std::variant<LineItem, RectItem, TriangleItem, TextItem>;
using DrawList = std::vector<DrawItem>;

// Lines and outlines are black, one pixel wide and not antialiased, so that
// the picture is exact to the pixel at a device pixel ratio of 1.
void paintItems(QPainter& painter, const DrawList& items);

} // namespace graphics
