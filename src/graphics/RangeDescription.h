#pragma once
// The range panels in words, for a screen reader: the scale, what each output
// does on it and the live reading of the needle.
#include "RangeScene.h"

#include <QString>
#include <optional>

namespace graphics {

QString rangePanelName(Panel panel);

// "Skala 0 bis 5000 µS. Optokoppler 1: Schaltpunkte 4000 und 5000 µS. Messwert: 4210 µS."
// Outputs whose source is the other panel's, or whose function draws nothing,
// are left out; without needles the reading is said to be missing.
QString describeRangePanel(Panel panel, const RangeScene& scene, const std::optional<LiveMarks>& marks);

} // namespace graphics
