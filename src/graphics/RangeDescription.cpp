/*
 * Puts a range panel into words as a row of short statements. describeRangePanel collects the
 * scale, then what outputText returns for the two outputs in order, then the reading, and joins
 * them with full stops. An output with nothing to say on this panel returns an empty text and
 * drops out of the row. On the conductivity panel the scale and switch points take their unit from
 * the scene, while the reading uses the range carried by the live marks.
 */
#include "RangeDescription.h"

#include "common/NumberFormat.h"

#include <QCoreApplication>
#include <QStringList>

namespace graphics {

namespace {

QString number(double value)
{
    return numfmt::formatGeneral(numfmt::roundToDecimals(value, 2));
}

QString unitOf(Panel panel, const RangeScene& scene)
{
    return panel == Panel::Conductivity ? scene.range.unit : QStringLiteral("°C");
}

QString outputText(int output, Panel panel, const RangeScene& scene)
{
    const OutputSettings& o = scene.outputs.at(static_cast<std::size_t>(output));
    // Source 0 belongs to the conductivity panel, any other value to the temperature panel.
    const bool onThisPanel = (o.source == 0) == (panel == Panel::Conductivity);
    if (!onThisPanel || (o.function != 0 && o.function != 1))
        return {};
    const QString name = QCoreApplication::translate("RangeDescription", "Optokoppler %1").arg(output + 1);
    if (o.function == 1)
        return QCoreApplication::translate("RangeDescription",
                                           "%1: Impulse proportional zum Messwert über die ganze Skala")
            .arg(name);
    // One arg call fills all four places in a single pass, so a percent sign in an inserted text
    // is not taken for a place.
    const QString points = QCoreApplication::translate("RangeDescription", "%1: Schaltpunkte %2 und %3 %4")
                               .arg(name, number(o.lower), number(o.upper), unitOf(panel, scene));
    return o.inverted ? QCoreApplication::translate("RangeDescription", "%1, invertiert").arg(points)
                      : points;
}

QString readingText(Panel panel, const std::optional<LiveMarks>& marks)
{
    if (!marks)
        return QCoreApplication::translate("RangeDescription", "Kein Messwert");
    if (panel == Panel::Temperature)
        return QCoreApplication::translate("RangeDescription", "Messwert: %1 °C")
            .arg(number(marks->values.temperature));
    const ScaleRange& range = marks->range;
    // A factor of zero or less counts as 1, which keeps the division below defined. With full
    // scale 5000 and factor 1000 the limit is 5000000 nS: 4210000 nS reads as 4210, and a value
    // exactly at full scale still reads as a number.
    const double nanoFactor = range.nanoFactor > 0 ? range.nanoFactor : 1;
    if (marks->values.conductivityNs > static_cast<double>(range.fullScale) * nanoFactor)
        return QCoreApplication::translate("RangeDescription", "Messwert über dem Messbereich");
    return QCoreApplication::translate("RangeDescription", "Messwert: %1 %2")
        .arg(number(marks->values.conductivityNs / nanoFactor), range.unit);
}

} // namespace

QString rangePanelName(Panel panel)
{
    return panel == Panel::Conductivity ? QCoreApplication::translate("RangeDescription", "Skala Leitwert")
                                        : QCoreApplication::translate("RangeDescription", "Skala Temperatur");
}

QString describeRangePanel(Panel panel, const RangeScene& scene, const std::optional<LiveMarks>& marks)
{
    const QString top =
        panel == Panel::Conductivity ? numfmt::formatInteger(scene.range.fullScale) : QStringLiteral("100");
    QStringList parts{
        QCoreApplication::translate("RangeDescription", "Skala 0 bis %1 %2").arg(top, unitOf(panel, scene))};
    for (int output = 0; output < 2; ++output)
        if (const QString text = outputText(output, panel, scene); !text.isEmpty())
            parts << text;
    parts << readingText(panel, marks);
    return parts.join(QStringLiteral(". ")) + QLatin1Char('.');
}

} // namespace graphics
