/*
 * Turns a time and a stored configuration into one set of simulated readings. Sine waves of
 * different periods plus seeded noise give a temperature and a fraction of the range's full scale;
 * conductivities, resistance and pulse frequencies follow from these two. The random generator is
 * the only state, and at() draws from it twice per call, so equal readings need the same seed and
 * the same sequence of calls.
 */
#include "sim/SimReadings.h"

#include "config/RangeTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace sim {

namespace {

// Natural water compensates by roughly this much per kelvin.
constexpr double NaturalCoefficient = 0.0191;

double wave(double seconds, double periodSeconds)
{
    return std::sin(2 * std::numbers::pi * seconds / periodSeconds);
}

template <typename T> T clampTo(double value)
{
    // Clamping comes before rounding and the cast, because converting a double the type cannot
    // hold has no defined result: 70000.0 as quint16 gives 65535, and -3.0 gives 0.
    const double top = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::llround(std::clamp(value, 0.0, top)));
}

} // namespace

RangeInfo rangeInfo(int rangeIndex)
{
    // A negative index gives row 0, one past the end the last row.
    const config::RangeRow& row = config::rangeRow(std::clamp(rangeIndex, 0, config::LastRangeIndex));
    return {double(row.fullScale) * row.nanoFactor, double(row.nanoFactor)};
}

int cellConstantFactor(quint8 generalFlags)
{
    return config::cellConstantFactorOf(
        protocol::cellButtonOf(generalFlags).value_or(config::SettingId::RB_ZK_1));
}

double SimReadings::noise(double amplitude)
{
    // Mapped by hand: the standard distributions differ between libraries, and
    // the same seed must give the same readings everywhere.
    return amplitude * (2.0 * (double(m_random()) / double(std::mt19937::max())) - 1.0);
}

Readings SimReadings::at(qint64 nowMs, const protocol::ConfigFields& config)
{
    const double t = double(nowMs) / 1000.0;
    const RangeInfo range = rangeInfo(config.rangeIndex);
    const int factor = cellConstantFactor(config.generalFlags);
    Readings r;

    // The amplitudes keep the temperature within 25 ± 4.35 °C and the fraction below within 0.295
    // to 0.805, so the compensated value stays inside the range.
    const double temperature = 25.0 + 3.5 * wave(t, 600) + 0.8 * wave(t, 97) + noise(0.05);
    const double fraction = 0.55 + 0.2 * wave(t, 420) + 0.05 * wave(t, 53) + noise(0.005);
    const double compensated = fraction * range.fullScaleNs;

    const double reference = (config.generalFlags & protocol::gflag::Reference25) ? 25.0 : 20.0;
    // The linear coefficient is stored in tenths of a percent per kelvin: 30 means 0.030.
    const double coefficient = (config.generalFlags & protocol::gflag::LinearCompensation)
                                   ? config.tkLin10 / 1000.0
                                   : NaturalCoefficient;
    // Without the limit, 0.805 of full scale at 29 °C, reference 20 °C and 0.03 per kelvin would
    // give 1.02 of full scale.
    const double uncompensated =
        std::min(compensated * (1.0 + coefficient * (temperature - reference)), range.fullScaleNs);

    r.tempTenths = clampTo<quint16>(temperature * 10.0);
    r.compensatedNs = clampTo<quint32>(compensated);
    r.uncompensatedNs = clampTo<quint32>(uncompensated);
    r.ohmTenths = clampTo<quint32>(10.0 / factor / (uncompensated * 1e-9));

    // A Pt1000 at the converter, sixteen-fold oversampled.
    r.tempAdDigitsX16 = clampTo<quint16>(16.0 * 1000.0 * (1.0 + 0.00385 * temperature));
    // Four neighbouring ranges share a shunt number: indices 0 to 3 give 0, index 5 gives 1.
    r.shunt = static_cast<quint8>(std::min<int>(config.rangeIndex, config::LastRangeIndex) / 4);

    for (int i = 0; i < 2; ++i) {
        const protocol::ConfigFields::Output& out = config.out[i];
        if (!(out.flags & protocol::oflag::Pulses))
            continue;
        // The switch points are in device units: tenths of a µS times the cell
        // factor, and for temperature the same conversion applied to °C.
        const double value = (out.flags & protocol::oflag::SourceTemperature)
                                 ? temperature * 10.0 * range.nanoFactor / 1000.0 * factor
                                 : compensated / 100.0 * factor;
        const double span = double(out.upper) - double(out.lower);
        // Switch points that are equal or reversed give 0 instead of a division by zero. With 0
        // and 1000, a value of 250 gives a share of 0.25, thus 25 Hz of 100 Hz, stored as 250.
        const double share = span > 0 ? std::clamp((value - out.lower) / span, 0.0, 1.0) : 0.0;
        const double topHz = (out.flags & protocol::oflag::Pulse1kHz) ? 1000.0 : 100.0;
        r.freq10[i] = clampTo<quint16>(share * topHz * 10.0);
    }
    return r;
}

} // namespace sim
