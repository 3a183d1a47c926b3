/*
 * Checks both directions between the settings and the configuration frames. Going out, a
 * ConfigFixture supplies settings and rules, BuildConfigFrame turns them into fields and a send
 * buffer, and missing choices or unusable delays have to stop it before anything is logged. Coming
 * back, readReply packs chosen fields into a reply with a correct CRC, and applyReadReply writes
 * them into the settings. Switch points depend on range and cell constant in both directions, so
 * tests that care about them set those first.
 */
#include "Fixtures.h"
#include "TestRegistry.h"
#include "config/ConfigFixture.h"
#include "protocol/Crc16.h"
#include "protocol/SettingsFrame.h"

#include <QTest>

using config::SettingId;

namespace {

// Builds a frame from the fixture's current settings. The log is optional: without a list the
// lambda gets a null pointer and drops the lines.
protocol::ConfigFrameResult build(ConfigFixture& f, QStringList* log = nullptr)
{
    return protocol::BuildConfigFrame(f.settings, f.rules, [log](const QString& line) {
        if (log)
            *log << line;
    });
}

QByteArray reportBytes(const protocol::ConfigFrameResult& r)
{
    // Leaves out the zero byte in front of the report, so positions match those of the example
    // frame.
    return r.sendBuffer.mid(1);
}

// A read reply carrying the given fields, with a correct CRC.
protocol::TUsbReport readReply(const protocol::ConfigFields& fields)
{
    protocol::TUsbReport reply;
    reply[0] = 'C';
    // The length counts the bytes after the first one, up to the second CRC byte at 37. Length 37,
    // device type 3 and version 1 are the values checkConfigReply accepts.
    reply[1] = 37;
    reply[2] = 3;
    reply[3] = 'S';
    reply[4] = 1;
    protocol::putConfigData(reply, protocol::ReplyDataOffset, fields);
    // Both ends are included, so this covers 32 bytes: version, byte 5 and the thirty field bytes.
    // The fields have to be in place before this runs.
    const quint16 crc = protocol::Crc16(reply.slice(4, 35));
    reply[36] = quint8(crc & 0xFF);
    reply[37] = quint8(crc >> 8);
    return reply;
}

} // namespace

// Each test makes its own ConfigFixture, so it starts from the startup settings and no change
// carries over into another test or row.
class TestSettingsFrame : public QObject {
    Q_OBJECT
private slots:
    void startupSettingsGiveTheExampleFrame()
    {
        ConfigFixture f;
        QStringList log;
        const auto result = build(f, &log);
        QVERIFY(result.ok());
        QCOMPARE(result.sendBuffer.size(), 65);
        QCOMPARE(result.sendBuffer.at(0), '\0');
        QCOMPARE(reportBytes(result).left(37), fixtures::exampleWriteFrame());
        // 37 frame bytes and 27 zeros make 64, and with the leading zero byte the buffer has 65.
        QCOMPARE(reportBytes(result).mid(37), QByteArray(27, '\0'));
        // The heading, eight lines of eight bytes each, and the HEXS line.
        QCOMPARE(log.size(), 10);
        QCOMPARE(log.first(), QStringLiteral("Sende Config:"));
        // The dump begins with the second byte of the report, the length 0x24. Bytes without a
        // printable character appear as dots on the right.
        QCOMPARE(log.at(1), QStringLiteral(" 24 57 03 01 10 05 1E 00 : $W......"));
        QVERIFY(log.last().startsWith(QStringLiteral("HEXS:2457030110051E00")));
        // "HEXS:" is 5 characters, followed by two digits for each of 64 bytes.
        QCOMPARE(log.last().size(), 5 + 128);
    }

