#pragma once
// Whether a picture made once can be copied where a painter would draw: the
// painter blends plainly on a raster device and maps whole logical pixels onto
// whole device pixels.
class QPainter;

namespace graphics {

// The device pixels per logical pixel (1 to 4) of a raster painter that draws
// fully opaque, composing source over destination, with a transform that only
// scales by a whole number and moves by whole device pixels; 0 otherwise.
int wholePixelScale(const QPainter& painter);

} // namespace graphics
