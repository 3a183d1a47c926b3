/*
 * Turns one measurement and its time into a console line, either captioned for reading or as CSV.
 * The number texts come from the protocol functions. The CSV side adds the byte-order mark once,
 * in csvHeader(), which therefore has to be printed before the first csvLine().
 */
#include "LiveFormat.h"

#include "Texts.h"
#include "protocol/MeasurementCsv.h"

namespace cli {

QString liveLine(const protocol::Measurement& m, const QDateTime& time)
{
    // Two blanks part the readings, as one blank already stands between caption and value.
    const QString gap = QStringLiteral("  ");
    return time.toString(QStringLiteral("HH:mm:ss")) + gap + windowCaption("Temperatur:") + QLatin1Char(' ') +
           protocol::temperatureText(m.tempRaw) + gap + windowCaption("Widerstand:") + QLatin1Char(' ') +
           protocol::ohmText(m.ohmRaw) + gap + windowCaption("Leitwert unkompensiert:") + QLatin1Char(' ') +
           protocol::conductivityText(m.lfUncompensatedNs) + gap + windowCaption("Leitwert kompensiert:") +
           QLatin1Char(' ') + protocol::conductivityText(m.lfCompensatedNs) + gap +
           protocol::shuntText(m.shunt);
}

namespace {

// The console ends each line in LF; the CR makes it the file's CR LF.
const QChar CarriageReturn = QLatin1Char('\r');

} // namespace

QString csvHeader()
{
    return protocol::csv::ByteOrderMark + protocol::csv::headerLine() + CarriageReturn;
}

QString csvLine(const protocol::Measurement& m, const QDateTime& time)
{
    return protocol::csv::line(m, time) + CarriageReturn;
}

} // namespace cli
