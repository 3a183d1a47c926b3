#pragma once
// The lines of "ksdctl live": the readings in the texts of the window's live
// page, or as CSV for logging.
#include "protocol/Measurement.h"

#include <QDateTime>
#include <QString>

namespace cli {

// "12:00:01  Temperatur: 23,4 °C  Widerstand: 12.345,6 Ohm  ..."
QString liveLine(const protocol::Measurement& measurement, const QDateTime& time);

// CSV for spreadsheets set to German: ";" between fields, decimal comma, no
// thousands points, the time in ISO 8601. The column names are fixed, so that a
// script can rely on them.
QString csvHeader();
QString csvLine(const protocol::Measurement& measurement, const QDateTime& time);

} // namespace cli
