#pragma once
// The rules that keep the settings consistent while they are edited: what a
// measuring range allows, what pulse mode forces, the scale and unit texts, and
// the clamping of each output's two switch points.
#include "RangeTable.h"
#include "Settings.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>

namespace config {

enum class CaptionColour { Default, Red, Blue };

struct CellButtonView {
    bool enabled = true;
    CaptionColour colour = CaptionColour::Default;
    bool operator==(const CellButtonView&) const = default;
};

// Which group of an output's controls is shown. Only a function of 0 or 1
// changes it; any other value leaves it as it was.
enum class OutputControls { SwitchPoints, Pulses };

struct OutputView {
    OutputControls controls = OutputControls::SwitchPoints;
    QString scaleText; // shown in pulse mode
    QString unitText;  // beside both switch points
    bool operator==(const OutputView&) const = default;
};

class EditingRules : public QObject {
    Q_OBJECT
public:
    explicit EditingRules(Settings& settings, QObject* parent = nullptr);

    // Writes one line to the diagnostic log.
    void setLogSink(std::function<void(const QString&)> sink) { m_log = std::move(sink); }

    // The one way to choose a measuring range: sets the list's index and derives
    // the range values from it, as every writer of the range must.
    void selectRange(int index);

    void updateRange();
    void updateDaten();
    // The scale and unit texts of both outputs, without the clamping or a log
    // line (a pulse-frequency button changed).
    void updateScaleTexts();
    void applyLowerPointRule(int output);
    void applyUpperPointRule(int output);

    const RangeValues& range() const { return m_range; }
    int rangeFullScale() const { return m_range.fullScale; }
    const QString& rangeUnit() const { return m_range.unit; }
    int rangeNanoFactor() const { return m_range.nanoFactor; }
    double switchPointStep() const { return m_range.switchPointStep; }

    const CellButtonView& cellButton(int button) const
    {
        return m_cells.at(static_cast<std::size_t>(button));
    }
    const OutputView& outputView(int output) const { return m_outputs.at(static_cast<std::size_t>(output)); }

    // The scale texts; translatable.
    static QString temperatureScaleText(bool oneKiloHertz);
    static QString conductivityScaleText(const QString& rangeText, bool oneKiloHertz);

signals:
    // The cell-constant buttons, scale or unit texts or the shown controls changed.
    void viewChanged();

private:
    void applyFunction(int output);
    void writeScaleTexts(int output);
    void clampSwitchPoints(int output);
    void setOutputView(int output, const OutputView& view);
    void log(const QString& line);

    Settings& m_settings;
    std::function<void(const QString&)> m_log;
    RangeValues m_range;
    std::array<CellButtonView, 3> m_cells;
    std::array<OutputView, 2> m_outputs;
};

} // namespace config
