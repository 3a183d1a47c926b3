/*
 * Paints the conductivity and temperature panels from cached images by taking over the paint
 * events of two widgets. DrawRangePanels() and drawLiveNeedles() only store the scene or the
 * needle values and ask for repaints; the drawing happens when a Paint event reaches
 * Panel_LFPaint(), where bringUpToDate() compares what the panel's image shows with what is
 * stored. The same scene and values are also put into words as the panels' accessible
 * descriptions, at once or, for hidden panels, when they are needed.
 */
#include "RangePanels.h"

#include "common/ResourceStrings.h"
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "graphics/RangeDescription.h"
#include "graphics/RangePanelPainter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace rangepanels {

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
    // The selector names this one object, so the rule is not meant for child widgets; it takes
    // hold only if the swatch is a QFrame that already has its object name.
    swatch->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid rgb(96, 96, 96); }")
            .arg(swatch->objectName(), graphics::outputColour(output).name()));
}

} // namespace rangepanels

namespace {

// The panel's owner, on the panel, for its accessible interface.
constexpr char PanelOwner[] = "ksdRangePanelOwner";

// A panel as assistive tools see it: a frame, as Qt presents one, whose
// description is brought up to date before it is read.
class PanelAccessible : public QAccessibleWidget {
public:
    PanelAccessible(QWidget* panel, RangePanels* owner)
        : QAccessibleWidget(panel, QAccessible::Border), m_owner(owner)
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        // Brings the description up to date first, because the base class then reads it from the
        // widget. The owner is a QPointer, so once it is gone the last description is still given.
        if (kind == QAccessible::Description && m_owner)
            m_owner->describeIfWaiting(widget());
        return QAccessibleWidget::text(kind);
    }

private:
    QPointer<RangePanels> m_owner;
};

QAccessibleInterface* panelAccessible(const QString&, QObject* object)
{
    auto* panel = qobject_cast<QWidget*>(object);
    if (!panel)
        return nullptr;
    // A null result leaves the object to Qt's other factories; widgets without the owner property
    // end here.
    auto* owner = qobject_cast<RangePanels*>(panel->property(PanelOwner).value<QObject*>());
    return owner ? new PanelAccessible(panel, owner) : nullptr;
}

} // namespace

RangePanels::RangePanels(const config::Settings& settings, const config::EditingRules& rules,
                         QWidget* conductivityPanel, QWidget* temperaturePanel, QObject* parent)
    : QObject(parent), m_settings(settings), m_rules(rules)
{
    m_pictures[0].widget = conductivityPanel;
    m_pictures[0].panel = graphics::Panel::Conductivity;
    m_pictures[1].widget = temperaturePanel;
    m_pictures[1].panel = graphics::Panel::Temperature;
    // Accessible factories are global to the process, so one installation serves every instance of
    // this class.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(panelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    for (PanelPicture& picture : m_pictures) {
        if (!picture.widget)
            continue;
        picture.widget->setProperty(PanelOwner, QVariant::fromValue<QObject*>(this));
        // The picture covers the whole panel.
        picture.widget->setAttribute(Qt::WA_OpaquePaintEvent);
        picture.widget->installEventFilter(this);
    }
    m_scene = rangepanels::rangeSceneFrom(m_settings, m_rules);
    describe();
}

void RangePanels::DrawRangePanels()
{
    graphics::RangeScene scene = rangepanels::rangeSceneFrom(m_settings, m_rules);
    const bool hadNeedles = m_marks.has_value();
    m_marks.reset();
    // A changed scene redraws both panels whole. With an unchanged scene only the old needles have
    // to go, and without needles there is nothing to do. m_marks is already empty here, so
    // repaintNeedles() asks for the old areas alone.
    if (scene != m_scene) {
        m_scene = std::move(scene);
        invalidate();
        describe();
    } else if (hadNeedles) {
        repaintNeedles();
        // A reading takes the needles away only to draw them again at once;
        // the words for the bare panels are given if no needles follow.
        describeLater();
    }
}

void RangePanels::drawLiveNeedles(double liveTemp, double liveLF)
{
    m_marks = graphics::LiveMarks{
        graphics::LiveValues{liveTemp, liveLF},
        graphics::ScaleRange{m_rules.rangeFullScale(), m_rules.rangeUnit(), m_rules.rangeNanoFactor()}};
    repaintNeedles();
    describeReadings();
}

void RangePanels::describeLater()
{
    // However many requests come before the event loop runs, one queued call is enough.
    // drawLiveNeedles() clears the flag through describeReadings(), so when needles follow at once
    // the queued call finds nothing to do.
    if (m_descriptionPending)
        return;
    m_descriptionPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_descriptionPending)
                describeReadings();
        },
        Qt::QueuedConnection);
}

void RangePanels::describe()
{
    m_descriptionPending = false;
    for (PanelPicture& picture : m_pictures)
        describe(picture);
}

void RangePanels::describeReadings()
{
    m_descriptionPending = false;
    // A listening assistive tool may read hidden panels and be told of changes.
    const bool listening = QAccessible::isActive();
    for (PanelPicture& picture : m_pictures) {
        // A hidden panel is only marked, which saves composing words for readings nobody sees; the
        // Show event or describeIfWaiting() makes up for it.
        if (picture.widget && !picture.widget->isVisible() && !listening)
            picture.descriptionWaiting = true;
        else
            describe(picture);
    }
}

