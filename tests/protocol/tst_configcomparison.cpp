// Two configurations setting by setting: which rows differ, and how each side's
// value reads.
#include "Fixtures.h"
#include "TestRegistry.h"
#include "config/ConfigFixture.h"
#include "protocol/ConfigComparison.h"

#include <QTest>

using config::SettingId;
using protocol::ComparisonRow;
using protocol::ConfigFields;
using protocol::ConfigSnapshot;

// Lets a test table hold ConfigFields in a column and QFETCH take it out. It has to stand at
// global scope, outside the namespaces, and before the first use as a column type.
Q_DECLARE_METATYPE(protocol::ConfigFields)

namespace {

// Makes each row one "caption|first|second" text, so that a whole table compares in a single
// QCOMPARE and a failure shows the first text that is off. The differs flag is not part of it and
// is checked through differing() or differenceCount().
QStringList rowTexts(const QList<ComparisonRow>& rows)
{
    QStringList texts;
    for (const ComparisonRow& row : rows)
        texts << row.caption + QLatin1Char('|') + row.first + QLatin1Char('|') + row.second;
    return texts;
}

// Keeps the order of the table, which the expected lists rely on.
QList<ComparisonRow> differing(const QList<ComparisonRow>& rows)
{
    QList<ComparisonRow> result;
    for (const ComparisonRow& row : rows)
        if (row.differs)
            result << row;
    return result;
}

// The window is the first side and the example configuration, playing the transmitter, the second;
// row.first is thus the window's text.
QList<ComparisonRow> compareWithExample(const ConfigSnapshot& window)
{
    return protocol::compareConfigurations(window, ConfigSnapshot::fromFields(fixtures::exampleFields()));
}

} // namespace

// A snapshot comes either from the window's settings, where texts may be invalid and numbers have
// fractions, or from the fields of a transmitter. The tests compare two snapshots and look at
// three answers that have to agree: the rows marked as differing, their count, and sameAs(). The
// example fields serve as the common starting point, and each test moves away from them by as
// little as it can.
class TestConfigComparison : public QObject {
    Q_OBJECT
private slots:
    // Ties the two sources together: the start-up settings and the example fields must give the
    // same snapshot and the same texts.
    void startupWindowAgainstItsOwnFrame()
    {
        ConfigFixture f;
        const ConfigSnapshot window = ConfigSnapshot::fromSettings(f.settings, f.rules);
        const QList<ComparisonRow> rows = compareWithExample(window);
        QVERIFY(window.sameAs(ConfigSnapshot::fromFields(fixtures::exampleFields())));
        QCOMPARE(protocol::differenceCount(rows), 0);
        const QString o1 = QStringLiteral("Optokoppler 1 – ");
        const QString o2 = QStringLiteral("Optokoppler 2 – ");
        // The full table in its fixed order: 7 general rows, then 8 for each output, 23 in all.
        // Tests below pick rows 9 and 11 by position, so a new or moved row changes them too. Rows
        // for the full scale and for unknown bits are absent, as neither side gives cause for
        // them.
        QCOMPARE(rowTexts(rows), (QStringList{
                                     "Mesbereich Auswahl|5.000µS|5.000µS",
                                     "Zellkonstante|ZK 1|ZK 1",
                                     "ZK Abgleich|0,0 %|0,0 %",
                                     "Temperaturkompensation|TK-Nat|TK-Nat",
                                     "Temperaturkompensation – TK-Lin|3,0 %|3,0 %",
                                     "Referenz Temperatur|25°|25°",
                                     "Messart|Leitfähigkeit (Siemens)|Leitfähigkeit (Siemens)",
                                     o1 + "Quelle|LF|LF",
                                     o1 + "Funktion:|Schaltpunkt|Schaltpunkt",
                                     o1 + "von:|4000,0 µS|4000,0 µS",
                                     o1 + "bis:|5000,0 µS|5000,0 µS",
                                     o1 + "Einschaltverzögerung:|0 Sekunden|0 Sekunden",
                                     o1 + "Ausschaltverzögerung:|0 Sekunden|0 Sekunden",
                                     o1 + "Invertiert|Normal|Normal",
                                     o1 + "Frequenz|1kHz|1kHz",
                                     o2 + "Quelle|Temperatur|Temperatur",
                                     o2 + "Funktion:|Impulse prop Messwert|Impulse prop Messwert",
                                     o2 + "von:|0,0 °C|0,0 °C",
                                     o2 + "bis:|100,0 °C|100,0 °C",
                                     o2 + "Einschaltverzögerung:|0 Sekunden|0 Sekunden",
                                     o2 + "Ausschaltverzögerung:|0 Sekunden|0 Sekunden",
                                     o2 + "Invertiert|Normal|Normal",
                                     o2 + "Frequenz|100Hz|100Hz",
                                 }));
    }

