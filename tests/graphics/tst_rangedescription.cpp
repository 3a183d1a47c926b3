// The range panels in words: the scale, the outputs on it and the reading.
#include "TestRegistry.h"
#include "graphics/RangeDescription.h"

#include <QTest>
#include <optional>

using namespace graphics;

// Makes the type known to Qt's meta-type system, so that it can be a column of the test table and
// be fetched from it.
Q_DECLARE_METATYPE(graphics::Panel)
Q_DECLARE_METATYPE(std::optional<graphics::LiveMarks>)

namespace {

// Range "5.000µS": output 1 switches on conductivity, output 2 pulses on temperature.
RangeScene scene(bool inverted)
{
    RangeScene s;
    // The values are function, source, inversion and the two switching points. Function 0 is a
    // window and 1 pulses; source 0 is conductivity and 1 temperature.
    s.outputs[0] = OutputSettings{0, 0, inverted, 4000, 5000};
    s.outputs[1] = OutputSettings{1, 1, false, 0, 100};
    // The last number is the count of nS in one unit of the scale: 1000 for µS.
    s.range = ScaleRange{5000, QStringLiteral("µS"), 1000};
    return s;
}

// The temperature comes first here, in °C, then the conductivity in nS.
LiveMarks marks(double temperature, double conductivityNs)
{
    return LiveMarks{LiveValues{temperature, conductivityNs}, ScaleRange{5000, QStringLiteral("µS"), 1000}};
}

} // namespace

// Compares the whole sentence, so wording, order, decimal comma and units are fixed together.
class TestRangeDescription : public QObject {
    Q_OBJECT
private slots:
    void describesScaleOutputsAndReading_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<std::optional<LiveMarks>>("needles");
        QTest::addColumn<QString>("description");
        // An empty optional stands for no reading and must give its own closing sentence. Output 2
        // is left out because its source is temperature.
        QTest::newRow("conductivity, no reading")
            << Panel::Conductivity << false << std::optional<LiveMarks>()
            << QStringLiteral(
                   "Skala 0 bis 5000 µS. Optokoppler 1: Schaltpunkte 4000 und 5000 µS. Kein Messwert.");
        // 4210500 nS divided by 1000 is 4210.5 µS, written with a decimal comma and no thousands
        // separator.
        QTest::newRow("conductivity, inverted, reading")
            << Panel::Conductivity << true << std::optional(marks(23.5, 4210500))
            << QStringLiteral(
                   "Skala 0 bis 5000 µS. Optokoppler 1: Schaltpunkte 4000 und 5000 µS, invertiert. "
                   "Messwert: 4210,5 µS.");
        // Full scale is 5000 × 1000 = 5000000 nS, so this reading is over it by the smallest whole
        // step and no number is given.
        QTest::newRow("conductivity over the range")
            << Panel::Conductivity << false << std::optional(marks(23.5, 5000001))
            << QStringLiteral("Skala 0 bis 5000 µS. Optokoppler 1: Schaltpunkte 4000 und 5000 µS. "
                              "Messwert über dem Messbereich.");
        // 23.456 is rounded to two decimals, 23,46. The points 0 and 100 of the pulsing output are
        // not named, as pulses cover the whole scale.
        QTest::newRow("temperature, pulses, reading")
            << Panel::Temperature << false << std::optional(marks(23.456, 0))
            << QStringLiteral("Skala 0 bis 100 °C. Optokoppler 2: Impulse proportional zum Messwert über die "
                              "ganze Skala. Messwert: 23,46 °C.");
    }
    void describesScaleOutputsAndReading()
    {
        QFETCH(Panel, panel);
        QFETCH(bool, inverted);
        QFETCH(std::optional<LiveMarks>, needles);
        QFETCH(QString, description);
        QCOMPARE(describeRangePanel(panel, scene(inverted), needles), description);
    }
};

KSD_REGISTER_TEST(TestRangeDescription);
#include "tst_rangedescription.moc"
