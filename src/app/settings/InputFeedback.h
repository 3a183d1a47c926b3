#pragma once
// What the window says when a field refuses a key: a short tool tip at the
// field and the system's beep.
#include <QString>

class QWidget;

namespace inputfeedback {

// How long the tool tip of a refused key stays, in milliseconds.
constexpr int ToolTipMs = 3000;

// Shows `text` as a tool tip just below `field` and beeps.
void showRefused(QWidget* field, const QString& text);

// The delay edits take whole seconds from 0 to `bound`.
QString delayText(int bound);

// Why a decimal field with the given bounds and unit refused the input that
// would have left `candidate`: above the maximum, below the minimum, or not a
// number of the field's form.
QString numberText(const QString& candidate, double minimum, double maximum, const QString& unit);
// The same for a switch point, which the transmitter stores in whole units.
QString switchPointText(const QString& candidate, double minimum, double maximum, const QString& unit);

// A switch point entered with a fraction takes the whole value the transmitter
// stores; says so, from the entered to the stored value.
QString wholeSwitchPointText(double entered, double stored, const QString& unit);

} // namespace inputfeedback
