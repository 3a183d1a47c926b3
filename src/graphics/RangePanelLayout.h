#pragma once
// What each range panel shows, as shapes: the scale with its texts, the output
// windows, inverted bands and pulse ramps, and the live needles with their texts.
#include "DrawList.h"
#include "PanelGeometry.h"
#include "RangeScene.h"

#include <QFontMetrics>

namespace graphics {

// The axis with its two ticks and the scale texts of one panel.
DrawList scaleItems(Panel panel, const PanelGeometry& g, const RangeScene& scene, const QFontMetrics& fm);

// One output (0 or 1), if it belongs on this panel and has a function.
DrawList outputItems(int output, Panel panel, const PanelGeometry& g, const RangeScene& scene,
                     const QFontMetrics& fm);

// The complete picture of a panel without needles: scale, output 1, output 2.
DrawList rangePanelItems(Panel panel, const PanelGeometry& g, const RangeScene& scene,
                         const QFontMetrics& fm);

// The needle of a panel with its texts, drawn over the picture.
DrawList liveNeedleItems(Panel panel, const PanelGeometry& g, const LiveMarks& marks, const QFontMetrics& fm);

// Where the conductivity needle stands, from the scale start, and where its text
// is centred: both stop short of the panel's right edge, the text further.
struct ConductivityNeedle {
    int x = 0;
    int textX = 0;
    bool overRange = false;
};
ConductivityNeedle conductivityNeedle(const PanelGeometry& g, const LiveMarks& marks);

} // namespace graphics