    void fieldConversions_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("cell");     // 0, 1, 2
        QTest::addColumn<int>("source");   // output 1 source
        QTest::addColumn<double>("lower"); // output 1 lower switch point
        QTest::addColumn<qint32>("device");
        // A switch point is sent in tenths of a µS divided by the cell constant: 450 x 10 / 0.1 is
        // 45000.
        QTest::newRow("500µS ZK 01, 450,0") << 8 << 1 << 0 << 450.0 << qint32(45000);
        // Rounding comes before scaling. Scaled directly, 450.4 would give 45040.
        QTest::newRow("500µS ZK 01, 450,4 rounds to 450 first") << 8 << 1 << 0 << 450.4 << qint32(45000);
        QTest::newRow("500µS ZK 01, 449,6 rounds to 450 first") << 8 << 1 << 0 << 449.6 << qint32(45000);
        // In a mS range one unit is 10000 tenths of a µS, so the rounded 10 becomes 100000 and not
        // the 96000 of an unrounded 9.6.
        QTest::newRow("10mS ZK 1, 9,6 rounds to 10") << 4 << 0 << 0 << 9.6 << qint32(100000);
        // A temperature gets the factor of the selected range as well, so the same 20 degrees is
        // 200 here and 200000 in the 200mS range of the next row.
        QTest::newRow("temperature 20 in 5.000µS") << 5 << 0 << 1 << 20.0 << qint32(200);
        QTest::newRow("temperature 20 in 200mS") << 0 << 0 << 1 << 20.0 << qint32(200000);
    }
    void fieldConversions()
    {
        QFETCH(int, range);
        QFETCH(int, cell);
        QFETCH(int, source);
        QFETCH(double, lower);
        QFETCH(qint32, device);
        ConfigFixture f;
        // The range comes first because it decides which cell constants are offered.
        f.pick(SettingId::CB_Messbereich, range);
        const SettingId cells[] = {SettingId::RB_ZK_1, SettingId::RB_ZK_01, SettingId::RB_ZK_001};
        f.settings.setChecked(cells[cell], true);
        f.pick(SettingId::CB_relias_quelle, source);
        f.settings.setNumber(SettingId::FloatSpinEdit_relais_max, lower + 50);
        f.settings.setNumber(SettingId::FloatSpinEdit_relais_min, lower);
        // Makes sure the edit took the value unchanged; otherwise the device number below would
        // belong to some other input.
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_min), lower);
        const auto result = build(f);
        QVERIFY(result.ok());
        QCOMPARE(result.fields.out[0].lower, device);
        // Read back it shows the whole number that was sent.
        QCOMPARE(protocol::DeviceToValue(device, f.rules.rangeNanoFactor(), f.settings.cellConstantFactor()),
                 double(qRound(lower)));
    }

    void cellTrim_data()
    {
        QTest::addColumn<double>("trim");
        QTest::addColumn<int>("byte");
        // Tenths of a percent as a signed byte: -12.0 is -120, and 256 - 120 is 136 or 0x88. In
        // the same way -1.5 is -15, which is 241 or 0xF1.
        QTest::newRow("-12") << -12.0 << 0x88;
        QTest::newRow("12") << 12.0 << 120;
        QTest::newRow("-1,5") << -1.5 << 0xF1;
    }
    void cellTrim()
    {
        QFETCH(double, trim);
        QFETCH(int, byte);
        ConfigFixture f;
        f.settings.setNumber(SettingId::FSE_ZK, trim);
        QCOMPARE(int(build(f).fields.zkTrim10), byte);
    }

    void delaysThatCannotBeSentAreRefused_data()
    {
        // The setting travels as an int and is cast back in the test, so SettingId need not be
        // known to the meta-type system.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        // A delay has one byte in the frame, so 300 does not fit.
        QTest::newRow("300") << int(SettingId::edit_relais_verz_ein) << "300"
                             << "Optokoppler 1, Einschaltverzögerung";
        QTest::newRow("minus one") << int(SettingId::edit_relais_verz_aus2) << "-1"
                                   << "Optokoppler 2, Ausschaltverzögerung";
        QTest::newRow("not a number") << int(SettingId::edit_relais_verz_ein2) << "1,5"
                                      << "Optokoppler 2, Einschaltverzögerung";
        QTest::newRow("empty") << int(SettingId::edit_relais_verz_aus) << ""
                               << "Optokoppler 1, Ausschaltverzögerung";
    }
    void delaysThatCannotBeSentAreRefused()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(QString, named);
        ConfigFixture f;
        f.settings.setText(SettingId(id), text);
        QStringList log;
        const auto result = build(f, &log);
        QVERIFY(!result.ok());
        QVERIFY(result.sendBuffer.isEmpty());
        // Only the start of the message is fixed here: it has to name the field at fault.
        QVERIFY2(result.error.startsWith(named), qPrintable(result.error));
        // Not even the heading is logged, so a refused configuration leaves no trace of a frame
        // that was never built.
        QVERIFY(log.isEmpty());
    }

    // A list a file left empty, or a pair of buttons both unchecked, would go
    // out as a byte the window never showed (an empty range list as 0xFF).
    void choicesWithoutSelectionAreRefused_data()
    {
        QTest::addColumn<QList<int>>("cleared"); // lists set to -1, buttons unchecked
        QTest::addColumn<QString>("named");
        using S = SettingId;
        QTest::newRow("range") << QList<int>{int(S::CB_Messbereich)} << "Messbereich: nichts ausgewählt.";
        QTest::newRow("cell constant") << QList<int>{int(S::RB_ZK_1), int(S::RB_ZK_01), int(S::RB_ZK_001)}
                                       << "Zellkonstante: nichts ausgewählt.";
        QTest::newRow("compensation") << QList<int>{int(S::RB_TK_NAT), int(S::RB_TK_LIN)}
                                      << "Temperaturkompensation: nichts ausgewählt.";
        QTest::newRow("reference") << QList<int>{int(S::RB_RT_20), int(S::RB_RT_25)}
                                   << "Referenz Temperatur: nichts ausgewählt.";
        QTest::newRow("source 1") << QList<int>{int(S::CB_relias_quelle)}
                                  << "Optokoppler 1, Quelle: nichts ausgewählt.";
        QTest::newRow("function 2") << QList<int>{int(S::CB_relais_funktion2)}
                                    << "Optokoppler 2, Funktion: nichts ausgewählt.";
        QTest::newRow("frequency 1") << QList<int>{int(S::RB_Relais1_100), int(S::RB_Relais1_1k)}
                                     << "Optokoppler 1, Frequenz: nichts ausgewählt.";
        // The error collects all missing choices, one per line, and does not stop at the first.
        QTest::newRow("two at once") << QList<int>{int(S::CB_Messbereich), int(S::CB_relias_quelle2)}
                                     << "Messbereich: nichts ausgewählt.\n"
                                        "Optokoppler 2, Quelle: nichts ausgewählt.";
    }
    void choicesWithoutSelectionAreRefused()
    {
        QFETCH(QList<int>, cleared);
        QFETCH(QString, named);
        ConfigFixture f;
        for (const int id : cleared) {
            // Lists and buttons lose their selection in different ways: a list gets index -1, a
            // button is unchecked.
            if (config::settingInfo(SettingId(id)).kind == config::SettingKind::List)
                f.settings.setIndex(SettingId(id), -1);
            else
                f.settings.setChecked(SettingId(id), false);
        }
        QStringList log;
        const auto result = build(f, &log);
        QVERIFY(!result.ok());
        QVERIFY(result.sendBuffer.isEmpty());
        QCOMPARE(result.error, named);
        QVERIFY(log.isEmpty());
    }

    void readReplyAppliedInFull()
    {
        ConfigFixture f;
        protocol::ConfigFields fields;
        // Three bits are set for four choices, so one of the four follows from a bit that is
        // clear.
        fields.generalFlags = 0x01 | 0x02 | 0x08; // resistance, ZK 01, linear, 20 °C
        fields.rangeIndex = 8;                    // 500µS
        fields.tkLin10 = 45;
        fields.zkTrim10 = 0x88;
        // The order is flags, lower and upper switch point, switch-on delay, switch-off delay.
        fields.out[0] = {0x08, 10000, 30000, 255, 7};     // LF, switch points, inverted, 100 Hz
        fields.out[1] = {0x01 | 0x10, -500, 800, 0, 255}; // temperature, switch points, 1 kHz
        QStringList log;
        protocol::applyReadReply(readReply(fields), f.settings, f.rules,
                                 [&log](const QString& l) { log << l; });
        QVERIFY(f.settings.isChecked(SettingId::RB_Ohm));
        QVERIFY(f.settings.isChecked(SettingId::RB_ZK_01));
        QVERIFY(f.settings.isChecked(SettingId::RB_TK_LIN));
        QVERIFY(f.settings.isChecked(SettingId::RB_RT_20));
        QCOMPARE(f.settings.index(SettingId::CB_Messbereich), 8);
        QCOMPARE(f.number(SettingId::SE_TK_LIN), 4.5);
        QCOMPARE(f.number(SettingId::FSE_ZK), -12.0);
        QCOMPARE(f.settings.index(SettingId::CB_relias_quelle), 0);
        QCOMPARE(f.settings.index(SettingId::CB_relais_funktion), 0);
        QVERIFY(f.settings.isChecked(SettingId::CB_Relais_Invert));
        QVERIFY(f.settings.isChecked(SettingId::RB_Relais1_100));
        // 10000 reads as 100 only if range and cell constant from the reply are applied before the
        // switch points. With the factor 10 of the 5.000µS range and ZK 1 it would read 1000.
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_min), 100.0);
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_max), 300.0);
        QCOMPARE(f.settings.text(SettingId::edit_relais_verz_ein), QStringLiteral("255"));
        QCOMPARE(f.settings.text(SettingId::edit_relais_verz_aus), QStringLiteral("7"));
        QCOMPARE(f.settings.index(SettingId::CB_relias_quelle2), 1);
        QCOMPARE(f.settings.index(SettingId::CB_relais_funktion2), 0);
        QVERIFY(f.settings.isChecked(SettingId::RB_Relais2_1k));
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_min2), 0.0); // -5 clamps to the edit's bound
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_max2), 8.0);
        QCOMPARE(f.settings.text(SettingId::edit_relais_verz_aus2), QStringLiteral("255"));
        // The log shows the device numbers as received, before scaling and clamping: -500 appears
        // here although the edit ends at 0. The wording is the same for a temperature output.
        QVERIFY(log.contains(QStringLiteral("Relais 1 min in 1/10 µS: 10000")));
        QVERIFY(log.contains(QStringLiteral("Relais 2 min in 1/10 µS: -500")));
        QVERIFY(log.contains(QStringLiteral("Relais 1 Verz ein: 255")));
        QVERIFY(log.contains(QStringLiteral("Relais 2 Verz aus: 255")));
    }

    void bothBitsLeaveTheChoiceAsItWas()
    {
        ConfigFixture f;
        f.pick(SettingId::CB_Messbereich, 10); // all cell constants offered
        // Neither this cell constant nor function 1 below is the first of its group, so falling
        // back to the first entry would show.
        f.settings.setChecked(SettingId::RB_ZK_01, true);
        f.pick(SettingId::CB_relais_funktion, 1);
        // Building and decoding the current settings gives fields that agree with them, so the
        // bits set below are the only difference in the reply.
        protocol::ConfigFields fields =
            protocol::decodeConfigWrite(protocol::TUsbReport::fromSendBuffer(build(f).sendBuffer));
        // 0x06 sets both cell constant bits at once, which names no single choice. In the output
        // flags the same two bits hold the function.
        fields.generalFlags |= 0x06;
        fields.out[0].flags |= 0x06;
        protocol::applyReadReply(readReply(fields), f.settings, f.rules, {});
        QVERIFY(f.settings.isChecked(SettingId::RB_ZK_01));
        QCOMPARE(f.settings.index(SettingId::CB_relais_funktion), 1);
    }

    void trimAbove120IsNegative_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<double>("trim");
        QTest::newRow("120") << 120 << 12.0;
        // Bytes above 120 count as negative: 121 - 256 is -135 or -13.5 %, which the edit limits
        // to -12.0. Read as an ordinary signed byte, 121 would be +12.1 and end up at the upper
        // limit.
        QTest::newRow("121 clamps") << 121 << -12.0;
        QTest::newRow("0x88") << 0x88 << -12.0;
    }
    void trimAbove120IsNegative()
    {
        QFETCH(int, byte);
        QFETCH(double, trim);
        ConfigFixture f;
        protocol::ConfigFields fields =
            protocol::decodeConfigWrite(protocol::TUsbReport::fromSendBuffer(build(f).sendBuffer));
        fields.zkTrim10 = quint8(byte);
        protocol::applyReadReply(readReply(fields), f.settings, f.rules, {});
        QCOMPARE(f.number(SettingId::FSE_ZK), trim);
    }

    void repliesTheWindowCannotShow_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("flags2");
        QTest::addColumn<bool>("refused");
        // The last valid range index is 19, as the row "valid" shows.
        QTest::newRow("range 20") << 20 << 0x03 << true;
        // The function code sits in bits 1 and 2: 0x04 is code 2 and is refused. 0x06 in the next
        // row is code 3, which is let through because applying it leaves the function as it was.
        QTest::newRow("function code 2") << 5 << 0x04 << true;
        QTest::newRow("both function bits") << 5 << 0x06 << false;
        QTest::newRow("valid") << 19 << 0x03 << false;
    }
    void repliesTheWindowCannotShow()
    {
        QFETCH(int, range);
        QFETCH(int, flags2);
        QFETCH(bool, refused);
        protocol::ConfigFields fields = fixtures::exampleFields();
        fields.rangeIndex = quint8(range);
        fields.out[1].flags = quint8(flags2);
        // unsupportedReadReply returns a text for a reply that has to be refused and an empty one
        // otherwise.
        QCOMPARE(!protocol::unsupportedReadReply(readReply(fields)).isEmpty(), refused);
    }
};

KSD_REGISTER_TEST(TestSettingsFrame);
#include "tst_settingsframe.moc"
