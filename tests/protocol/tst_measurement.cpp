// Decoding of the measurement reply and the texts shown for it.
#include "Fixtures.h"
#include "TestRegistry.h"
#include "protocol/Measurement.h"
#include "protocol/Requests.h"

#include <QTest>

using namespace protocol;

// Feeds hand-written reply bytes to decodeMeasurement and compares the fields, the log lines made
// from them and the bytes encodeMeasurement gives back. The label texts are tested apart from
// decoding, on raw numbers.
class TestMeasurement : public QObject {
    Q_OBJECT

private slots:
    // Every field distinct and wider than one byte where it can be, so a field
    // read one byte off or in the wrong order shows.
    void decodesEveryField()
    {
        // Multi-byte fields lie low byte first: 40 E2 01 00 is 0x0001E240, which is 123456. The
        // configuration CRC starts at byte 6 and the reply CRC at byte 30. Bytes 5 and 24 are not
        // zero, so they would show if they leaked into a neighbouring field.
        const TUsbReport reply = fixtures::report("43 1D 03 4D 01 99"
                                                  "5F C6"       // configuration CRC
                                                  "34 12"       // temperature converter
                                                  "40 E2 01 00" // 123456 = 12.345,6 Ohm
                                                  "EA 00"       // 234 = 23,4 °C
                                                  "87 D6 12 00" // 1234567 nS
                                                  "40 4B 4C 00" // 5000000 nS
                                                  "77 05"       // byte 24 unused, shunt 5
                                                  "E8 03 10 27" // 1000, 10000
                                                  "0A BC");     // reply CRC
        const Measurement m = decodeMeasurement(reply);
        QCOMPARE(m.configCrc, quint16(0xC65F));
        QCOMPARE(m.ohmRaw, 123456u);
        QCOMPARE(m.tempRaw, quint16(234));
        QCOMPARE(m.lfUncompensatedNs, 1234567u);
        QCOMPARE(m.lfCompensatedNs, 5000000u);
        QCOMPARE(m.shunt, quint8(5));
        QCOMPARE(m.temperature(), 23.4);

        // The converter bytes appear singly (0x34 is 52, 0x12 is 18) and as one number, 0x1234 or
        // 4660. Ohm and LF stay raw integers here, while the temperature is already in degrees
        // with a decimal comma.
        QCOMPARE(detailLines(m),
                 (QStringList{"buf8: 52", "buf9: 18", "Temp AD Digits x16: 4660", "Ohm: 123456", "Temp: 23,4",
                              "LF UK: 1234567", "LF Komp.: 5000000", "freq10_T2: 1000", "freq10_T3: 10000"}));
        // The bytes 0A BC are stored low byte first and shown high byte first.
        QCOMPARE(receivedCrcLine(m), QString("CRC Empfangen: BC0A"));
        QCOMPARE(shuntText(m.shunt), QString("Int. Shunt: 5"));

        // Writing the fields back puts every byte where it was read from; only
        // the two bytes nobody interprets stay zero.
        TUsbReport expected = reply;
        expected[5] = 0;
        expected[24] = 0;
        QCOMPARE(encodeMeasurement(m).toByteArray().toHex(' '), expected.toByteArray().toHex(' '));
    }

    void configCrcComparedWithWriteFrame_data()
    {
        QTest::addColumn<QByteArray>("crcBytes");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << QByteArray("5F C6") << true;
        // The right bytes in the wrong order must not count as a match.
        QTest::newRow("swapped") << QByteArray("C6 5F") << false;
        QTest::newRow("zero") << QByteArray("00 00") << false;
    }
    void configCrcComparedWithWriteFrame()
    {
        QFETCH(QByteArray, crcBytes);
        QFETCH(bool, matches);
        // The two strings join without a space, giving "01 005F C6". This relies on report()
        // taking the digits in pairs, so that the CRC falls on bytes 6 and 7.
        const Measurement m = decodeMeasurement(fixtures::report("43 1D 03 4D 01 00" + crcBytes));
        QCOMPARE(configCrcMatches(m, buildConfigWriteRequest(fixtures::exampleFields())), matches);
        QCOMPARE(configCrcLine(matches), matches ? QString("CRC Stimmt mit Konfig überein")
                                                 : QString("CRC Stimmt NICHT mit Konfig überein"));
    }

    void labelTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The raw values are tenths of an ohm, tenths of a degree and nanosiemens. The texts put a
        // dot between thousands and a comma before a fixed number of decimals, so 250 gives 25,0
        // °C and 5 nS gives 0,005 µS.
        QTest::newRow("ohm with thousands") << ohmText(123456) << "12.345,6 Ohm";
        QTest::newRow("ohm one") << ohmText(10) << "1,0 Ohm";
        QTest::newRow("ohm zero") << ohmText(0) << "0,0 Ohm";
        // 4294967295 tenths; taken as a signed 32-bit number the same bits would read -0,1.
        QTest::newRow("ohm largest") << ohmText(0xFFFFFFFF) << "429.496.729,5 Ohm";
        QTest::newRow("temp tenths") << temperatureText(234) << "23,4 °C";
        QTest::newRow("temp whole keeps its decimal") << temperatureText(250) << "25,0 °C";
        QTest::newRow("temp zero") << temperatureText(0) << "0,0 °C";
        QTest::newRow("temp one tenth") << temperatureText(1) << "0,1 °C";
        // Taken as a signed 16-bit number this would be -0,1 °C.
        QTest::newRow("temp no sign") << temperatureText(65535) << "6.553,5 °C";
        QTest::newRow("lf whole µS") << conductivityText(5000000) << "5.000,000 µS";
        QTest::newRow("lf nS digits") << conductivityText(1234567) << "1.234,567 µS";
        QTest::newRow("lf below 1 µS") << conductivityText(5) << "0,005 µS";
    }
    void labelTexts()
    {
        // The text was already formatted when its row was added, which lets one test serve three
        // formatters.
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

KSD_REGISTER_TEST(TestMeasurement);
#include "tst_measurement.moc"
