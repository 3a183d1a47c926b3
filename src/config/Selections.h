#pragma once
// The choices of the window (lists and groups of radio buttons) that have
// nothing selected. A list left empty by a file, or a pair of buttons both
// unchecked, stands for no value the transmitter knows: a frame built from it
// would carry a byte the window never showed (a range of 0xFF, a reference
// temperature nobody chose).
#include "Settings.h"

#include <QStringList>

namespace config {

// The names of the choices without a selection, in the order of the window's
// pages; empty when every choice has one.
QStringList choicesWithoutSelection(const Settings& settings);

} // namespace config
