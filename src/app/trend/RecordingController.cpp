/*
 * Turns a stream of readings into a CSV recording that the user starts and ends with one button.
 * Each reading goes straight from the history's signal to the recorder, and the recorder's own
 * signals come back to refresh the display or to report a failure. Both ways of starting end in
 * the overload that takes a device. The button text follows the recorder, while the status label
 * follows m_outcome, so m_outcome has to be set before showState() runs.
 */
#include "RecordingController.h"

#include "FileDialogStart.h"
#include "ReadingHistory.h"
#include "common/FileErrorText.h"
#include "common/NumberFormat.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

RecordingController::RecordingController(ReadingHistory& history, Widgets widgets,
                                         std::unique_ptr<SavePrompts> prompts, QObject* parent)
    : QObject(parent), m_toggle(widgets.toggle), m_status(widgets.status), m_prompts(std::move(prompts))
{
    // Readings that come while nothing is being recorded are dropped here, so a file holds only
    // what arrived after its start.
    connect(&history, &ReadingHistory::readingAdded, this, [this](const StampedReading& reading) {
        if (m_recorder.isRecording())
            m_recorder.append(reading);
    });
    connect(&m_recorder, &MeasurementRecorder::lineWritten, this, &RecordingController::showState);
    connect(&m_recorder, &MeasurementRecorder::failed, this, &RecordingController::recordingFailed);
    // Both widgets may be null: without a button the recording is driven through the methods
    // alone.
    if (m_toggle)
        connect(m_toggle, &QAbstractButton::clicked, this, &RecordingController::BtnAufzeichnenClick);
    showState();
}

void RecordingController::BtnAufzeichnenClick()
{
    if (m_recorder.isRecording()) {
        stopRecording();
        return;
    }
    const QString chosen = m_prompts->saveFileName(tr("Aufzeichnen"), suggestedName(),
                                                   tr("CSV-Datei") + QStringLiteral(" (*.csv)"));
    // An empty name means that no file was chosen, and everything stays as it was.
    if (!chosen.isEmpty())
        startRecording(saveprompts::withDefaultSuffix(chosen, QStringLiteral("csv")));
}

bool RecordingController::startRecording(const QString& fileName)
{
    // Asked before openFile(), because afterwards a file just created could not be told from one
    // that was there already.
    const bool existed = QFile::exists(fileName);
    QString reason;
    std::unique_ptr<QIODevice> file = MeasurementRecorder::openFile(fileName, &reason);
    if (!file) {
        m_prompts->error(tr("Die Aufzeichnung kann nicht beginnen: „%1“ kann nicht geschrieben werden.\n%2")
                             .arg(QDir::toNativeSeparators(fileName), reason));
        return false;
    }
    // Kept for the next suggested name, even if the start below fails.
    m_folder = QFileInfo(fileName).absolutePath();
    if (!startRecording(std::move(file), fileName)) {
        // A file made for this recording does not stay behind empty.
        if (!existed && QFileInfo(fileName).size() == 0)
            QFile::remove(fileName);
        return false;
    }
    return true;
}

bool RecordingController::startRecording(std::unique_ptr<QIODevice> device, const QString& fileName)
{
    if (!m_recorder.start(std::move(device), fileName)) {
        m_prompts->error(tr("Die Aufzeichnung kann nicht beginnen: „%1“ kann nicht geschrieben werden.\n%2")
                             .arg(QDir::toNativeSeparators(fileName), m_recorder.errorText()));
        // Clears the status label, which may still show the end of an earlier recording.
        m_outcome = Outcome::None;
        showState();
        return false;
    }
    m_outcome = Outcome::Running;
    showState();
    return true;
}

void RecordingController::stopRecording()
{
    // Without a running recording the outcome stays, so a shown failure is not overwritten by
    // "beendet".
    if (!m_recorder.isRecording())
        return;
    m_recorder.stop();
    m_outcome = Outcome::Stopped;
    showState();
}

void RecordingController::recordingFailed(const QString& fileName, const QString& reason)
{
    m_outcome = Outcome::Failed;
    // Button and label are brought up to date before the message, which may wait for the user.
    showState();
    // One arg() call with all three texts replaces them in a single pass, so a "%1" or "%2" inside
    // a file name is not taken for a placeholder.
    m_prompts->error(
        tr("Die Aufzeichnung wurde beendet: „%1“ kann nicht weiter geschrieben werden.\n%2\n"
           "Die bisher aufgezeichneten Zeilen (%3) bleiben in der Datei.")
            .arg(QDir::toNativeSeparators(fileName), reason, numfmt::formatInteger(m_recorder.lineCount())));
}

void RecordingController::retranslate()
{
    showState();
}

void RecordingController::showState()
{
    if (m_toggle)
        m_toggle->setText(m_recorder.isRecording() ? tr("Aufzeichnung &beenden") : tr("&Aufzeichnen…"));
    if (!m_status)
        return;
    // The texts for a stopped or failed recording read name and count after its end, so they rely
    // on the recorder keeping both until the next start.
    const QString name = QFileInfo(m_recorder.fileName()).fileName();
    const QString lines = numfmt::formatInteger(m_recorder.lineCount());
    switch (m_outcome) {
    case Outcome::None:
        m_status->clear();
        break;
    case Outcome::Running:
        m_status->setText(tr("Aufzeichnung läuft: %1 (Zeilen: %2)").arg(name, lines));
        break;
    case Outcome::Stopped:
        m_status->setText(tr("Aufzeichnung beendet: %1 (Zeilen: %2)").arg(name, lines));
        break;
    case Outcome::Failed:
        m_status->setText(tr("Aufzeichnung abgebrochen: %1 (Zeilen: %2)").arg(name, lines));
        break;
    }
    m_status->setToolTip(m_outcome == Outcome::None ? QString()
                                                    : QDir::toNativeSeparators(m_recorder.fileName()));
}

QString RecordingController::suggestedName() const
{
    // Hyphens stand in the time as well, 14:05 giving "14-05", because Windows allows no colon in
    // a file name.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm"));
    return filedialogstart::unusedFileName(filedialogstart::startFolder(m_folder),
                                           tr("Messung") + QLatin1Char('_') + stamp, QStringLiteral("csv"));
}
