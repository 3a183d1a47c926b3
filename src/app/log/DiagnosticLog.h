#pragma once
// The two log sinks: the traffic log on the "USB" page and the log window that
// collects the refresh calls. Each keeps its lines in a ring of MaxLines lines,
// so days of live polling keep the memory flat and appending costs the same on a
// full log as on an empty one. Lines written while a Batch is open reach the sink
// with one notification when it closes: one received report writes some twenty
// lines, and the view then catches up once instead of twenty times.
#include "LogModel.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

class LogView;

class DiagnosticLog {
public:
    static constexpr int MaxLines = 100000;

    DiagnosticLog();

    void setMainSink(LogView* view);
    // From the end of start-up on, the log window's lines are kept, whether its
    // window has been built yet or not; it shows them once it is.
    void openWindowLog() { m_windowOpen = true; }
    void setWindowSink(LogView* view); // the log window, once it exists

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
    // Kept for the log window only once start-up is over.
    void appendToWindow(const QString& line);
    void clear();

    LogModel& mainLines() { return m_main; }
    LogModel& windowLines() { return m_window; }

private:
    void endBatch();

    LogModel m_main;
    QStringList m_pending;
    int m_batchDepth = 0;
    LogModel m_window;
    QPointer<LogView> m_windowView;
    bool m_windowOpen = false;
};
