#include "RangePanelPainter.h"

#include "PanelGeometry.h"
#include "RangePanelLayout.h"

#include <QPainter>
#include <cmath>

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

QImage renderRangePanel(QSize size, qreal devicePixelRatio, Panel panel, const RangeScene& scene,
                        const std::optional<LiveMarks>& marks, const QFont& font)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(QSize(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setFont(font);
    drawRangePanel(painter, size, panel, scene, marks);
    return image;
}

} // namespace graphics
