#pragma once
// What the range panels show, as plain values: the output settings, the
// measuring range and the live readings. Built from the settings model by the
// window; the drawing knows neither widgets nor the model.
#include <QColor>
#include <QString>
#include <array>

namespace graphics {

// The two drawn scales: conductivity from 0 to the range's full scale, and
// temperature from 0 to 100 °C.
enum class Panel { Conductivity, Temperature };

// The output colours, shared by the panels and the swatches on the output pages.
inline constexpr QRgb Output1Rgb = 0xFF009EE0; // RGB 0, 158, 224
inline constexpr QRgb Output2Rgb = 0xFFE2001A; // RGB 226, 0, 26
inline constexpr QRgb LabelRgb = 0xFFFFFF00;   // labels on a window or ramp; live needles
inline constexpr QRgb OverRangeRgb = 0xFFFF0000;

QColor outputColour(int output); // output 0 or 1

struct OutputSettings {
    int function = -1; // 0 switch points, 1 pulses; anything else draws nothing
    int source = 0;    // 0 conductivity; anything else temperature
    bool inverted = false;
    double lower = 0; // switch points, in the unit of the source's scale
    double upper = 0;

    bool operator==(const OutputSettings&) const = default;
};

struct ScaleRange {
    int fullScale = 0;  // top of the conductivity scale, in `unit`
    QString unit;       // "mS", "µS" or "nS"
    int nanoFactor = 1; // nanosiemens per `unit`

    bool operator==(const ScaleRange&) const = default;
};

struct RangeScene {
    std::array<OutputSettings, 2> outputs;
    ScaleRange range;
    QString windowLabel;           // "Optokoppler"; the output number follows after a blank
    QString pulseLabel;            // "Frequenz auf Optokoppler"; the output number follows directly
    QColor background = Qt::white; // the panel's own colour, behind scale texts and inverted labels

    bool operator==(const RangeScene&) const = default;
};

struct LiveValues {
    double temperature = 0;    // °C
    double conductivityNs = 0; // compensated conductivity, nS

    bool operator==(const LiveValues&) const = default;
};

// The needles as drawn: the readings and the range they were measured against.
struct LiveMarks {
    LiveValues values;
    ScaleRange range;

    bool operator==(const LiveMarks&) const = default;
};

} // namespace graphics
