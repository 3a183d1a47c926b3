/*
 * Sends a measurement request on each timer tick while polling is on, and turns a reply that
 * passes its checks into label texts, detail lines and signals. GetButtonClick() only sends; the
 * answer comes in separately through measurementReply(), which checks the header, then the
 * configuration checksum, and fills the labels only when both pass. A mismatch switches polling
 * off through StopAutoGet(). The flags m_livePolling and m_windowDiffers together make up
 * readingsHeld(), so the methods that change them compare it before and after and signal only a
 * real change.
 */
#include "LivePolling.h"

#include "DiagnosticLog.h"
#include "SendRequest.h"
#include "TForm3.h"
#include "hid/TEasyHID.h"
#include "protocol/Measurement.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"
#include "protocol/SettingsFrame.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <algorithm>

namespace {

QIcon checkMarkIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 140, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF{QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)});
    return QIcon(pixmap);
}

// The widest text `text` stands for: every digit made the font's widest one.
int widestAdvance(const QFontMetrics& metrics, const QString& text)
{
    // Digits may differ in width in a proportional font. If '8' is the widest, "21.5" is measured
    // as "88.8", which leaves room for other readings of the same shape.
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    QString widest = text;
    for (QChar& c : widest)
        if (c.isDigit())
            c = widestDigit;
    return metrics.horizontalAdvance(widest);
}

void setReading(QLabel* label, const QString& text)
{
    if (label)
        label->setText(text);
}

} // namespace

LivePolling::LivePolling(config::Settings& settings, config::EditingRules& rules, DiagnosticLog& log,
                         TEasyHID& hid, LiveWidgets widgets, timing::TimerSource& timers, QObject* parent)
    : QObject(parent), m_settings(settings), m_rules(rules), m_log(log), m_hid(hid), m_widgets(widgets),
      m_getTimer(timers.createTimer())
{
    m_getTimer->setInterval(IntervalMs);
    connect(m_getTimer.get(), &timing::Timer::timeout, this, &LivePolling::GetButtonClick);
    if (m_widgets.autoget) {
        m_widgets.autoget->setCheckable(true);
        if (auto* tool = qobject_cast<QToolButton*>(m_widgets.autoget))
            tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        connect(m_widgets.autoget, &QAbstractButton::clicked, this, &LivePolling::SB_AutogetClick);
    }
    if (m_widgets.details)
        m_widgets.details->installEventFilter(this);
    for (QLabel* label : readingLabels()) {
        if (!label)
            continue;
        // Has to be read before the first fitLabels(): setFixedSize() overwrites the minimum
        // width, and without the kept value a label could not become narrower again after a change
        // to a smaller font.
        label->setProperty(LeastWidthProperty, label->minimumWidth());
        label->installEventFilter(this);
    }
    fitLabels();
}

bool LivePolling::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_widgets.details) {
        if (type == QEvent::Show && m_detailsWaiting) {
            m_detailsWaiting = false;
            m_widgets.details->setPlainText(m_details);
        }
        return QObject::eventFilter(watched, event);
    }
    // The size the widest reading needs follows the label's font and style.
    if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::Polish)
        fitLabels();
    return QObject::eventFilter(watched, event);
}

std::array<QLabel*, 5> LivePolling::readingLabels() const
{
    // fitLabels() pairs these by position with its widest texts, so both lists must keep the same
    // order.
    return {m_widgets.temp, m_widgets.ohm, m_widgets.lfUncompensated, m_widgets.lfCompensated,
            m_widgets.shunt};
}

void LivePolling::fitLabels()
{
    // Each label is as wide as the widest text it can show, so that a new
    // reading repaints the label alone and never lays out the page.
    const std::array<QString, 5> widest{protocol::temperatureText(0xFFFF), protocol::ohmText(0xFFFFFFFF),
                                        protocol::conductivityText(0xFFFFFFFF),
                                        protocol::conductivityText(0xFFFFFFFF), protocol::shuntText(0xFF)};
    const std::array<QLabel*, 5> labels = readingLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QLabel* label = labels[i];
        if (!label)
            continue;
        const QFontMetrics metrics(label->font());
        const int frame = 2 * (label->frameWidth() + label->margin());
        // The current text counts too, as it may be wider than the widest reading. With a least
        // width of 80, a text of 94 and a frame of 1 without margin, the label becomes max(80, 94
        // + 2 + 1) = 97 wide.
        const int text = std::max(widestAdvance(metrics, widest[i]), widestAdvance(metrics, label->text()));
        const QSize wanted(std::max(label->property(LeastWidthProperty).toInt(), text + frame + 1),
                           label->sizeHint().height());
        if (label->minimumSize() != wanted || label->maximumSize() != wanted)
            label->setFixedSize(wanted);
    }
}

void LivePolling::setLivePolling(bool on)
{
    // readingsHeld() depends on both flags, so its old value is taken before either changes.
    // Switching on also clears the difference, which ends a hold. Both signals go out after the
    // timer and the button have the new state.
    const bool held = readingsHeld();
    const bool changed = m_livePolling != on;
    m_livePolling = on;
    if (on)
        m_windowDiffers = false;
    UpdatePolling();
    if (changed)
        emit pollingSwitched(on);
    if (held != readingsHeld())
        emit readingsHeldChanged(readingsHeld());
}