    // Each row changes one field or flag of the example and names the one table row that must
    // differ, with both its texts. The changes go to the second side, so the first text is that of
    // the example.
    void eachSettingDifferingAlone_data()
    {
        QTest::addColumn<ConfigFields>("other");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        const ConfigFields base = fixtures::exampleFields();
        // Every call starts from a fresh copy of the example, so changes do not add up. The
        // parameter is auto because each lambda has its own type, and the texts go through
        // fromUtf8 for their umlauts, dashes and signs.
        const auto row = [&base](const char* name, auto change, const char* caption, const char* first,
                                 const char* second) {
            ConfigFields other = base;
            change(other);
            QTest::newRow(name) << other << QString::fromUtf8(caption) << QString::fromUtf8(first)
                                << QString::fromUtf8(second);
        };
        using F = ConfigFields&;
        // The full scale stays at 50000 although the range is another one, and still no row for it
        // may appear.
        row(
            "range", [](F f) { f.rangeIndex = 6; }, "Mesbereich Auswahl", "5.000µS", "2.000µS");
        // An index outside the list must not borrow another range's name; the raw number is shown
        // instead.
        row(
            "range the program does not know", [](F f) { f.rangeIndex = 25; }, "Mesbereich Auswahl",
            "5.000µS", "unbekannt (25)");
        // With the same range on both sides, a differing full scale gets a row that is otherwise
        // left out. The device value counts tenths: 40000 reads as 4000 µS.
        row(
            "full scale alone", [](F f) { f.fullScaleDevice = 40000; }, "Mesbereich Auswahl – Endwert",
            "5000 µS", "4000 µS");
        row(
            "cell constant", [](F f) { f.generalFlags |= protocol::gflag::CellConstant01; }, "Zellkonstante",
            "ZK 1", "ZK 01");
        // The byte is signed and counts tenths: 0x88 is 136, less 256 gives -120, shown as -12,0
        // %.
        row(
            "trim", [](F f) { f.zkTrim10 = 0x88; }, "ZK Abgleich", "0,0 %", "-12,0 %");
        row(
            "compensation", [](F f) { f.generalFlags |= protocol::gflag::LinearCompensation; },
            "Temperaturkompensation", "TK-Nat", "TK-Lin");
        // The coefficient counts as a difference even though both sides are set to TK-Nat and do
        // not use it.
        row(
            "compensation coefficient", [](F f) { f.tkLin10 = 25; }, "Temperaturkompensation – TK-Lin",
            "3,0 %", "2,5 %");
        row(
            "reference temperature", [](F f) { f.generalFlags &= ~protocol::gflag::Reference25; },
            "Referenz Temperatur", "25°", "20°");
        row(
            "measuring kind", [](F f) { f.generalFlags |= protocol::gflag::Resistance; }, "Messart",
            "Leitfähigkeit (Siemens)", "Widerstand (Ohm)");
        // A bit with no setting behind it still has to be seen, or two unlike configurations would
        // pass as the same. It gets an extra row with the unknown bits in hex.
        row(
            "unknown setting bit", [](F f) { f.generalFlags |= 0x40; }, "Unbekannte Bits der Einstellungen",
            "0x00", "0x40");
        // The stored points stay 40000 and 50000, so the rows for von and bis must not count as
        // different, although a temperature output reads in °C.
        row(
            "output 1 source", [](F f) { f.out[0].flags |= protocol::oflag::SourceTemperature; },
            "Optokoppler 1 – Quelle", "LF", "Temperatur");
        row(
            "output 1 function", [](F f) { f.out[0].flags |= protocol::oflag::Pulses; },
            "Optokoppler 1 – Funktion:", "Schaltpunkt", "Impulse prop Messwert");
        // Function2 set on an output without Pulses gives function number 2, which has no name in
        // the lists and is shown as a number.
        row(
            "output 1 function the lists do not have",
            [](F f) { f.out[0].flags |= protocol::oflag::Function2; },
            "Optokoppler 1 – Funktion:", "Schaltpunkt", "unbekannt (2)");
        // Device values are tenths here as well: 39000 reads as 3900,0 µS.
        row(
            "output 1 lower point", [](F f) { f.out[0].lower = 39000; }, "Optokoppler 1 – von:", "4000,0 µS",
            "3900,0 µS");
        row(
            "output 1 upper point", [](F f) { f.out[0].upper = 45000; }, "Optokoppler 1 – bis:", "5000,0 µS",
            "4500,0 µS");
        row(
            "output 1 switch-on delay", [](F f) { f.out[0].delayOn = 17; },
            "Optokoppler 1 – Einschaltverzögerung:", "0 Sekunden", "17 Sekunden");
        // 250 is the highest delay shown without a remark; the next row, 251, is the first above
        // the limit.
        row(
            "output 1 switch-off delay", [](F f) { f.out[0].delayOff = 250; },
            "Optokoppler 1 – Ausschaltverzögerung:", "0 Sekunden", "250 Sekunden");
        row(
            "output 1 delay above the limit", [](F f) { f.out[0].delayOn = 251; },
            "Optokoppler 1 – Einschaltverzögerung:", "0 Sekunden", "251 Sekunden (über 250)");
        // The largest value a byte can hold, shown as it is with the remark.
        row(
            "output 1 delay 255", [](F f) { f.out[0].delayOff = 255; },
            "Optokoppler 1 – Ausschaltverzögerung:", "0 Sekunden", "255 Sekunden (über 250)");
        row(
            "output 1 inversion", [](F f) { f.out[0].flags |= protocol::oflag::Inverted; },
            "Optokoppler 1 – Invertiert", "Normal", "Invertiert");
        row(
            "output 1 frequency", [](F f) { f.out[0].flags &= ~protocol::oflag::Pulse1kHz; },
            "Optokoppler 1 – Frequenz", "1kHz", "100Hz");
        // Each output has its own row for unknown bits, apart from the one for the general
        // settings.
        row(
            "output 1 unknown bit", [](F f) { f.out[0].flags |= 0x80; }, "Optokoppler 1 – Unbekannte Bits",
            "0x00", "0x80");
        // Output 2 starts with temperature, pulses and 100Hz where output 1 has LF, switch point
        // and 1kHz. Its rows therefore clear flags that output 1 sets, and the other way round, so
        // both directions are covered.
        row(
            "output 2 source", [](F f) { f.out[1].flags &= ~protocol::oflag::SourceTemperature; },
            "Optokoppler 2 – Quelle", "Temperatur", "LF");
        row(
            "output 2 function", [](F f) { f.out[1].flags &= ~protocol::oflag::Pulses; },
            "Optokoppler 2 – Funktion:", "Impulse prop Messwert", "Schaltpunkt");
        // The same tenths with another unit: 100 reads as 10,0 °C.
        row(
            "output 2 lower point", [](F f) { f.out[1].lower = 100; }, "Optokoppler 2 – von:", "0,0 °C",
            "10,0 °C");
        row(
            "output 2 upper point", [](F f) { f.out[1].upper = 900; }, "Optokoppler 2 – bis:", "100,0 °C",
            "90,0 °C");
        row(
            "output 2 switch-on delay", [](F f) { f.out[1].delayOn = 5; },
            "Optokoppler 2 – Einschaltverzögerung:", "0 Sekunden", "5 Sekunden");
        row(
            "output 2 switch-off delay", [](F f) { f.out[1].delayOff = 9; },
            "Optokoppler 2 – Ausschaltverzögerung:", "0 Sekunden", "9 Sekunden");
        row(
            "output 2 inversion", [](F f) { f.out[1].flags |= protocol::oflag::Inverted; },
            "Optokoppler 2 – Invertiert", "Normal", "Invertiert");
        row(
            "output 2 frequency", [](F f) { f.out[1].flags |= protocol::oflag::Pulse1kHz; },
            "Optokoppler 2 – Frequenz", "100Hz", "1kHz");
    }
    // The list with a single text proves two things at once: the expected row differs, and no
    // other row is drawn in by the change.
    void eachSettingDifferingAlone()
    {
        QFETCH(ConfigFields, other);
        QFETCH(QString, caption);
        QFETCH(QString, first);
        QFETCH(QString, second);

        const ConfigSnapshot window = ConfigSnapshot::fromFields(fixtures::exampleFields());
        const QList<ComparisonRow> rows =
            protocol::compareConfigurations(window, ConfigSnapshot::fromFields(other));
        const QList<ComparisonRow> differences = differing(rows);
        QCOMPARE(rowTexts(differences),
                 QStringList{caption + QLatin1Char('|') + first + QLatin1Char('|') + second});
        QCOMPARE(protocol::differenceCount(rows), 1);
        QVERIFY(!window.sameAs(ConfigSnapshot::fromFields(other)));
    }

