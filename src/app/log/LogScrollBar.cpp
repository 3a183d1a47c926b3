/*
 * Takes range, page step and value in one step and repaints only for a visible difference.
 * setState() blocks signals and sets m_deferred, so the sliderChange() calls its setters cause do
 * nothing; a single comparison follows.
 */
#include "LogScrollBar.h"

#include <QStyleOptionSlider>

void LogScrollBar::setState(int maximum, int page, int value)
{
    const bool wasScrollable = this->maximum() > minimum();
    m_deferred = true;
    {
        const QSignalBlocker quiet(this);
        if (this->maximum() != maximum || minimum() != 0)
            setRange(0, maximum);
        if (pageStep() != page)
            setPageStep(page);
        setValue(value);
    }
    m_deferred = false;
    repaintIfChanged(SliderValueChange);
    if (wasScrollable != (maximum > 0))
        emit rangeChanged(minimum(), this->maximum());
}

void LogScrollBar::sliderChange(SliderChange change)
{
    if (!m_deferred)
        repaintIfChanged(change);
}

void LogScrollBar::repaintIfChanged(SliderChange change)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    // An empty range gives 3. Moving from 99999 to 100000 of 100000 may leave the handle on the
    // same pixels, yet ends goes from 0 to 2 and forces the repaint.
    const int ends = (value() == minimum() ? 1 : 0) | (value() == maximum() ? 2 : 0);
    if (change != SliderOrientationChange && handle == m_handle && ends == m_ends)
        return;
    m_handle = handle;
    m_ends = ends;
    QScrollBar::sliderChange(change);
}
