#pragma once
// The two log sinks: the traffic log on the "USB" page and the log window that
// collects the refresh calls. Both are bounded, so days of live polling keep the
// memory flat and appending costs the same on a full log as on an empty one.
// Lines written while a Batch is open reach the sink in one insertion when it
// closes: one received report writes some twenty lines, and inserting them one by
// one into a full log costs ten times as much.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

class DiagnosticLog {
public:
    static constexpr int MaxLines = 100000;

    void setMainSink(QPlainTextEdit* memo);
    void setWindowSink(QPlainTextEdit* memo); // the log window, once it exists

    class Batch {
    public:
        explicit Batch(DiagnosticLog& log) : m_log(log) { ++m_log.m_batchDepth; }
        ~Batch() { m_log.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        DiagnosticLog& m_log;
    };

    void append(const QString& line);
    void hexDump(const QByteArray& bytes);
    void appendToWindow(const QString& line);
    void clear();

private:
    void endBatch();

    QPointer<QPlainTextEdit> m_main;
    QStringList m_pending;
    int m_batchDepth = 0;
    QPointer<QPlainTextEdit> m_window;
};
