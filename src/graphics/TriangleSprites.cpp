#include "TriangleSprites.h"

#include "WholePixels.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace graphics {

namespace {

// A sprite is drawn with room for the outline around its corners' box.
constexpr int Room = 2;
// Needles come in a few shapes and colours; more than this many sprites means
// something else is drawn, and the oldest go.
constexpr std::size_t SpritesKept = 16;

struct Sprite {
    std::array<QPoint, 3> corners; // relative to the box's top left corner
    QRgb fill = 0;
    QRgb pen = 0;
    qreal penWidth = 0;
    int scale = 1;
    QImage picture;
};

// The device pixels per logical pixel where the copy is exact, or 0.
int exactScale(const QPainter& painter)
{
    if (painter.testRenderHint(QPainter::Antialiasing))
        return 0;
    const QPen pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.isCosmetic())
        return 0;
    return wholePixelScale(painter);
}

QImage drawSprite(const std::array<QPoint, 3>& corners, QSize size, int scale, const QPen& pen,
                  const QColor& fill)
{
    QImage picture(size * scale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawPolygon(corners.data(), static_cast<int>(corners.size()));
    return picture;
}

} // namespace

bool drawTriangleSprite(QPainter& painter, const TriangleItem& triangle)
{
    const QColor& fill = triangle.fill;
    const int scale = exactScale(painter);
    if (scale == 0 || fill.alpha() != 255 || painter.pen().color().alpha() != 255)
        return false;
    const QRect box = triangle.cornersBox().adjusted(-Room, -Room, Room, Room);
    std::array<QPoint, 3> relative = triangle.corners;
    for (QPoint& corner : relative)
        corner -= box.topLeft();
    const QPen pen = painter.pen();

    thread_local std::vector<Sprite> sprites;
    auto found = std::find_if(sprites.begin(), sprites.end(), [&](const Sprite& s) {
        return s.corners == relative && s.fill == fill.rgba() && s.pen == pen.color().rgba() &&
               s.penWidth == pen.widthF() && s.scale == scale;
    });
    if (found == sprites.end()) {
        if (sprites.size() >= SpritesKept)
            sprites.erase(sprites.begin());
        sprites.push_back(Sprite{relative, fill.rgba(), pen.color().rgba(), pen.widthF(), scale,
                                 drawSprite(relative, box.size(), scale, pen, fill)});
        found = sprites.end() - 1;
    }
    painter.drawImage(box.topLeft(), found->picture);
    return true;
}

} // namespace graphics
