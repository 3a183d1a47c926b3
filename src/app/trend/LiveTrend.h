#pragma once
// The trend and the recording of the live readings: keeps every accepted reading
// with its time, marks a gap where readings stop (disconnected, polling off, a
// refused reply), opens the window "Verlauf" from the "Live" page and runs
// "Aufzeichnen…" there.
#include "ReadingHistory.h"
#include "RecordingController.h"
#include "common/Timers.h"
#include "graphics/TrendScene.h"

#include <QObject>
#include <QPointer>
#include <memory>

class LivePolling;
class QAbstractButton;
class QLabel;
class QWidget;
class TEasyHID;
class TrendWindow;
namespace config {
class Settings;
class EditingRules;
} // namespace config

namespace livetrend {

// The conductivity unit of the selected range and the switch points of the
// outputs in switch-point mode, each on the axis of its source.
void applyTrendSettings(graphics::TrendScene& scene, const config::Settings& settings,
                        const config::EditingRules& rules);

} // namespace livetrend

class LiveTrend : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QAbstractButton* showTrend = nullptr; // "Verlauf…"
        QAbstractButton* record = nullptr;    // "Aufzeichnen…"
        QLabel* recordingStatus = nullptr;
    };

    // `window` is the main window: the parent of the window "Verlauf" and of the dialogs.
    LiveTrend(LivePolling& polling, TEasyHID& hid, const config::Settings& settings,
              const config::EditingRules& rules, timing::TimerSource& timers, ReadingHistory::Clock clock,
              Widgets widgets, QWidget* window);
    ~LiveTrend() override;

    ReadingHistory& history() { return m_history; }
    RecordingController& recording() { return *m_recording; }
    // The window "Verlauf"; made when first shown.
    TrendWindow* trendWindow() const;

    void BtnVerlaufClick();
    void retranslate();
    void closeWindow();

private:
    const config::Settings& m_settings;
    const config::EditingRules& m_rules;
    timing::TimerSource& m_timers;
    QWidget* m_window;
    ReadingHistory m_history;
    std::unique_ptr<RecordingController> m_recording;
    QPointer<TrendWindow> m_trendWindow;
};
