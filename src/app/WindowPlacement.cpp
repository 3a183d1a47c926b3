/*
 * Finds a place for a secondary window beside an anchor window and moves it there.
 */
#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace placement {

QPoint besideWindow(const QRect& anchor, const QSize& size, const QRect& available)
{
    int x = 0;
    // right() is the last pixel inside: with an anchor ending at 999 and an area ending at 1919, a
    // window 920 wide just fits, from 1000 to 1919.
    if (anchor.right() + size.width() <= available.right())
        x = anchor.right() + 1;
    else if (anchor.left() - size.width() >= available.left())
        x = anchor.left() - size.width();
    else
        x = available.right() + 1 - size.width();
    // The left and top limits are applied last, so an oversized window keeps its top-left corner
    // in view.
    x = std::max(x, available.left());
    const int lowest = available.bottom() + 1 - size.height();
    const int y = std::max(std::min(anchor.top(), lowest), available.top());
    return {x, y};
}

void placeBeside(QWidget& window, const QWidget& anchor)
{
    const QScreen* screen = anchor.screen();
    if (!screen)
        return;
    QSize frame = window.frameGeometry().size();
    if (frame == window.size())
        frame += anchor.frameGeometry().size() - anchor.size();
    window.move(besideWindow(anchor.frameGeometry(), frame, screen->availableGeometry()));
}

} // namespace placement
