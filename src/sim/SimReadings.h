#pragma once
// What the virtual transmitter "measures": slow, smooth drifts with a little
// noise, derived from the stored configuration so that the values always fit the
// selected range. Deterministic for a given seed and sequence of times.
#include "protocol/ConfigFrame.h"

#include <QtGlobal>

#include <random>

namespace sim {

struct RangeInfo {
    double fullScaleNs; // top of the range in nanosiemens
    double nanoFactor;  // nanosiemens per unit of the range's own unit
};

// The program's range table; indices outside it fall back to its last row.
RangeInfo rangeInfo(int rangeIndex);

// The factor the device units carry for the cell constant of the general flags;
// both cell bits set means nothing valid, and the transmitter behaves like the
// plain cell then.
int cellConstantFactor(quint8 generalFlags);

// Already in the units and widths of the measurement reply.
struct Readings {
    quint16 tempTenths = 0;
    quint32 compensatedNs = 0;
    quint32 uncompensatedNs = 0;
    quint32 ohmTenths = 0;
    quint16 tempAdDigitsX16 = 0;
    quint8 shunt = 0;
    quint16 freq10[2] = {0, 0}; // tenths of a hertz on the two outputs in pulse mode
};

class SimReadings {
public:
    explicit SimReadings(quint32 seed = 1) : m_random(seed) {}

    Readings at(qint64 nowMs, const protocol::ConfigFields& config);

private:
    double noise(double amplitude); // uniform in [-amplitude, amplitude]

    std::mt19937 m_random;
};

} // namespace sim
