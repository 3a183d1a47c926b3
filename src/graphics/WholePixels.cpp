/*
 * Checks a painter's engine, blending and transform, and gives its whole-number scale, or 0 as
 * soon as one condition fails.
 */
#include "WholePixels.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace graphics {

namespace {

bool wholeNumber(qreal value)
{
    return value == std::floor(value);
}

} // namespace

int wholePixelScale(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return 0;
    const QTransform m = painter.deviceTransform();
    // Rotation, shear, mirroring and unequal axes fail here; a scale of 1.5 gives 0, a scale of 2
    // moved by 10 pixels gives 2.
    if (m.type() > QTransform::TxScale || m.m11() != m.m22() || !wholeNumber(m.m11()) || m.m11() < 1 ||
        m.m11() > 4 || !wholeNumber(m.dx()) || !wholeNumber(m.dy()))
        return 0;
    return static_cast<int>(m.m11());
}

} // namespace graphics
