#pragma once
// "Aufzeichnen…" on the "Live" page: asks for a CSV file, records every
// accepted reading into it until "Aufzeichnung beenden", and shows beside the
// button that a recording runs, its file and its line count. A write that fails
// ends the recording with a message that names the file.
#include "MeasurementRecorder.h"
#include "SavePrompts.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QAbstractButton;
class QLabel;
class ReadingHistory;

class RecordingController : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QAbstractButton* toggle = nullptr; // "Aufzeichnen…" / "Aufzeichnung beenden"
        QLabel* status = nullptr;
    };

    RecordingController(ReadingHistory& history, Widgets widgets, std::unique_ptr<SavePrompts> prompts,
                        QObject* parent = nullptr);

    void setPrompts(std::unique_ptr<SavePrompts> prompts) { m_prompts = std::move(prompts); }

    // The button: asks for a file and starts, or ends the running recording.
    void BtnAufzeichnenClick();
    // Starts into `fileName`, replacing what it held. False, with a message, when
    // the file cannot be written.
    bool startRecording(const QString& fileName);
    // Starts on any device open for writing; the file opened by the above ends here.
    bool startRecording(std::unique_ptr<QIODevice> device, const QString& fileName);
    void stopRecording();

    const MeasurementRecorder& recorder() const { return m_recorder; }
    bool isRecording() const { return m_recorder.isRecording(); }

    // Texts that show state, again after the window took a new language.
    void retranslate();

private:
    enum class Outcome { None, Running, Stopped, Failed };

    void recordingFailed(const QString& fileName, const QString& reason);
    void showState();
    QString suggestedName() const;

    MeasurementRecorder m_recorder;
    QPointer<QAbstractButton> m_toggle;
    QPointer<QLabel> m_status;
    std::unique_ptr<SavePrompts> m_prompts;
    Outcome m_outcome = Outcome::None;
    QString m_folder; // where the last recording went
};
