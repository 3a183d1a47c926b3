#pragma once
// The integer geometry of a range panel: margins, axis height, scale length and
// where a value falls on a scale.
#include <QSize>

namespace graphics {

// W div 69, kept within 18..24.
int marginForWidth(int width);

// round(v × f) with halves to the even neighbour, kept within what a painter
// can take (a value far off the panel stays far off the panel).
int scaleOffset(double value, double pixelsPerUnit);

// round(factor × margin), halves to even: 1.5 × 19 gives 28.
int scaledMargin(double factor, int margin);

struct PanelGeometry {
    int width = 0;
    int height = 0;
    int m = 0;  // margin left and right of the scale
    int k = 0;  // band height, H div 11
    int c = 0;  // H div 2, top of the ticks
    int y0 = 0; // axis height, c + k
    int L = 0;  // scale length, W − 2m

    static PanelGeometry forSize(QSize size);

    int scaleEnd() const { return width - m; }
    // Pixels per unit of a scale whose top is `fullScale`; 0 for an empty scale.
    double pixelsPer(double fullScale) const { return fullScale > 0 ? L / fullScale : 0.0; }
};

} // namespace graphics
