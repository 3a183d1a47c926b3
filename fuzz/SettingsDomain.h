#pragma once
// Whether settings hold only what their controls could show.
#include "config/Settings.h"

#include <QString>

namespace fuzzing {

// Every setting of the kind its table says, lists within their items, numbers
// finite, within their bounds and on the edit's one decimal, at most one button
// of a radio group checked. Empty when so, else what is wrong.
QString outsideDomain(const config::Settings& settings);

// Delay texts that a transmitter's byte produced: whole numbers from 0 to 255.
QString delaysNotBytes(const config::Settings& settings);

} // namespace fuzzing
