#pragma once
// Reading what a test run left behind: the lines of the diagnostic log and the
// reports the virtual transmitter's trace file recorded.
#include "LogView.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

namespace traffic {

inline const QString Connected = QStringLiteral("USB Verbunden");

// A received report is logged as "X" and eight dump lines before anything its
// handler writes.
constexpr int ReplyDumpLines = 8;

inline QStringList memoLines(const QPlainTextEdit* memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}

inline QStringList memoLines(const LogView* log)
{
    return log->toPlainText().split(QLatin1Char('\n'));
}

// What the handler of the last received report wrote to the log.
inline QStringList afterLastReply(const LogView* memo)
{
    const QStringList all = memoLines(memo);
    const qsizetype x = all.lastIndexOf(QStringLiteral("X"));
    return x < 0 ? QStringList{} : all.mid(x + 1 + ReplyDumpLines);
}

// The reports the backend traced in one direction ("->" sent, "<-" received),
// each as its spaced hex bytes.
inline QStringList traced(const QString& path, const QString& direction)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList reports;
    const QString marker = QLatin1Char(' ') + direction + QLatin1Char(' ');
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            reports << line.mid(at + marker.size());
    }
    return reports;
}

} // namespace traffic
