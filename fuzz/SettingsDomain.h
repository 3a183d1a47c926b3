#pragma once
// Whether settings hold only what their controls could show.
#include "config/Settings.h"

#include <QByteArray>

#include <QString>

namespace fuzzing {

// Every setting of the kind its table says, lists within their items, numbers
// finite, within their bounds and on the edit's one decimal, at most one button
// of a radio group checked. Empty when so, else what is wrong.
QString outsideDomain(const config::Settings& settings);

// Whether a configuration write request (report number and 64 report bytes)
// holds only what the transmitter knows: the fixed header, a range of the
// list, only the known flag bits with at most one cell constant and no output
// function 2, compensation and trim within their edits' bounds, the range's
// own full scale, switch points from 0 to the range's top (or 100 °C), delays
// up to 250 s, the CRC over its bytes and nothing after it. Empty when so,
// else the first byte that is not.
QString frameOutsideDomain(const QByteArray& sendBuffer);

// Delay texts that a transmitter's byte produced: whole numbers from 0 to 255.
QString delaysNotBytes(const config::Settings& settings);

} // namespace fuzzing
