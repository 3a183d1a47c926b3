#pragma once
// The one CSV form of live readings, written by the window's recording and by
// "ksdctl live --csv": what spreadsheet programs take in German. UTF-8 with a
// byte-order mark (for "µ" and "°"), semicolons between the columns, a decimal
// comma and no thousands separators, lines ending in CR LF, the local time in
// ISO 8601 with its offset from UTC. The conductivities are always in µS, so a
// range change during a recording does not change a column's unit.
#include "protocol/Measurement.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

namespace protocol::csv {

// Written before the header line.
inline const QString ByteOrderMark(QChar(0xFEFF));
// Ends every line, the header's included.
inline const QString LineEnd = QStringLiteral("\r\n");

// The column names with their units, in the interface language.
QString headerLine();
// One reading, without the line end.
QString line(const Measurement& measurement, const QDateTime& time);
// "2024-05-14T09:30:05+02:00"
QString timeText(const QDateTime& time);

} // namespace protocol::csv
