#pragma once
// Where a secondary window goes when it is opened: beside the main window, not
// at the screen's corner where a session without a window manager puts it.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace placement {

// Top-left corner for a window of frame size `size` beside the frame `anchor`,
// on a screen whose usable area is `available`: right of the anchor when it fits
// there, else left of it, else at the area's right edge. Its top is the
// anchor's top, and it stays inside the area as far as its size allows.
QPoint besideWindow(const QRect& anchor, const QSize& size, const QRect& available);

// Moves the top-level `window` beside `anchor` on the anchor's screen. A window
// not shown yet has no frame of its own; the anchor's frame stands in for it.
void placeBeside(QWidget& window, const QWidget& anchor);

} // namespace placement
