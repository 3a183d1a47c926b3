#pragma once
// The window "Verlauf": the trend of the live readings over a chosen span, which
// follows the readings as they come until "Anhalten" holds it (the readings go
// on being kept), and "Bild speichern…" to keep the chart as a PNG file.
#include "SavePrompts.h"
#include "common/Timers.h"
#include "graphics/TrendScene.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TrendWindow;
}
class ReadingHistory;
class TrendChart;

class TrendWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array<qint64, 5> SpansMs{60000, 600000, 3600000, 8 * 3600000, 24 * 3600000};
    static constexpr int DefaultSpan = 1; // 10 min
    static constexpr int RefreshMs = 1000;

    // Fills in what the window's configuration says: the conductivity unit and the switch points.
    using SettingsSource = std::function<void(graphics::TrendScene&)>;

    TrendWindow(ReadingHistory& history, SettingsSource settings, timing::TimerSource& timers,
                std::unique_ptr<SavePrompts> prompts, QWidget* parent = nullptr);
    ~TrendWindow() override;

    void setPrompts(std::unique_ptr<SavePrompts> prompts) { m_prompts = std::move(prompts); }

    TrendChart& chart() const;
    bool isHeld() const { return m_heldEndMs.has_value(); }
    qint64 spanMs() const;

    // "Anhalten" / "Weiter"
    void BtnAnhaltenClick();
    // "Bild speichern…": asks for a name, then saves.
    void BtnBildSpeichernClick();
    // Writes the chart as PNG; a file that cannot be written gets a message and
    // an existing one stays as it was.
    bool saveImage(const QString& fileName);

    // Draws the chart anew from the readings, the settings and the clock.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showHoldState();
    void refreshTimerTick();
    graphics::TrendTexts texts() const;

    Ui::TrendWindow* ui;
    ReadingHistory& m_history;
    SettingsSource m_settings;
    std::unique_ptr<timing::Timer> m_refreshTimer;
    std::unique_ptr<SavePrompts> m_prompts;
    std::optional<qint64> m_heldEndMs;
    std::optional<qint64> m_lastReadingMs; // when the newest reading came
    QString m_folder;                      // where the last picture went
};
