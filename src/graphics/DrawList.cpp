/*
 * Plays a list of shapes onto a QPainter. paintItems saves the painter's state, sets one pen for
 * the whole run and visits the items in list order, so a later item covers an earlier one. The
 * overloads of ItemPainter rely on that pen: each shape sets the brush it needs, and an overload
 * that changes the pen must put it back for the next item.
 */
#include "DrawList.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace graphics {

namespace {

// Unlike QRect::normalized(), keeps both given corners inside the rectangle.
QRect spanned(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

struct ItemPainter {
    QPainter& painter;

    void operator()(const LineItem& line) const
    {
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(line.from, line.to);
    }
    void operator()(const RectItem& rect) const
    {
        const QRect r = spanned(rect.corner1, rect.corner2);
        if (r.width() <= 1 || r.height() <= 1) {
            // A window of zero width is its outline alone.
            painter.drawLine(r.topLeft(), r.bottomRight());
            return;
        }
        painter.setBrush(rect.fill);
        // QRect counts both edges; a stroked rectangle adds one pixel to its size.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    void operator()(const TriangleItem& triangle) const
    {
        painter.setBrush(triangle.fill);
        painter.drawPolygon(triangle.corners.data(), static_cast<int>(triangle.corners.size()));
    }
    void operator()(const TextItem& text) const
    {
        painter.fillRect(text.box, text.boxColour);
        painter.setPen(text.colour);
        painter.drawText(text.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                         text.text);
        painter.setPen(QPen(Qt::black, 1));
    }
};

} // namespace

QRect TriangleItem::cornersBox() const
{
    // Given a braced list, std::minmax returns copies, so the bounds do not refer to temporaries
    // that are already gone.
    const auto [left, right] = std::minmax({corners[0].x(), corners[1].x(), corners[2].x()});
    const auto [top, bottom] = std::minmax({corners[0].y(), corners[1].y(), corners[2].y()});
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void paintItems(QPainter& painter, const DrawList& items)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    const ItemPainter paint{painter};
    for (const DrawItem& item : items)
        std::visit(paint, item);
    painter.restore();
}

} // namespace graphics