    // A tenth that is not sent is no difference, and the window's side shows the
    // point as it is sent and stored: in whole units, halves to the even one.
    void switchPointsCompareAsSent_data()
    {
        // The column "lower" is what the window holds in µS; "shown" is the window's text after
        // rounding. The transmitter keeps 40000, which is 4000,0 µS.
        QTest::addColumn<double>("lower");
        QTest::addColumn<bool>("differs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("same") << 4000.0 << false << QStringLiteral("4000,0 µS");
        QTest::newRow("a tenth above") << 4000.4 << false << QStringLiteral("4000,0 µS");
        // Cutting off the fraction would give 3999 and a false difference; rounding gives 4000.
        QTest::newRow("a tenth below") << 3999.6 << false << QStringLiteral("4000,0 µS");
        // 4000.5 lies midway between 4000 and 4001 and goes to the even 4000, the value the
        // transmitter has.
        QTest::newRow("half rounds to even") << 4000.5 << false << QStringLiteral("4000,0 µS");
        QTest::newRow("half rounds up to odd") << 4001.5 << true << QStringLiteral("4002,0 µS");
        QTest::newRow("one unit more") << 4001.0 << true << QStringLiteral("4001,0 µS");
    }
    void switchPointsCompareAsSent()
    {
        QFETCH(double, lower);
        QFETCH(bool, differs);
        QFETCH(QString, shown);
        ConfigFixture f;
        // The one setting moved away from start-up, so the count at the end can be no more than 1.
        f.settings.setNumber(SettingId::FloatSpinEdit_relais_min, lower);
        const QList<ComparisonRow> rows =
            compareWithExample(ConfigSnapshot::fromSettings(f.settings, f.rules));
        // Row 9, counted from 0, follows the 7 general rows and the source and function of output
        // 1. The caption check catches a shifted table before the values are judged.
        const ComparisonRow& row = rows.at(9);
        QCOMPARE(row.caption, QStringLiteral("Optokoppler 1 – von:"));
        QCOMPARE(row.differs, differs);
        QCOMPARE(row.first, shown);
        QCOMPARE(protocol::differenceCount(rows), differs ? 1 : 0);
    }

    // Under another cell constant the same number of microsiemens is kept as
    // another value, so the points differ although they read alike.
    void sameValueUnderAnotherCellConstant()
    {
        ConfigFields other = fixtures::exampleFields();
        other.generalFlags |= protocol::gflag::CellConstant01;
        // Under ZK 01 a device value is ten times as large for the same reading: 400000 there and
        // 40000 under ZK 1 both read 4000,0 µS. The lower point of output 2 is 0, which ten times
        // over is still 0, so it needs no line here and gives no difference.
        other.fullScaleDevice *= 10;
        other.out[0].lower *= 10;
        other.out[0].upper *= 10;
        other.out[1].upper *= 10;
        const QList<ComparisonRow> rows = protocol::compareConfigurations(
            ConfigSnapshot::fromFields(fixtures::exampleFields()), ConfigSnapshot::fromFields(other));
        // The device value in brackets is added where the two texts would be alike although the
        // stored values differ; without it the row would show a difference nobody can see. Points
        // whose texts differ anyway, as in the table of single changes, go without it.
        QCOMPARE(
            rowTexts(differing(rows)),
            (QStringList{"Zellkonstante|ZK 1|ZK 01",
                         "Optokoppler 1 – von:|4000,0 µS (Gerätewert 40000)|4000,0 µS (Gerätewert 400000)",
                         "Optokoppler 1 – bis:|5000,0 µS (Gerätewert 50000)|5000,0 µS (Gerätewert 500000)",
                         "Optokoppler 2 – bis:|100,0 °C (Gerätewert 1000)|100,0 °C (Gerätewert 10000)"}));
        // The full scale follows the range on both sides, so it has no row of its own.
        QCOMPARE(rows.size(), 23);
    }

    // The stored byte is chosen as the value a careless conversion of the text would give, so a
    // comparison by bytes would wrongly find the two sides equal.
    void delaysTheTransmitterCannotKeep_data()
    {
        QTest::addColumn<QString>("windowText");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("differs");
        QTest::addColumn<QString>("shown");
        // A failed conversion to a number commonly yields 0, hence the stored 0. The window's text
        // is shown in quotes as typed.
        QTest::newRow("not a number") << "abc" << 0 << true << QStringLiteral("„abc“ (ungültig)");
        // 300 less 256 is 44, the low byte of 300.
        QTest::newRow("beyond a byte is never its low bits")
            << "300" << 44 << true << QStringLiteral("„300“ (ungültig)");
        // The low byte of -1 is 255, which the next row shows to be a value a transmitter can
        // really hold.
        QTest::newRow("negative") << "-1" << 255 << true << QStringLiteral("„-1“ (ungültig)");
        // 255 fits into a byte, so it is above the limit but not invalid: the remark appears, and
        // equal values are still no difference.
        QTest::newRow("above the limit, as read")
            << "255" << 255 << false << QStringLiteral("255 Sekunden (über 250)");
    }
    // Puts the text into the window's switch-on delay of output 1 and the byte into the same delay
    // of the transmitter; all else is equal on both sides.
    void delaysTheTransmitterCannotKeep()
    {
        QFETCH(QString, windowText);
        QFETCH(int, stored);
        QFETCH(bool, differs);
        QFETCH(QString, shown);
        ConfigFixture f;
        f.settings.setText(SettingId::edit_relais_verz_ein, windowText);
        ConfigFields transmitter = fixtures::exampleFields();
        // The table carries the byte as an int, and the field takes 8 bits; the values given, 0 to
        // 255, fit.
        transmitter.out[0].delayOn = static_cast<quint8>(stored);
        const ConfigSnapshot window = ConfigSnapshot::fromSettings(f.settings, f.rules);

        const QList<ComparisonRow> rows =
            protocol::compareConfigurations(window, ConfigSnapshot::fromFields(transmitter));
        // Row 11 is two below the lower point at row 9; the caption check guards the position.
        QCOMPARE(rows.at(11).caption, QStringLiteral("Optokoppler 1 – Einschaltverzögerung:"));
        QCOMPARE(rows.at(11).first, shown);
        QCOMPARE(rows.at(11).differs, differs);
        QCOMPARE(protocol::differenceCount(rows), differs ? 1 : 0);
        // The same text in two windows (a file and the window) is the same setting.
        QVERIFY(window.sameAs(ConfigSnapshot::fromSettings(f.settings, f.rules)));
    }
};

KSD_REGISTER_TEST(TestConfigComparison);
#include "tst_configcomparison.moc"
