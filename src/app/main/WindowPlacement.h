#pragma once
// Where a window goes when it is opened and how large it may be: on the screen
// of the main window, never larger than its usable area, beside or over the
// main window rather than at the corner where a session without a window
// manager puts it.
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

// The size a window that wants `wanted` may take when its frame adds `frame`
// and the usable area is `available`: no larger than the area, and never below
// `minimum`.
QSize fittedSize(const QSize& wanted, const QSize& minimum, const QSize& frame, const QRect& available);

// Top-left corner for a window of frame size `size` centred over the frame
// `anchor`, moved inside `available` as far as its size allows; an area too
// small for it keeps its top-left corner (and so its title bar) on the area.
QPoint overWindow(const QRect& anchor, const QSize& size, const QRect& available);

// Shrinks the top-level `window` to the usable area of the anchor's screen and
// centres it over `anchor`. Shown windows are left where the user put them.
void fitOver(QWidget& window, const QWidget& anchor);

// Shrinks `window` to the usable area of its screen and centres it there.
void fitOnScreen(QWidget& window);

} // namespace placement
