/*
 * Keeps the trend chart in step with the readings, the clock and the user's choices. Every cause
 * of change ends in refresh(), which builds a whole scene and hands it to the chart, where an
 * unchanged scene costs no repaint. Readings drive the redraw while they come, and the timer takes
 * over when they stop. The timer runs only while the window is visible and not held, which
 * showHoldState() and the show and hide events see to.
 */
#include "TrendWindow.h"

#include "KeyboardAccess.h"
#include "LivePolling.h"
#include "ReadingHistory.h"
#include "TrendChart.h"
#include "common/WholeFile.h"
#include "ui_TrendWindow.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStandardPaths>

TrendWindow::TrendWindow(ReadingHistory& history, SettingsSource settings, timing::TimerSource& timers,
                         std::unique_ptr<SavePrompts> prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(new Ui::TrendWindow), m_history(history),
      m_settings(std::move(settings)), m_refreshTimer(timers.createTimer()), m_prompts(std::move(prompts))
{
    ui->setupUi(this);
    keyboard::closeWithKeys(*this);
    ui->ChartVerlauf->setRing(&m_history.ring());
    // Set before the signal is connected, so that this choice does not already trigger a refresh.
    ui->CB_Zeitraum->setCurrentIndex(DefaultSpan);
    connect(ui->CB_Zeitraum, &QComboBox::currentIndexChanged, this, &TrendWindow::refresh);
    connect(ui->BtnAnhalten, &QPushButton::clicked, this, &TrendWindow::BtnAnhaltenClick);
    connect(ui->BtnBildSpeichern, &QPushButton::clicked, this, &TrendWindow::BtnBildSpeichernClick);
    // While the view follows the readings, the time axis moves on also when none
    // come. Each reading moves it anyway, so the timer counts from the last change
    // and lets a tick pass while the next reading is due.
    m_refreshTimer->setInterval(RefreshMs);
    connect(m_refreshTimer.get(), &timing::Timer::timeout, this, &TrendWindow::refreshTimerTick);
    connect(&m_history, &ReadingHistory::readingAdded, this,
            [this](const StampedReading& reading) { m_lastReadingMs = reading.time.toMSecsSinceEpoch(); });
    connect(&m_history, &ReadingHistory::changed, this, [this] {
        // A gap: no reading is due.
        if (m_history.ring().isEmpty() || m_history.ring().newest().isBreak())
            m_lastReadingMs.reset();
        // Nothing is lost by skipping: showEvent() and the release of the hold both refresh.
        if (!isVisible() || isHeld())
            return;
        refresh();
        // Starting a running timer again makes it count a full interval from this change; a
        // stopped one stays stopped.
        if (m_refreshTimer->isActive())
            m_refreshTimer->start();
    });
    refresh();
}

TrendWindow::~TrendWindow()
{
    delete ui;
}

TrendChart& TrendWindow::chart() const
{
    return *ui->ChartVerlauf;
}

qint64 TrendWindow::spanMs() const
{
    const int index = ui->CB_Zeitraum->currentIndex();
    // A combo box without a selection gives -1 and falls back to DefaultSpan, 600000 ms. The list
    // in the form must not be longer than SpansMs, or at() throws.
    return SpansMs.at(static_cast<std::size_t>(index >= 0 ? index : DefaultSpan));
}

void TrendWindow::BtnAnhaltenClick()
{
    // Holding fixes the right end of the time axis at this moment; without a fixed end, refresh()
    // uses the current time.
    if (m_heldEndMs)
        m_heldEndMs.reset();
    else
        m_heldEndMs = m_history.now().toMSecsSinceEpoch();
    showHoldState();
    refresh();
}

void TrendWindow::showHoldState()
{
    ui->BtnAnhalten->setText(isHeld() ? tr("&Weiter") : tr("&Anhalten"));
    if (isVisible() && !isHeld())
        m_refreshTimer->start();
    else
        m_refreshTimer->stop();
}

void TrendWindow::refreshTimerTick()
{
    const qint64 nowMs = m_history.now().toMSecsSinceEpoch();
    // The limit is 1500 ms: with the last reading 1200 ms old the tick passes, at 1500 ms it
    // redraws. A clock set back, which puts the last reading in the future, redraws as well.
    if (m_lastReadingMs && nowMs >= *m_lastReadingMs && nowMs - *m_lastReadingMs < RefreshMs * 3 / 2)
        return; // the next reading moves the chart
    refresh();
}

void TrendWindow::refresh()
{
    graphics::TrendScene scene;
    // Called first, so that the window's own values below win over whatever the settings put in
    // the same fields.
    if (m_settings)
        m_settings(scene);
    const QDateTime now = m_history.now();
    scene.endMs = m_heldEndMs ? *m_heldEndMs : now.toMSecsSinceEpoch();
    // The clock-time labels in the zone the readings were stamped in.
    scene.timeZone = now.timeZone();
    scene.spanMs = spanMs();
    // A lost reply is bridged; more than two intervals without readings are a gap.
    scene.maxGapMs = LivePolling::IntervalMs * 5 / 2;
    scene.texts = texts();
    ui->ChartVerlauf->setScene(scene);
}

graphics::TrendTexts TrendWindow::texts() const
{
    return graphics::TrendTexts{tr("Leitwert kompensiert"),
                                tr("Temperatur"),
                                tr("Min"),
                                tr("Max"),
                                tr("Mittel"),
                                tr("Keine Messwerte in diesem Zeitraum")};
}

void TrendWindow::BtnBildSpeichernClick()
{
    // The folder of the last picture comes first, then the system's picture folder, then the home
    // directory.
    QString folder = m_folder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString stamp = m_history.now().toString(QStringLiteral("yyyy-MM-dd_HH-mm"));
    const QString suggestion =
        QDir(folder).filePath(tr("Verlauf") + QLatin1Char('_') + stamp + QStringLiteral(".png"));
    const QString chosen = m_prompts->saveFileName(tr("Bild speichern"), suggestion,
                                                   tr("PNG-Bild") + QStringLiteral(" (*.png)"));
    if (!chosen.isEmpty())
        saveImage(saveprompts::withDefaultSuffix(chosen, QStringLiteral("png")));
}

bool TrendWindow::saveImage(const QString& fileName)
{
    // Remembered before the write, so a failed attempt also sets the folder suggested next time.
    m_folder = QFileInfo(fileName).absolutePath();
    // Encoded in memory first, so that the file is written whole or not at all.
    QByteArray png;
    QBuffer buffer(&png);
    // Empty means success from here on; it decides both the message and the result.
    QString reason;
    if (!buffer.open(QIODevice::WriteOnly) || !ui->ChartVerlauf->picture().save(&buffer, "PNG"))
        reason = tr("Das Bild konnte nicht erzeugt werden.");
    else
        reason = wholefile::write(fileName, png);
    if (!reason.isEmpty())
        m_prompts->error(tr("Das Bild kann nicht in „%1“ gespeichert werden.\n%2")
                             .arg(QDir::toNativeSeparators(fileName), reason));
    return reason.isEmpty();
}

void TrendWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // retranslateUi() puts the form's text back on the button, so the text for the held state
        // has to be set after it.
        showHoldState();
        refresh();
    }
    QWidget::changeEvent(event);
}

void TrendWindow::showEvent(QShowEvent* event)
{
    refresh();
    // isVisible() is already true when the show event comes, so this starts the timer unless the
    // view is held.
    showHoldState();
    QWidget::showEvent(event);
}

void TrendWindow::hideEvent(QHideEvent* event)
{
    // A hidden window needs no ticks; showEvent() starts them again.
    m_refreshTimer->stop();
    QWidget::hideEvent(event);
}