void LivePolling::StopAutoGet()
{
    // The order matters: with polling on, setting the difference first leaves readingsHeld()
    // false, and the switch-off then turns it true, so a listener to pollingSwitched() already
    // finds it true and readingsHeldChanged() comes once. With polling already off, the first call
    // is the one that can send it.
    setWindowDiffers(true);
    setLivePolling(false);
}

void LivePolling::forgetDifference()
{
    setWindowDiffers(false);
}

void LivePolling::setWindowDiffers(bool differs)
{
    const bool held = readingsHeld();
    m_windowDiffers = differs;
    if (held != readingsHeld())
        emit readingsHeldChanged(readingsHeld());
}

void LivePolling::showSwitchState()
{
    QAbstractButton* button = m_widgets.autoget;
    if (!button)
        return;
    // Built on the first call rather than at program start, since a QPixmap needs the GUI
    // application to exist.
    static const QIcon mark = checkMarkIcon();
    button->setIcon(m_livePolling ? mark : QIcon());
    button->setChecked(m_livePolling);
    button->setText(m_livePolling ? tr("Ein") : tr("Aus"));
    button->setToolTip(m_livePolling ? tr("Messwerte laufen – ein Klick hält sie an")
                                     : tr("Messwerte aus – ein Klick schaltet sie ein"));
    button->setAccessibleName(tr("Messen"));
    button->setAccessibleDescription(m_livePolling ? tr("Messwerte laufen") : tr("Messwerte aus"));
}

void LivePolling::UpdatePolling()
{
    if (m_livePolling && !m_getTimer->isActive())
        m_getTimer->start();
    else if (!m_livePolling)
        m_getTimer->stop();
    showSwitchState();
}

void LivePolling::GetButtonClick()
{
    request::sendRequest(m_hid, protocol::measurementRequest());
}

void LivePolling::measurementReply(const protocol::TUsbReport& reply)
{
    // Comes before the header check, so it runs for refused replies too; m_drawLiveMarkers runs
    // only for an accepted one.
    if (m_drawRangePanels)
        m_drawRangePanels();
    const protocol::ReplyCheck header = protocol::checkMeasurementHeader(reply);
    for (const QString& line : header.logLines)
        m_log.append(line);
    // This return comes before the guard below exists, so after a bad header the memo and
    // detailText() keep the text they had.
    if (!header.ok) {
        emit measurementRefused();
        return;
    }
    // The detail memo is rewritten as a whole: one insertion instead of a dozen.
    QStringList details;
    // Runs on every later way out of the method. The signals sent below go out before that, so a
    // directly connected slot still reads the previous detailText().
    const auto showDetails = qScopeGuard([this, &details] {
        m_details = details.join(QLatin1Char('\n'));
        // A memo nobody sees (outside the service view) takes the text when it is shown.
        m_detailsWaiting = m_widgets.details && !m_widgets.details->isVisible();
        if (m_widgets.details && !m_detailsWaiting)
            m_widgets.details->setPlainText(m_details);
    });
    auto detail = [&details](const QString& line) { details << line; };

    // The frame is built afresh from the settings for each reply, so an edit made in the window
    // since the last one can show up as a mismatch.
    const protocol::ConfigFrameResult frame =
        protocol::BuildConfigFrame(m_settings, m_rules, [this](const QString& line) { m_log.append(line); });
    if (!frame.ok()) {
        // The window's configuration cannot be expressed as a frame, so it cannot
        // be compared; the readings stay hidden until it is corrected.
        const QString line = tr("Konfiguration nicht vergleichbar: %1").arg(frame.error);
        detail(line);
        m_log.append(line);
        emit measurementRefused();
        return;
    }
    const protocol::Measurement m = protocol::decodeMeasurement(reply);
    const bool matches = protocol::configCrcMatches(m, frame.sendBuffer);
    detail(protocol::configCrcLine(matches));
    emit configurationChecked(matches);
    if (!matches) {
        emit measurementRefused();
        // Polling is off and the readings are held before the warning appears. Neither a missing
        // hook nor a null dialog prevents that.
        StopAutoGet();
        if (TForm3* warning = m_mismatch ? m_mismatch() : nullptr) {
            warning->show();
            warning->raise();
            warning->activateWindow();
        }
        return;
    }
    for (const QString& line : protocol::detailLines(m))
        detail(line);
    setReading(m_widgets.ohm, protocol::ohmText(m.ohmRaw));
    setReading(m_widgets.temp, protocol::temperatureText(m.tempRaw));
    // Stored before m_drawLiveMarkers is called, so that the hook can read LiveTemp() and LiveLF()
    // for this reply; a refused reply leaves both values as they were.
    m_liveTemp = m.temperature();
    setReading(m_widgets.lfUncompensated, protocol::conductivityText(m.lfUncompensatedNs));
    setReading(m_widgets.lfCompensated, protocol::conductivityText(m.lfCompensatedNs));
    m_liveLF = m.lfCompensatedNs;
    setReading(m_widgets.shunt, protocol::shuntText(m.shunt));
    m_log.append(protocol::receivedCrcLine(m));
    if (m_drawLiveMarkers)
        m_drawLiveMarkers();
    emit measurementAccepted(m);
}
