#pragma once
// Writes the accepted readings into a CSV file as they come: a header with the
// units, then one line per reading, each written through to the disk at once so
// that a crash or a pulled cable costs at most the line being written. A write
// that fails ends the recording; what was written before stays.
//
// The format is the program's one CSV form of readings (protocol/MeasurementCsv.h),
// which "ksdctl live --csv" writes too.
#include "ReadingHistory.h"

#include <QIODevice>
#include <QObject>
#include <QString>
#include <memory>

class MeasurementRecorder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MeasurementRecorder() override;

    // Starts on a device open for writing, named `fileName` in messages, with
    // the byte-order mark and the header. False, with errorText(), when they
    // cannot be written; nothing is recorded then.
    bool start(std::unique_ptr<QIODevice> device, const QString& fileName);
    // Opens `fileName` as a recording's file, replacing what it held: unbuffered,
    // so that each line goes to the system as it is written and a failure shows
    // with the line that caused it. Nothing, with the system's reason in
    // `error`, when it cannot be opened.
    static std::unique_ptr<QIODevice> openFile(const QString& fileName, QString* error);
    // Ends the recording and closes the device; the lines stay as written.
    void stop();

    // Writes one line. A failure ends the recording and emits failed().
    bool append(const StampedReading& reading);

    bool isRecording() const { return m_device != nullptr; }
    // The file of the running or of the last recording.
    const QString& fileName() const { return m_fileName; }
    // Lines of readings written (the header not counted).
    qint64 lineCount() const { return m_lines; }
    // Why the last start or append failed.
    const QString& errorText() const { return m_error; }

    static QString headerLine();
    static QString line(const StampedReading& reading);

signals:
    void lineWritten(qint64 lineCount);
    void failed(const QString& fileName, const QString& reason);

private:
    bool write(const QString& text);

    std::unique_ptr<QIODevice> m_device;
    QString m_fileName;
    qint64 m_lines = 0;
    QString m_error;
};
