/*
 * Feeds the reading history from live polling and the connection, and hands that one history to
 * both the recording and the trend window. Accepted measurements are added; a refused one, polling
 * switched off or a lost connection marks a gap instead. The trend window is made on the first
 * click and gets its range and switch points through a callback into applyTrendSettings.
 */
#include "LiveTrend.h"

#include "LivePolling.h"
#include "TrendWindow.h"
#include "WindowPlacement.h"
#include "common/NumberFormat.h"
#include "common/ResourceStrings.h"
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "hid/TEasyHID.h"

#include <QAbstractButton>

namespace livetrend {

void applyTrendSettings(graphics::TrendScene& scene, const config::Settings& settings,
                        const config::EditingRules& rules)
{
    scene.range = graphics::ScaleRange{rules.rangeFullScale(), rules.rangeUnit(), rules.rangeNanoFactor()};
    // Cleared first because the scene may still hold points from an earlier call; without this
    // they would pile up.
    scene.switchPoints.clear();
    for (int output = 0; output < 2; ++output) {
        const config::OutputIds& ids = config::outputIds(output);
        if (settings.index(ids.function) != static_cast<int>(config::OutputFunction::SwitchPoints))
            continue;
        // As on the range panels: source "LF" is conductivity, anything else temperature.
        const graphics::TrendQuantity quantity =
            settings.index(ids.source) == static_cast<int>(config::OutputSource::LF)
                ? graphics::TrendQuantity::Conductivity
                : graphics::TrendQuantity::Temperature;
        const QString label = rs::rsrelais() + QLatin1Char(' ') + numfmt::formatInteger(output + 1);
        // Each output in switch-point mode adds two entries with the same label, lower before
        // upper. Output 0 is labelled with 1 and output 1 with 2, so with both in that mode the
        // scene holds four points.
        for (config::SettingId point : {ids.lower, ids.upper})
            scene.switchPoints.push_back(
                graphics::TrendSwitchPoint{output, quantity, settings.number(point), label});
    }
}

} // namespace livetrend

LiveTrend::LiveTrend(LivePolling& polling, TEasyHID& hid, const config::Settings& settings,
                     const config::EditingRules& rules, timing::TimerSource& timers,
                     ReadingHistory::Clock clock, Widgets widgets, QWidget* window)
    : m_settings(settings), m_rules(rules), m_timers(timers), m_window(window), m_history(std::move(clock))
{
    connect(&polling, &LivePolling::measurementAccepted, &m_history, &ReadingHistory::addMeasurement);
    connect(&polling, &LivePolling::measurementRefused, &m_history, &ReadingHistory::markGap);
    // Only switching off marks a gap; switching on adds nothing, as the next accepted reading
    // simply follows the gap.
    connect(&polling, &LivePolling::pollingSwitched, &m_history, [this](bool on) {
        if (!on)
            m_history.markGap();
    });
    connect(&hid, &TEasyHID::OnConnectionEvent, &m_history, [this](bool connected) {
        if (!connected)
            m_history.markGap();
    });
    m_recording = std::make_unique<RecordingController>(
        m_history, RecordingController::Widgets{widgets.record, widgets.recordingStatus},
        std::make_unique<DialogSavePrompts>(window));
    if (widgets.showTrend)
        connect(widgets.showTrend, &QAbstractButton::clicked, this, &LiveTrend::BtnVerlaufClick);
}

LiveTrend::~LiveTrend()
{
    // Deleted here, while the members still exist: the window was given m_history and a callback
    // that captures this object. As a child of the main window it could otherwise outlive both.
    delete m_trendWindow;
}

TrendWindow* LiveTrend::trendWindow() const
{
    return m_trendWindow;
}

void LiveTrend::BtnVerlaufClick()
{
    if (!m_trendWindow) {
        m_trendWindow = new TrendWindow(
            m_history,
            [this](graphics::TrendScene& scene) {
                // Settings and rules are read at each call, so the scene gets the values of that
                // moment, not those from when the window was made.
                livetrend::applyTrendSettings(scene, m_settings, m_rules);
            },
            m_timers, std::make_unique<DialogSavePrompts>(m_window), m_window);
    }
    if (m_window)
        placement::fitOver(*m_trendWindow, *m_window);
    m_trendWindow->show();
    m_trendWindow->raise();
    m_trendWindow->activateWindow();
}

void LiveTrend::retranslate()
{
    m_recording->retranslate();
}

void LiveTrend::closeWindow()
{
    if (m_trendWindow)
        m_trendWindow->close();
}
