/*
 * Keeps one cached image for each of the two range panels and paints it from an event filter, so
 * the panels can be plain widgets. A change runs in one direction: DrawRangePanels or
 * drawLiveNeedles updates m_scene or m_marks, invalidate marks both images stale and requests a
 * repaint, and describe puts the same state into words. The rendering itself waits for the next
 * paint event, where Panel_LFPaint rebuilds a stale image and copies it to the panel.
 */
#include "RangePanels.h"

#include "common/ResourceStrings.h"
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "graphics/RangeDescription.h"
#include "graphics/RangePanelPainter.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

// The scene is a snapshot. Later edits to the settings reach the panels only when DrawRangePanels
// takes a new one.
graphics::RangeScene rangeSceneFrom(const config::Settings& settings, const config::EditingRules& rules)
{
    graphics::RangeScene scene;
    for (int output = 0; output < 2; ++output) {
        const config::OutputIds& ids = config::outputIds(output);
        scene.outputs.at(static_cast<std::size_t>(output)) = graphics::OutputSettings{
            settings.index(ids.function), settings.index(ids.source), settings.isChecked(ids.invert),
            settings.number(ids.lower), settings.number(ids.upper)};
    }
    scene.range = graphics::ScaleRange{rules.rangeFullScale(), rules.rangeUnit(), rules.rangeNanoFactor()};
    scene.windowLabel = rs::rsrelais();
    scene.pulseLabel = rs::rsfreqausgaben();
    // The panels are white; scale texts and the labels of inverted windows sit on them.
    scene.background = Qt::white;
    return scene;
}

void fillOutputSwatch(QWidget* swatch, int output)
{
    if (!swatch)
        return;
    // The object name in the selector limits the style to this one frame, so child widgets do not
    // inherit the colour and border. The swatch must therefore be a QFrame with a name of its own.
    swatch->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid rgb(96, 96, 96); }")
            .arg(swatch->objectName(), graphics::outputColour(output).name()));
}

RangePanels::RangePanels(const config::Settings& settings, const config::EditingRules& rules,
                         QWidget* conductivityPanel, QWidget* temperaturePanel, QObject* parent)
    : QObject(parent), m_settings(settings),
      m_rules(rules), m_pictures{PanelPicture{conductivityPanel, graphics::Panel::Conductivity, {}},
                                 PanelPicture{temperaturePanel, graphics::Panel::Temperature, {}}}
{
    for (PanelPicture& picture : m_pictures) {
        // Either panel may be null, and a QPointer also turns null when its widget is destroyed,
        // so the loops over m_pictures test it each time.
        if (!picture.widget)
            continue;
        // The picture covers the whole panel.
        picture.widget->setAttribute(Qt::WA_OpaquePaintEvent);
        picture.widget->installEventFilter(this);
    }
    m_scene = rangeSceneFrom(m_settings, m_rules);
    describe();
}

void RangePanels::DrawRangePanels()
{
    m_scene = rangeSceneFrom(m_settings, m_rules);
    // Dropping the marks before the repaint is what removes the needles; they come back with the
    // next drawLiveNeedles.
    m_marks.reset();
    invalidate();
    describe();
}

void RangePanels::drawLiveNeedles(double liveTemp, double liveLF)
{
    // The marks carry the range in force at this reading, while m_scene keeps the range of the
    // last complete redraw.
    m_marks = graphics::LiveMarks{
        graphics::LiveValues{liveTemp, liveLF},
        graphics::ScaleRange{m_rules.rangeFullScale(), m_rules.rangeUnit(), m_rules.rangeNanoFactor()}};
    invalidate();
    describe();
}

void RangePanels::describe()
{
    for (PanelPicture& picture : m_pictures) {
        if (!picture.widget)
            continue;
        const QString name = graphics::rangePanelName(picture.panel);
        // Texts are set only when they differ, so frequent live readings do not announce an
        // unchanged text to assistive tools again.
        if (picture.widget->accessibleName() != name)
            picture.widget->setAccessibleName(name);
        const QString description = graphics::describeRangePanel(picture.panel, m_scene, m_marks);
        if (picture.widget->accessibleDescription() != description)
            picture.widget->setAccessibleDescription(description);
    }
}

void RangePanels::invalidate()
{
    for (PanelPicture& picture : m_pictures) {
        picture.current = false;
        if (picture.widget)
            picture.widget->update();
    }
}

bool RangePanels::eventFilter(QObject* watched, QEvent* event)
{
    for (PanelPicture& picture : m_pictures) {
        if (picture.widget != watched)
            continue;
        if (event->type() == QEvent::Paint) {
            Panel_LFPaint(picture);
            // Returning true ends the event here, so the panel's own paintEvent does not run and
            // cannot draw over the picture.
            return true;
        }
        if (event->type() == QEvent::FontChange)
            picture.current = false; // the texts are measured and drawn in the panel's font
    }
    return QObject::eventFilter(watched, event);
}

void RangePanels::Panel_LFPaint(PanelPicture& picture)
{
    QWidget* widget = picture.widget;
    // The device-independent size is the pixel size divided by the ratio: an image of 450 by 300
    // pixels at ratio 1.5 matches a panel of 300 by 200. On a screen with ratio 2 the ratio test
    // fails and the image is rendered again.
    const qreal ratio = widget->devicePixelRatioF();
    // A picture is made for the panel's size and the screen's pixel ratio, so it
    // follows the panel when the window grows and stays sharp on any screen.
    if (!picture.current || picture.image.deviceIndependentSize().toSize() != widget->size() ||
        picture.image.devicePixelRatio() != ratio) {
        graphics::renderRangePanel(picture.image, widget->size(), ratio, picture.panel, m_scene, m_marks,
                                   widget->font());
        picture.current = true;
    }
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), picture.image);
}
