#pragma once
// Live readings: the once-a-second measurement request while polling is on, the
// measurement reply with its comparison against the window's configuration, and
// the labels of the "Live" page.
#include "protocol/Measurement.h"
#include "protocol/UsbReport.h"

#include "common/Timers.h"

#include <QObject>
#include <array>
#include <functional>
#include <memory>

class DiagnosticLog;
class TEasyHID;
class TForm3;
class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QWidget;
namespace config {
class Settings;
class EditingRules;
} // namespace config

struct LiveWidgets {
    QAbstractButton* autoget = nullptr; // SB_Autoget
    QLabel* temp = nullptr;
    QLabel* ohm = nullptr;
    QLabel* lfUncompensated = nullptr;
    QLabel* lfCompensated = nullptr;
    QLabel* shunt = nullptr;
    QPlainTextEdit* details = nullptr; // Memo3
};

class LivePolling : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 1000;

    LivePolling(config::Settings& settings, config::EditingRules& rules, DiagnosticLog& log, TEasyHID& hid,
                LiveWidgets widgets, timing::TimerSource& timers, QObject* parent = nullptr);

    // The warning on a configuration mismatch, built when first shown.
    void setMismatchDialog(std::function<TForm3*()> dialog) { m_mismatch = std::move(dialog); }
    void setDrawRangePanels(std::function<void()> draw) { m_drawRangePanels = std::move(draw); }
    void setDrawLiveMarkers(std::function<void()> draw) { m_drawLiveMarkers = std::move(draw); }

    bool livePolling() const { return m_livePolling; }
    void setLivePolling(bool on); // sets the flag and applies it
    void UpdatePolling();
    // Stops polling because the window's configuration may no longer be the
    // transmitter's; the readings stay held until a transfer or the switch
    // starts polling again.
    void StopAutoGet();
    void SB_AutogetClick() { setLivePolling(!m_livePolling); }
    // Polling is off because the window differs from the transmitter.
    bool readingsHeld() const { return m_windowDiffers && !m_livePolling; }
    // The window was set up as a whole (start-up): nothing differs that the user did.
    void forgetDifference();
    // The "Messen" switch: its check state, text, tool tip and accessible texts.
    void showSwitchState();
    void GetButtonClick();

    void measurementReply(const protocol::TUsbReport& reply);
    // Gives the reading labels the size of the widest reading in their font
    // (also after their texts were set from outside, by a retranslation).
    void fitLabels();

    // The last measurement reply's check and readings, one per line: what the
    // detail memo shows once it is shown.
    const QString& detailText() const { return m_details; }

    double LiveTemp() const { return m_liveTemp; }
    double LiveLF() const { return m_liveLF; }
    const timing::Timer& getTimer() const { return *m_getTimer; }

signals:
    // A reply that passed every check, after its readings are shown.
    void measurementAccepted(const protocol::Measurement& measurement);
    // A measurement reply whose readings are not shown (bad header, another
    // configuration, a configuration that cannot be compared).
    void measurementRefused();
    void pollingSwitched(bool on);
    // readingsHeld() changed.
    void readingsHeldChanged(bool held);
    // A measurement reply told whether the transmitter runs the window's
    // configuration; sent before a mismatch opens the warning.
    void configurationChecked(bool matches);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a reading label keeps the least width it was given.
    static constexpr const char* LeastWidthProperty = "readingLeastWidth";
    std::array<QLabel*, 5> readingLabels() const;

    config::Settings& m_settings;
    config::EditingRules& m_rules;
    DiagnosticLog& m_log;
    TEasyHID& m_hid;
    LiveWidgets m_widgets;
    std::function<TForm3*()> m_mismatch;
    std::function<void()> m_drawRangePanels;
    std::function<void()> m_drawLiveMarkers;
    std::unique_ptr<timing::Timer> m_getTimer;
    void setWindowDiffers(bool differs);

    bool m_livePolling = false;
    bool m_windowDiffers = false;
    double m_liveTemp = 0;
    double m_liveLF = 0;
    QString m_details;
    bool m_detailsWaiting = false; // the memo was hidden when the details last changed
};
