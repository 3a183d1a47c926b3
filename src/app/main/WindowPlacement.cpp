#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace placement {

QPoint besideWindow(const QRect& anchor, const QSize& size, const QRect& available)
{
    int x = 0;
    if (anchor.right() + size.width() <= available.right())
        x = anchor.right() + 1;
    else if (anchor.left() - size.width() >= available.left())
        x = anchor.left() - size.width();
    else
        x = available.right() + 1 - size.width();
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

QSize fittedSize(const QSize& wanted, const QSize& minimum, const QSize& frame, const QRect& available)
{
    const QSize room = (available.size() - frame).expandedTo(QSize(0, 0));
    return wanted.boundedTo(room).expandedTo(minimum);
}

QPoint overWindow(const QRect& anchor, const QSize& size, const QRect& available)
{
    const QPoint centred = anchor.center() - QPoint(size.width() / 2, size.height() / 2);
    const int x = std::max(std::min(centred.x(), available.right() + 1 - size.width()), available.left());
    const int y = std::max(std::min(centred.y(), available.bottom() + 1 - size.height()), available.top());
    return {x, y};
}

namespace {

// The frame the window manager adds; before the first show the anchor's stands in.
QSize frameExtra(const QWidget& window, const QWidget& anchor)
{
    const QSize own = window.frameGeometry().size() - window.size();
    if (!own.isEmpty())
        return own;
    const QSize anchors = anchor.frameGeometry().size() - anchor.size();
    if (!anchors.isEmpty())
        return anchors;
    // Neither is shown yet: a title bar and thin borders, as most window managers draw them.
    const int border = 4;
    return {2 * border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border};
}

void fitAndCentre(QWidget& window, const QWidget& anchor, const QRect& over)
{
    const QScreen* screen = anchor.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Sizes that children asked for since the last turn of the event loop
    // count too: a status bar filled just before would otherwise be left out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize frame = frameExtra(window, anchor);
    const QSize wanted = window.size().expandedTo(window.sizeHint());
    window.resize(
        fittedSize(wanted, window.minimumSizeHint().expandedTo(window.minimumSize()), frame, available));
    // The client area is placed, not the frame: before a window is first shown
    // the window manager takes the position as the client's, and the title bar
    // would end above the screen.
    const QPoint frameAt = overWindow(over, window.size() + frame, available);
    const int border = frame.width() / 2;
    window.setGeometry(QRect(frameAt + QPoint(border, frame.height() - border), window.size()));
}

} // namespace

void fitOver(QWidget& window, const QWidget& anchor)
{
    if (window.isVisible())
        return;
    fitAndCentre(window, anchor, anchor.frameGeometry());
}

void fitOnScreen(QWidget& window)
{
    if (const QScreen* screen = window.screen())
        fitAndCentre(window, window, screen->availableGeometry());
}

} // namespace placement
