#include "LiveFormat.h"

#include "Texts.h"
#include "common/NumberFormat.h"

namespace cli {

namespace {

// The number of a fixed-point text without its thousands points.
QString plain(double value, int decimals)
{
    return numfmt::formatFixed(value, decimals).remove(QLatin1Char('.'));
}

} // namespace

QString liveLine(const protocol::Measurement& m, const QDateTime& time)
{
    const QString gap = QStringLiteral("  ");
    return time.toString(QStringLiteral("HH:mm:ss")) + gap + windowCaption("Temperatur:") + QLatin1Char(' ') +
           protocol::temperatureText(m.tempRaw) + gap + windowCaption("Widerstand:") + QLatin1Char(' ') +
           protocol::ohmText(m.ohmRaw) + gap + windowCaption("Leitwert unkompensiert:") + QLatin1Char(' ') +
           protocol::conductivityText(m.lfUncompensatedNs) + gap + windowCaption("Leitwert kompensiert:") +
           QLatin1Char(' ') + protocol::conductivityText(m.lfCompensatedNs) + gap +
           protocol::shuntText(m.shunt);
}

QString csvHeader()
{
    return QStringLiteral(
        "Zeit;Temperatur °C;Widerstand Ohm;Leitwert unkompensiert µS;Leitwert kompensiert µS;"
        "Int. Shunt");
}

QString csvLine(const protocol::Measurement& m, const QDateTime& time)
{
    const QChar separator = QLatin1Char(';');
    return time.toString(Qt::ISODate) + separator + numfmt::formatGeneral(m.temperature()) + separator +
           plain(m.ohmRaw / 10.0, 1) + separator + plain(m.lfUncompensatedNs / 1000.0, 3) + separator +
           plain(m.lfCompensatedNs / 1000.0, 3) + separator + numfmt::formatInteger(m.shunt);
}

} // namespace cli
