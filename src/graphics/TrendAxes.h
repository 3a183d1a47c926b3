#pragma once
// The scales of the trend: value axes that cover what is shown with round tick
// steps, and clock-time ticks on the time axis.
#include <QString>
#include <QTimeZone>
#include <vector>

namespace graphics {

struct ValueAxis {
    double minimum = 0;
    double maximum = 1;
    double step = 1;  // distance of two ticks; ticks lie on whole multiples of it
    int decimals = 0; // enough to tell two neighbouring ticks apart

    std::vector<double> ticks() const;
    bool operator==(const ValueAxis&) const = default;
};

// The smallest axis with round ends that holds `low` to `high` in at most about
// `maxTicks` steps. A span narrower than `minimumSpan` is widened around its middle,
// so that the noise of a steady reading does not fill the height.
ValueAxis niceValueAxis(double low, double high, double minimumSpan, int maxTicks);

struct TimeTick {
    qint64 timeMs = 0;
    QString label; // clock time in `zone`: "14:05" or, for steps under a minute, "14:05:30"
    bool operator==(const TimeTick&) const = default;
};

// Ticks on whole clock steps (1 s up to 12 h) between `startMs` and `endMs`, at
// most `maxTicks` of them.
std::vector<TimeTick> timeTicks(qint64 startMs, qint64 endMs, const QTimeZone& zone, int maxTicks);

} // namespace graphics
