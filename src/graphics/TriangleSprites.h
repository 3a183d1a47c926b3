#pragma once
// Small filled and outlined triangles, as the needles are, drawn once into a
// picture of their own and copied from there at every later use: filling and
// outlining a polygon costs many times what copying its few pixels does.
#include "DrawList.h"

class QPainter;

namespace graphics {

// Draws the triangle as `painter.drawPolygon()` would with the painter's pen and
// the triangle's fill, from a kept picture. Without antialiasing a polygon moved by whole
// device pixels covers the same pixels, so this is done only where the copy is
// exact: a raster painter that maps whole logical pixels to whole device
// pixels. Returns false, drawing nothing, everywhere else.
bool drawTriangleSprite(QPainter& painter, const TriangleItem& triangle);

} // namespace graphics
