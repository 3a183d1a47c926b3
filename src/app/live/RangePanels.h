#pragma once
// The two range panels of the main window. A complete redraw takes the
// settings as they are at that moment; the live needles are drawn over that
// picture and last until the next complete redraw. Each panel keeps its picture
// without needles until a setting, the language, its size, font or pixel ratio
// changes, so that a reading only puts back the old needle's area and draws the
// new needle, and only those two areas are painted again.
#include "graphics/RangePanelPainter.h"
#include "graphics/RangeScene.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <array>
#include <optional>

class QWidget;
namespace config {
class Settings;
class EditingRules;
} // namespace config

namespace rangepanels {

// The drawing input from the model: the outputs, the range and the labels in
// the current language.
graphics::RangeScene rangeSceneFrom(const config::Settings& settings, const config::EditingRules& rules);

// Fills an output's colour swatch (output 0 or 1) in the colour of its window and ramp.
void fillOutputSwatch(QWidget* swatch, int output);

} // namespace rangepanels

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

    // Puts the panel's last readings in words if they came while it was
    // hidden; an assistive tool asks for this before it reads the description.
    void describeIfWaiting(const QWidget* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PanelPicture {
        QPointer<QWidget> widget;
        graphics::Panel panel = graphics::Panel::Conductivity;
        QImage base;          // the scene without needles
        QImage shown;         // `base` with `shownMarks` drawn over it
        bool current = false; // `base` shows the present scene
        std::optional<graphics::LiveMarks> shownMarks;
        QRegion shownArea; // where `shownMarks` lie in `shown`
        // The marks asked for last, laid out once for both their repaint and drawing.
        std::optional<graphics::LiveMarks> nextMarks;
        graphics::LiveNeedles next;
        bool descriptionWaiting = false; // hidden when the readings last changed
    };

    void Panel_LFPaint(PanelPicture& picture, const QRegion& region);
    void bringUpToDate(PanelPicture& picture);
    void invalidate();
    // Asks for a repaint of where the needles are drawn now and where they will be.
    void repaintNeedles();
    // Where the present marks lie on this panel (there are marks).
    const graphics::LiveNeedles& nextNeedles(PanelPicture& picture) const;
    // The panels' accessible name and description: the picture in words.
    void describe();
    void describe(PanelPicture& picture);
    // The same after new readings: a hidden panel is described when it is
    // shown or its description is asked for, unless an assistive tool listens.
    void describeReadings();
    // That, once control is back in the event loop, unless described before.
    void describeLater();

    const config::Settings& m_settings;
    const config::EditingRules& m_rules;
    std::array<PanelPicture, 2> m_pictures;
    graphics::RangeScene m_scene;
    std::optional<graphics::LiveMarks> m_marks;
    bool m_descriptionPending = false;
};
