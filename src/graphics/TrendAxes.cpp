/*
 * Chooses round scales for the trend. A value axis gets a step of 1, 2 or 5 times a power of ten
 * and ends on multiples of it; a time axis gets the first clock step from a fixed list that fits
 * the span. The small 1e-9 tolerances keep rounding errors in a division from adding or losing a
 * whole step.
 */
#include "TrendAxes.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>

namespace graphics {

std::vector<double> ValueAxis::ticks() const
{
    std::vector<double> result;
    if (!(step > 0))
        return result;
    const double first = std::ceil(minimum / step - 1e-9);
    // Each tick is multiplied out from its whole number, so errors do not add up along the axis.
    for (double n = first; n * step <= maximum + step * 1e-9; n += 1)
        result.push_back(n * step);
    return result;
}

namespace {

// 1, 2 or 5 times a power of ten, at least `rough`.
double roundStep(double rough)
{
    // Needs `rough` above zero. For 30 the power is 10, and 10 and 20 are too small, so 50 is
    // returned.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough * (1 - 1e-9))
            return factor * power;
    return 10 * power;
}

int decimalsFor(double step)
{
    // A step of 0.05 gives 1.3, rounded up to 2 decimals; more than 6 are never used.
    return step >= 1 ? 0 : std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
}

} // namespace

ValueAxis niceValueAxis(double low, double high, double minimumSpan, int maxTicks)
{
    // Without usable limits the axis is laid around zero, as the widening below opens the empty
    // span.
    if (!std::isfinite(low) || !std::isfinite(high))
        low = high = 0;
    if (low > high)
        std::swap(low, high);
    minimumSpan = std::isfinite(minimumSpan) && minimumSpan > 0 ? minimumSpan : 1;
    if (high - low < minimumSpan) {
        const double middle = (low + high) / 2;
        low = middle - minimumSpan / 2;
        high = middle + minimumSpan / 2;
    }
    maxTicks = std::max(1, maxTicks);
    ValueAxis axis;
    axis.step = roundStep((high - low) / maxTicks);
    // Grow the step until the rounded ends need no more than maxTicks steps.
    for (;;) {
        // Rounding outwards can cost a step: 9 to 29 with maxTicks 4 starts at step 5, but 5 to 30
        // takes five steps. The factor 1.01 then lifts the step to 10, and 0 to 30 takes three.
        axis.minimum = std::floor(low / axis.step + 1e-9) * axis.step;
        axis.maximum = std::ceil(high / axis.step - 1e-9) * axis.step;
        if ((axis.maximum - axis.minimum) / axis.step <= maxTicks + 1e-9)
            break;
        axis.step = roundStep(axis.step * 1.01);
    }
    if (axis.maximum <= axis.minimum)
        axis.maximum = axis.minimum + axis.step;
    axis.decimals = decimalsFor(axis.step);
    return axis;
}

std::vector<TimeTick> timeTicks(qint64 startMs, qint64 endMs, const QTimeZone& zone, int maxTicks)
{
    static constexpr std::array<qint64, 18> steps{1,   2,   5,    10,   15,   30,    60,    120,   300,
                                                  600, 900, 1800, 3600, 7200, 10800, 14400, 21600, 43200};
    std::vector<TimeTick> ticks;
    if (endMs <= startMs || maxTicks < 1)
        return ticks;
    qint64 stepMs = steps.back() * 1000;
    for (qint64 seconds : steps) {
        // Ten minutes with maxTicks 5 pass over 60 s, which gives 10, and take 120 s, which gives
        // 5. If nothing fits, 12 hours remain.
        if ((endMs - startMs) / (seconds * 1000) <= maxTicks) {
            stepMs = seconds * 1000;
            break;
        }
    }
    // Steps are whole in local clock time, so "14:00" lies on a tick also where
    // the zone is not a whole number of hours from UTC.
    const qint64 offsetMs = QDateTime::fromMSecsSinceEpoch(startMs, zone).offsetFromUtc() * qint64(1000);
    const qint64 localStart = startMs + offsetMs;
    // Rounded down to a whole step, then moved up if that lies before the start: 14:03 with a
    // 15-minute step goes to 14:00, then 14:15.
    qint64 local = localStart / stepMs * stepMs;
    if (local < localStart)
        local += stepMs;
    const QString format = stepMs < 60000 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    for (; local - offsetMs <= endMs; local += stepMs) {
        const qint64 t = local - offsetMs;
        ticks.push_back(TimeTick{t, QDateTime::fromMSecsSinceEpoch(t, zone).toString(format)});
    }
    return ticks;
}

} // namespace graphics
