/*
 * Formats one reading as a semicolon-separated row and supplies the matching header. headerLine()
 * and line() list their columns independently, so a column added, removed or moved in one must
 * change in the other too.
 */
#include "protocol/MeasurementCsv.h"

#include "common/NumberFormat.h"

#include <QStringList>
#include <cstdlib>

namespace protocol::csv {

namespace {

// A translated column name must not split the header into more columns.
QString column(const QString& name, const QString& unit)
{
    QString text = name;
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    return unit.isEmpty() ? text : text + QStringLiteral(" (") + unit + QLatin1Char(')');
}

} // namespace

QString headerLine()
{
    return QStringList{
        column(QCoreApplication::translate("MeasurementCsv", "Zeit"), QString()),
        column(QCoreApplication::translate("MeasurementCsv", "Leitwert kompensiert"), QStringLiteral("µS")),
        column(QCoreApplication::translate("MeasurementCsv", "Leitwert unkompensiert"), QStringLiteral("µS")),
        column(QCoreApplication::translate("MeasurementCsv", "Temperatur"), QStringLiteral("°C")),
        column(QCoreApplication::translate("MeasurementCsv", "Widerstand"), QStringLiteral("Ohm"))}
        .join(QLatin1Char(';'));
}

QString line(const Measurement& m, const QDateTime& time)
{
    // The compensated conductivity comes first, as in the header, although the reply carries it
    // second.
    return QStringList{timeText(time), numfmt::formatFixedPlain(m.lfCompensatedNs / 1000.0, 3),
                       numfmt::formatFixedPlain(m.lfUncompensatedNs / 1000.0, 3),
                       numfmt::formatFixedPlain(m.tempRaw / 10.0, 1),
                       numfmt::formatFixedPlain(m.ohmRaw / 10.0, 1)}
        .join(QLatin1Char(';'));
}

QString timeText(const QDateTime& time)
{
    const int offset = time.offsetFromUtc();
    // The sign is written separately because it would vanish for offsets under an hour: -1800 s is
    // 30 minutes, and -30 / 60 is 0. An offset of -12600 s gives 210 minutes and so "-03:30".
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QLatin1Char(offset < 0 ? '-' : '+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace protocol::csv
