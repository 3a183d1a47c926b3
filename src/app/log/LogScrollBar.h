#pragma once
// A scroll bar repaints at every change of its range or value, and tells the
// scroll area, which then lays out and repaints both bars; many styles draw
// them with gradients, which costs more than painting the new lines. While the
// log grows at the bottom the handle stays where it is on screen, so this bar
// takes its new state in one quiet step and repaints only when it looks
// different. The area hears of a change only when the bar may have to appear or
// go, and the view follows its own position, so it needs no other signal.
#include <QScrollBar>

class LogScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    // Range 0..maximum, page step and value at once.
    void setState(int maximum, int page, int value);

protected:
    void sliderChange(SliderChange change) override;

private:
    void repaintIfChanged(SliderChange change);

    QRect m_handle;
    int m_ends = -1; // whether the value is at the minimum (1), the maximum (2)
    bool m_deferred = false;
};