void RangePanels::describeIfWaiting(const QWidget* panel)
{
    for (PanelPicture& picture : m_pictures)
        if (picture.widget == panel && picture.descriptionWaiting)
            describe(picture);
}

void RangePanels::describe(PanelPicture& picture)
{
    picture.descriptionWaiting = false;
    if (!picture.widget)
        return;
    const QString name = graphics::rangePanelName(picture.panel);
    if (picture.widget->accessibleName() != name)
        picture.widget->setAccessibleName(name);
    const QString description = graphics::describeRangePanel(picture.panel, m_scene, m_marks);
    if (picture.widget->accessibleDescription() != description)
        picture.widget->setAccessibleDescription(description);
}

void RangePanels::invalidate()
{
    for (PanelPicture& picture : m_pictures) {
        // The flag is cleared for hidden panels too, where update() does nothing, so they are
        // rendered anew at their next paint.
        picture.current = false;
        if (picture.widget)
            picture.widget->update();
    }
}

void RangePanels::repaintNeedles()
{
    for (PanelPicture& picture : m_pictures) {
        QWidget* widget = picture.widget;
        if (!widget || !widget->isVisible())
            continue; // a hidden panel is brought up to date when it is shown
        // The stored needle area may belong to an outdated picture here, so the whole panel is
        // repainted.
        if (!picture.current || picture.shown.isNull()) {
            widget->update();
            continue;
        }
        // shownMarks and shownArea change only in painting, so they still describe the needles
        // last drawn even if several readings arrive before the next paint.
        if (picture.shownMarks)
            widget->update(picture.shownArea);
        if (m_marks)
            widget->update(nextNeedles(picture).area);
    }
}

bool RangePanels::eventFilter(QObject* watched, QEvent* event)
{
    for (PanelPicture& picture : m_pictures) {
        if (picture.widget != watched)
            continue;
        // Returning true keeps the widget's own paintEvent() from running after the picture has
        // been drawn.
        if (event->type() == QEvent::Paint) {
            Panel_LFPaint(picture, static_cast<QPaintEvent*>(event)->region());
            return true;
        }
        if (event->type() == QEvent::FontChange)
            picture.current = false; // the texts are measured and drawn in the panel's font
        if (event->type() == QEvent::Show && picture.descriptionWaiting)
            describe(picture);
    }
    return QObject::eventFilter(watched, event);
}

void RangePanels::bringUpToDate(PanelPicture& picture)
{
    QWidget* widget = picture.widget;
    // The comparison below rounds, because a fractional ratio leaves fractions: 302 image pixels
    // at ratio 1.5 are 201.33 wide, which counts as 201.
    const QSize size = widget->size();
    const qreal ratio = widget->devicePixelRatioF();
    // A picture is made for the panel's size and the screen's pixel ratio, so it
    // follows the panel when the window grows and stays sharp on any screen.
    if (!picture.current || picture.base.deviceIndependentSize().toSize() != size ||
        picture.base.devicePixelRatio() != ratio) {
        graphics::renderRangePanel(picture.base, size, ratio, picture.panel, m_scene, std::nullopt,
                                   widget->font());
        picture.shown = picture.base;
        picture.shownMarks.reset();
        picture.shownArea = QRegion();
        // nextNeedles() compares the marks alone, so a layout made for another size or font has to
        // be dropped here.
        picture.nextMarks.reset();
        picture.current = true;
    }
    // Also true when both are empty; a panel that was merely uncovered needs only copying.
    if (picture.shownMarks == m_marks)
        return;
    // The block closes before the new needles are drawn, because an image can have only one active
    // painter at a time.
    if (picture.shownMarks) {
        // Puts back the picture under the old needle.
        QPainter painter(&picture.shown);
        for (const QRect& rect : picture.shownArea) {
            painter.setClipRect(rect);
            painter.drawImage(QPoint(0, 0), picture.base);
        }
    }
    picture.shownMarks = m_marks;
    picture.shownArea = QRegion();
    if (m_marks) {
        const graphics::LiveNeedles& needles = nextNeedles(picture);
        graphics::drawLiveNeedles(picture.shown, needles, widget->font());
        picture.shownArea = needles.area;
    }
}

const graphics::LiveNeedles& RangePanels::nextNeedles(PanelPicture& picture) const
{
    // Requires m_marks to hold a value. A layout made by repaintNeedles() is reused by
    // bringUpToDate() for the same marks, so the area asked for and the area drawn agree. The next
    // layout for this panel overwrites the returned object.
    if (!picture.nextMarks || *picture.nextMarks != *m_marks) {
        picture.nextMarks = m_marks;
        picture.next = graphics::layOutLiveNeedles(picture.shown, picture.widget->size(), picture.panel,
                                                   *m_marks, picture.widget->font());
    }
    return picture.next;
}

void RangePanels::Panel_LFPaint(PanelPicture& picture, const QRegion& region)
{
    bringUpToDate(picture);
    QPainter painter(picture.widget);
    for (const QRect& rect : region) {
        painter.setClipRect(rect);
        painter.drawImage(QPoint(0, 0), picture.shown);
    }
}
