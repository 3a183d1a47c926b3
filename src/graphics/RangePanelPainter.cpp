/*
 * Turns laid-out items into pixels, in two ways. A complete panel is painted in one go, with the
 * needle last when marks are given. Or a picture is rendered without marks, the needles are laid
 * out for it, and they are then drawn on top. Both take the same geometry and needle items in
 * logical pixels, so size, font and picture have to agree between the calls.
 */
#include "RangePanelPainter.h"

#include "PanelGeometry.h"
#include "RangePanelLayout.h"

#include <QPainter>
#include <cmath>
#include <variant>

namespace graphics {

void drawRangePanel(QPainter& painter, QSize size, Panel panel, const RangeScene& scene,
                    const std::optional<LiveMarks>& marks)
{
    const PanelGeometry g = PanelGeometry::forSize(size);
    const QFontMetrics fm = painter.fontMetrics();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    paintItems(painter, rangePanelItems(panel, g, scene, fm));
    if (marks)
        paintItems(painter, liveNeedleItems(panel, g, *marks, fm));
}

void renderRangePanel(QImage& picture, QSize size, qreal devicePixelRatio, Panel panel,
                      const RangeScene& scene, const std::optional<LiveMarks>& marks, const QFont& font)
{
    // A ratio of zero or less counts as 1. Rounding up keeps a partly covered last device pixel:
    // 101 by 50 at 1.5 becomes 152 by 75.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    if (picture.size() != pixels || picture.devicePixelRatio() != ratio) {
        picture = QImage(pixels, QImage::Format_RGB32);
        picture.setDevicePixelRatio(ratio);
    }
    // An empty size gives a null image, on which no painter can work.
    if (picture.isNull())
        return;
    QPainter painter(&picture);
    // Must come before the drawing, since drawRangePanel() measures its texts with the painter's
    // font.
    painter.setFont(font);
    drawRangePanel(painter, size, panel, scene, marks);
}

QImage renderRangePanel(QSize size, qreal devicePixelRatio, Panel panel, const RangeScene& scene,
                        const std::optional<LiveMarks>& marks, const QFont& font)
{
    QImage picture;
    renderRangePanel(picture, size, devicePixelRatio, panel, scene, marks, font);
    return picture;
}

LiveNeedles layOutLiveNeedles(const QImage& picture, QSize size, Panel panel, const LiveMarks& marks,
                              const QFont& font)
{
    // Outlines reach a pixel past their corners, glyphs a little past their
    // boxes (italic, kerning), and a fractional pixel ratio rounds either way.
    constexpr int Room = 3;
    const QFontMetrics fm(font, &picture);
    // With a font 16 pixels high, a text gets 3 + 4 = 7 pixels on either side, but only 3 above
    // and below.
    const int overhang = Room + fm.height() / 4;
    LiveNeedles needles;
    needles.items = liveNeedleItems(panel, PanelGeometry::forSize(size), marks, fm);
    for (const DrawItem& item : needles.items) {
        if (const auto* triangle = std::get_if<TriangleItem>(&item)) {
            needles.area += triangle->cornersBox().adjusted(-Room, -Room, Room, Room);
        } else if (const auto* text = std::get_if<TextItem>(&item)) {
            needles.area += text->box.adjusted(-overhang, -Room, overhang, Room);
        }
    }
    return needles;
}

void drawLiveNeedles(QImage& picture, const LiveNeedles& needles, const QFont& font)
{
    if (picture.isNull())
        return;
    QPainter painter(&picture);
    painter.setFont(font);
    paintItems(painter, needles.items);
}

} // namespace graphics
