#pragma once
// What the trend shows besides the readings, as plain values: the span and its
// end, the conductivity unit, the switch points, the texts in the current
// language and where the mouse pointer is. Built by the window; the drawing
// knows neither widgets nor the settings model.
#include "RangeScene.h"
#include "TrendRing.h"

#include <QString>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace graphics {

struct TrendTexts {
    QString conductivity; // "Leitwert kompensiert"; the unit follows in brackets
    QString temperature;  // "Temperatur"
    QString minimum;      // "Min"
    QString maximum;      // "Max"
    QString mean;         // "Mittel"
    QString noReadings;   // shown over an empty span

    bool operator==(const TrendTexts&) const = default;
};

// A switch point of an output in switch-point mode, on the axis of its source.
struct TrendSwitchPoint {
    int output = 0; // 0 or 1: its colour
    TrendQuantity quantity = TrendQuantity::Conductivity;
    double value = 0; // in the unit of the quantity's axis
    QString label;    // "Optokoppler 1"

    bool operator==(const TrendSwitchPoint&) const = default;
};

struct TrendScene {
    qint64 endMs = 0;       // the right edge of the time axis
    qint64 spanMs = 600000; // the visible span, ending at endMs
    qint64 maxGapMs = 2500; // readings further apart are not joined
    ScaleRange range;       // unit and nanosiemens per unit of the conductivity axis
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    std::vector<TrendSwitchPoint> switchPoints;
    TrendTexts texts;
    std::optional<qint64> cursorMs; // the time under the mouse pointer

    bool operator==(const TrendScene&) const = default;
};

// Decimals of the conductivity in the legend and under the pointer, by the
// range's unit: 3 for mS, 1 for µS, 0 for nS.
int conductivityDecimals(const ScaleRange& range);
inline constexpr int TemperatureDecimals = 1;

} // namespace graphics
