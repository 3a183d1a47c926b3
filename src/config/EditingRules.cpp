/*
 * Turns the selected range, each output's function and source, and the frequency buttons into
 * corrected settings and into view state for the window. updateRange() derives m_range and the
 * cell button states from the range index, and the unit texts, pulse limits, clamping and gap
 * rules then read m_range, so a new range must be applied before them. Corrections are written
 * back to the shared Settings, while captions and visible controls are kept in m_cells and
 * m_outputs and announced by viewChanged().
 */
#include "EditingRules.h"

#include "common/NumberFormat.h"
#include "common/TemperatureScale.h"

#include <QCoreApplication>

#include <cmath>

namespace config {

namespace {

// The order must match the cells of a range row and of m_cells, since one index addresses all
// three.
constexpr std::array<SettingId, 3> cellButtons{SettingId::RB_ZK_1, SettingId::RB_ZK_01, SettingId::RB_ZK_001};

// The fixed distance by which a lower point is pulled below an upper point that
// was clamped under it.
constexpr double ClampDistance = 10;

} // namespace

// Starts from the default range so the range getters hold usable values before the first
// updateRange(). The settings are kept by reference and must outlive this object.
EditingRules::EditingRules(Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_range(rangeValuesFor(DefaultRangeIndex))
{
}

QString EditingRules::temperatureScaleText(bool oneKiloHertz)
{
    // The point in "1.000Hz" is the German thousands separator: one thousand hertz.
    const QString text =
        oneKiloHertz ? QCoreApplication::translate("EditingRules", "0 bis %1°C entsprechen 0 bis 1.000Hz")
                     : QCoreApplication::translate("EditingRules", "0 bis %1°C entsprechen 0 bis 100Hz");
    return text.arg(numfmt::formatInteger(temperature::FullScaleCelsius));
}

// An empty rangeText, as passed when no range is selected, leaves the sentence without its upper
// value.
QString EditingRules::conductivityScaleText(const QString& rangeText, bool oneKiloHertz)
{
    const QString tail = oneKiloHertz
                             ? QCoreApplication::translate("EditingRules", "  entsprechen 0 bis 1.000Hz")
                             : QCoreApplication::translate("EditingRules", "  entsprechen 0 bis 100Hz");
    return QCoreApplication::translate("EditingRules", "0 bis ") + rangeText + tail;
}

void EditingRules::updateRange()
{
    std::array<CellButtonView, 3> cells{};
    const int index = m_settings.index(SettingId::CB_Messbereich);
    if (isValidRangeIndex(index)) {
        const RangeRow& row = rangeRow(index);
        m_range = rangeValuesFor(index);
        bool disabledButtonChecked = false;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const CellOffer offer = row.cells[i].offer;
            // A red button can still be chosen; a blue one is disabled.
            cells[i].enabled = offer == CellOffer::Offered || offer == CellOffer::Red;
            cells[i].colour = offer == CellOffer::Red       ? CaptionColour::Red
                              : offer == CellOffer::OffBlue ? CaptionColour::Blue
                                                            : CaptionColour::Default;
            if (!cells[i].enabled && m_settings.isChecked(cellButtons[i]))
                disabledButtonChecked = true;
        }
        // Stored before a button is checked below, so whatever reacts to that check already finds
        // the new button states.
        m_cells = cells;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const CellMark mark = row.cells[i].mark;
            // A forced button is checked whatever was selected; a fallback only replaces a
            // selection this range has just disabled. The first match in button order wins.
            if (mark == CellMark::Forced || (mark == CellMark::Fallback && disabledButtonChecked)) {
                m_settings.setChecked(cellButtons[i], true);
                break;
            }
        }
    } else {
        // No row: the buttons are enabled and plain again, nothing else changes.
        m_cells = cells;
    }
    emit viewChanged();
    writeScaleTexts(0);
    m_range.switchPointStep = switchPointStepFor(m_range.decimals);
}

void EditingRules::selectRange(int index)
{
    // Setting the list index from the program triggers no reaction, so the range is derived
    // explicitly. With -1 the previous range values stay in force.
    m_settings.setIndex(SettingId::CB_Messbereich, index);
    updateRange();
}

void EditingRules::updateScaleTexts()
{
    writeScaleTexts(0);
    writeScaleTexts(1);
}

void EditingRules::updateDaten()
{
    log(QStringLiteral("UpdateDaten aufruf"));
    // Pulse mode takes its upper limit from m_range before updateRange() runs below, so a newly
    // chosen range must already have gone through selectRange(). Clamping comes last because it
    // needs the current full scale.
    applyFunction(0);
    applyFunction(1);
    updateRange();
    for (int output = 0; output < 2; ++output) {
        writeScaleTexts(output);
        clampSwitchPoints(output);
    }
}

