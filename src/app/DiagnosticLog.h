#pragma once
// The two log sinks: the traffic log on the "USB" page and the log window that
// collects the refresh calls. Both are bounded, so days of live polling keep the
// memory flat and appending costs the same on a full log as on an empty one.
#include <QByteArray>
#include <QPointer>
#include <QString>

class QPlainTextEdit;

class DiagnosticLog {
public:
    static constexpr int MaxLines = 100000;

    void setMainSink(QPlainTextEdit* memo);
    void setWindowSink(QPlainTextEdit* memo); // the log window, once it exists

    void append(const QString& line);
    void hexDump(const QByteArray& bytes);
    void appendToWindow(const QString& line);
    void clear();

private:
    QPointer<QPlainTextEdit> m_main;
    QPointer<QPlainTextEdit> m_window;
};
