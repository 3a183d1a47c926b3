#pragma once
// The numbered versions that the save loop (save_loop.cpp) writes and the
// kill-during-save test expects: a ".vek" configuration, a saved log and the
// lines of a CSV recording, each recognisable from its contents alone.
#include "MeasurementRecorder.h"
#include "common/LineRing.h"
#include "common/LogFile.h"
#include "config/ConfigFileActions.h"
#include "config/Settings.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

namespace saveversions {

inline const QString ProgramVersion = QStringLiteral("1.0.0.1");
inline const QString VekName = QStringLiteral("anlage.vek");
inline const QString LogName = QStringLiteral("log.txt");
inline const QString CsvName = QStringLiteral("messung.csv");

// Large enough that writing it takes several system calls (the log is written
// in pieces of 256 KiB), so that a kill often lands in the middle of it.
constexpr int LogLines = 20000;

// Version k of the configuration: the two delays of output 1 carry k.
inline void setConfigVersion(config::Settings& settings, int k)
{
    settings.setText(config::SettingId::edit_relais_verz_ein, QString::number(k % 256));
    settings.setText(config::SettingId::edit_relais_verz_aus, QString::number(k / 256 % 256));
}

inline int configVersion(const config::FileValues& values)
{
    return values[config::FileKey::VerzEin1].toInt() + 256 * values[config::FileKey::VerzAus1].toInt();
}

inline QString saveConfigVersion(const QString& path, int k)
{
    config::Settings settings;
    setConfigVersion(settings, k);
    return config::saveConfigFile(path, settings, ProgramVersion).error;
}

// The bytes of version k as a save into an earlier version writes them; the
// file for it is made in `scratch`.
inline QByteArray configBytes(const QString& scratch, int k)
{
    const QString path = QDir(scratch).filePath(QStringLiteral("version-%1.vek").arg(k));
    QByteArray bytes;
    if (saveConfigVersion(path, 0).isEmpty() && saveConfigVersion(path, k).isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    QFile::remove(path);
    return bytes;
}

inline QString logLine(int k, int line)
{
    return QStringLiteral("Version %1, Zeile %2: 43 01 4D 03 01 00 12 34 56 78").arg(k).arg(line);
}

inline QString saveLogVersion(const QString& path, int k)
{
    LineRing ring(LogLines);
    for (int line = 0; line < LogLines; ++line)
        ring.append(logLine(k, line));
    return logfile::write(ring, path);
}

inline QByteArray logBytes(int k)
{
    QByteArray bytes;
    for (int line = 0; line < LogLines; ++line)
        bytes += logLine(k, line).toUtf8() + '\n';
    return bytes;
}

// Reading k of the recording.
inline StampedReading reading(int k)
{
    const QDateTime start(QDate(2024, 5, 14), QTime(9, 30), QTimeZone(2 * 3600));
    StampedReading r{start.addSecs(k), {}};
    r.measurement.lfCompensatedNs = quint32(1000000 + k);
    r.measurement.lfUncompensatedNs = quint32(2000000 + k);
    r.measurement.tempRaw = quint16(200 + k % 100);
    r.measurement.ohmRaw = quint32(5000 + k);
    return r;
}

inline QByteArray csvLine(int k)
{
    return MeasurementRecorder::line(reading(k)).toUtf8() + "\r\n";
}

inline QByteArray csvHead()
{
    return (QString(QChar(0xFEFF)) + MeasurementRecorder::headerLine()).toUtf8() + "\r\n";
}

} // namespace saveversions