void EditingRules::applyFunction(int output)
{
    const OutputIds& ids = outputIds(output);
    const int function = m_settings.index(ids.function);
    OutputView view = m_outputs.at(static_cast<std::size_t>(output));
    if (function == static_cast<int>(OutputFunction::SwitchPoints)) {
        view.controls = OutputControls::SwitchPoints;
        setOutputView(output, view);
    } else if (function == static_cast<int>(OutputFunction::Pulses)) {
        // Pulse output spans the whole scale, from 0 to the full scale of its source, without
        // inversion or delays, so earlier entries are overwritten.
        m_settings.setChecked(ids.invert, false);
        view.controls = OutputControls::Pulses;
        setOutputView(output, view);
        m_settings.setNumber(ids.lower, 0);
        const bool fromTemperature =
            m_settings.index(ids.source) == static_cast<int>(OutputSource::Temperature);
        m_settings.setNumber(ids.upper, fromTemperature ? temperature::FullScaleCelsius : m_range.fullScale);
        m_settings.setText(ids.delayOn, QStringLiteral("0"));
        m_settings.setText(ids.delayOff, QStringLiteral("0"));
    }
}

void EditingRules::writeScaleTexts(int output)
{
    const OutputIds& ids = outputIds(output);
    OutputView view = m_outputs.at(static_cast<std::size_t>(output));
    const bool oneKiloHertz = m_settings.isChecked(ids.freq1k);
    if (m_settings.index(ids.source) == static_cast<int>(OutputSource::Temperature)) {
        view.scaleText = temperatureScaleText(oneKiloHertz);
        view.unitText = QStringLiteral("°C");
    } else {
        const int rangeIndex = m_settings.index(SettingId::CB_Messbereich);
        // Without a valid range the range text is empty, but the unit remains that of the last
        // valid range.
        const QString rangeText =
            isValidRangeIndex(rangeIndex) ? QString::fromUtf8(rangeRow(rangeIndex).itemText) : QString();
        view.scaleText = conductivityScaleText(rangeText, oneKiloHertz);
        view.unitText = m_range.unit;
    }
    setOutputView(output, view);
}

void EditingRules::clampSwitchPoints(int output)
{
    const OutputIds& ids = outputIds(output);
    double lower = m_settings.number(ids.lower);
    double upper = m_settings.number(ids.upper);
    if (m_settings.index(ids.source) == static_cast<int>(OutputSource::Temperature)) {
        // A temperature of exactly 100 stays. With points 95 and 120, the upper becomes 90 and the
        // lower, now above it, becomes 80.
        if (upper > temperature::FullScaleCelsius)
            upper = 90;
    } else if (upper > m_range.fullScale) {
        upper = m_range.fullScale;
    }
    // Equal points pass unchanged here; the minimum gap is kept by the two point rules below.
    if (upper < lower)
        lower = upper - ClampDistance;
    m_settings.setNumber(ids.lower, lower);
    m_settings.setNumber(ids.upper, upper);
}

// The transmitter keeps switch points as whole numbers of the range's unit, so
// a point the gap rule moves goes to the next whole value that keeps the gap;
// in the ranges with two decimals the gap of two steps (0,1) would otherwise
// leave a tenth that is never sent, and the two points would arrive equal.
// The small allowance keeps a sum like 1995 + 10 from being taken as above 2005.
constexpr double WholeAllowance = 1e-9;

// Moves the upper point up when the lower one comes too close. With a step of 0.05, a lower point
// of 12 gives 12.1, rounded up to 13, so an upper point of 12.5 becomes 13 while 14 stays.
void EditingRules::applyLowerPointRule(int output)
{
    const OutputIds& ids = outputIds(output);
    const double wanted =
        std::ceil(m_settings.number(ids.lower) + 2 * m_range.switchPointStep - WholeAllowance);
    if (m_settings.number(ids.upper) < wanted)
        m_settings.setNumber(ids.upper, wanted);
}

// The mirror case: an upper point of 12 gives 11.9, rounded down to 11, and a lower point above
// that drops to 11. The allowance is added here because rounding goes downwards.
void EditingRules::applyUpperPointRule(int output)
{
    const OutputIds& ids = outputIds(output);
    const double wanted =
        std::floor(m_settings.number(ids.upper) - 2 * m_range.switchPointStep + WholeAllowance);
    if (m_settings.number(ids.lower) > wanted)
        m_settings.setNumber(ids.lower, wanted);
}

void EditingRules::setOutputView(int output, const OutputView& view)
{
    OutputView& current = m_outputs.at(static_cast<std::size_t>(output));
    // One updateDaten() sets the same view several times; only a real difference is signalled.
    if (current == view)
        return;
    current = view;
    emit viewChanged();
}

void EditingRules::log(const QString& line)
{
    // Calling an empty std::function would throw, so without a sink the line is dropped.
    if (m_log)
        m_log(line);
}

} // namespace config
