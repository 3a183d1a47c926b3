/*
 * Derives a panel's pixel measures from its size and turns values into whole-pixel offsets along a
 * scale.
 */
#include "PanelGeometry.h"

#include "common/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace graphics {

namespace {

// Far beyond any panel, small enough that painter arithmetic cannot overflow.
constexpr qint64 OffsetLimit = 1 << 24;

} // namespace

int marginForWidth(int width)
{
    return std::clamp(width / 69, 18, 24);
}

int scaleOffset(double value, double pixelsPerUnit)
{
    const double product = value * pixelsPerUnit;
    if (std::isnan(product))
        return 0;
    // The clamp works on the 64-bit result, before the cast, so a huge value cannot overflow int.
    return static_cast<int>(std::clamp(numfmt::roundHalfEven(product), -OffsetLimit, OffsetLimit));
}

int scaledMargin(double factor, int margin)
{
    return scaleOffset(factor, margin);
}

PanelGeometry PanelGeometry::forSize(QSize size)
{
    // A size of 1380 × 220 gives m 20, k 20, c 110, y0 130 and L 1340.
    PanelGeometry g;
    g.width = size.width();
    g.height = size.height();
    g.m = marginForWidth(g.width);
    g.k = g.height / 11;
    g.c = g.height / 2;
    g.y0 = g.c + g.k;
    g.L = g.width - 2 * g.m;
    return g;
}

} // namespace graphics
