#pragma once
// The lines of "ksdctl live": the readings in the texts of the window's live
// page, or as CSV for logging.
#include "protocol/Measurement.h"

#include <QDateTime>
#include <QString>

namespace cli {

// "12:00:01  Temperatur: 23,4 °C  Widerstand: 12.345,6 Ohm  ..."
QString liveLine(const protocol::Measurement& measurement, const QDateTime& time);

// The window's recording format (protocol/MeasurementCsv.h), line by line: the
// first line carries the byte-order mark and the header, every line its CR of
// the CR LF line end (the console adds the LF).
QString csvHeader();
QString csvLine(const protocol::Measurement& measurement, const QDateTime& time);

} // namespace cli
