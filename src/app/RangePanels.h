#pragma once
// The two range panels of the main window. A complete redraw takes the
// settings as they are at that moment; the live needles are drawn over that
// picture and last until the next complete redraw. Each panel keeps its picture
// and paints it whenever the toolkit asks.
#include "graphics/RangeScene.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <array>
#include <optional>

class QWidget;
namespace config {
class Settings;
class EditingRules;
} // namespace config

// The drawing input from the model: the outputs, the range and the labels in
// the current language.
graphics::RangeScene rangeSceneFrom(const config::Settings& settings, const config::EditingRules& rules);

// Fills an output's colour swatch (output 0 or 1) in the colour of its window and ramp.
void fillOutputSwatch(QWidget* swatch, int output);

class RangePanels : public QObject {
    Q_OBJECT
public:
    RangePanels(const config::Settings& settings, const config::EditingRules& rules,
                QWidget* conductivityPanel, QWidget* temperaturePanel, QObject* parent = nullptr);

    // Both panels completely from the current settings, without needles.
    void DrawRangePanels();
    // The needles of these readings over the current picture.
    void drawLiveNeedles(double liveTemp, double liveLF);

    bool hasNeedles() const { return m_marks.has_value(); }
    const graphics::RangeScene& scene() const { return m_scene; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PanelPicture {
        QPointer<QWidget> widget;
        graphics::Panel panel;
        QImage image;         // kept between redraws, so that a redraw reuses its memory
        bool current = false; // the image shows the present scene and needles
    };

    void Panel_LFPaint(PanelPicture& picture);
    void invalidate();
    // The panels' accessible name and description: the picture in words.
    void describe();

    const config::Settings& m_settings;
    const config::EditingRules& m_rules;
    std::array<PanelPicture, 2> m_pictures;
    graphics::RangeScene m_scene;
    std::optional<graphics::LiveMarks> m_marks;
};
