// The report variables: each name, the units by source, the cell-constant
// precedence, the number texts, and names the table does not know.
#include "ReportFixture.h"
#include "TestRegistry.h"

#include <QTest>

using config::SettingId;

Q_DECLARE_METATYPE(QList<QVariant>)

class TestReportVariables : public QObject {
    Q_OBJECT
private slots:
    // The first 23 rows cover the names that ReportVariables::names() counts, with the values of
    // untouched settings. The unit of a switch point follows the source of its output: REL1 is on
    // LF and prints µS like the range, REL2 is on temperature and prints °C.
    void startUpValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("Gereat") << "Gereat"
                                << "KSD-2x OK";
        QTest::newRow("Caption") << "Caption"
                                 << "KSD-2x OK";
        QTest::newRow("Filename") << "Filename"
                                  << "C:\\Anlagen\\Becken 3.vek";
        QTest::newRow("Version") << "Version"
                                 << "1.0.0.1";
        QTest::newRow("MBAW") << "MBAW"
                              << "0..5000µS";
        QTest::newRow("ZK") << "ZK"
                            << "1";
        QTest::newRow("ZK Abgl") << "ZK Abgl"
                                 << "0%";
        QTest::newRow("TkNatLin") << "TkNatLin"
                                  << "Nat";
        QTest::newRow("RefTemp") << "RefTemp"
                                 << "25°";
        QTest::newRow("REL1_Quelle") << "REL1_Quelle"
                                     << "LF";
        QTest::newRow("REL1_Funktion") << "REL1_Funktion"
                                       << "Schaltpunkt";
        QTest::newRow("REL1_Ein") << "REL1_Ein"
                                  << "4000,0µS";
        QTest::newRow("REL1_Aus") << "REL1_Aus"
                                  << "5000,0µS";
        QTest::newRow("REL1_VerzEin") << "REL1_VerzEin"
                                      << "0 sec.";
        QTest::newRow("REL1_VerzAus") << "REL1_VerzAus"
                                      << "0 sec.";
        QTest::newRow("REL1_NC") << "REL1_NC"
                                 << "Normal";
        QTest::newRow("REL2_Quelle") << "REL2_Quelle"
                                     << "Temperatur";
        QTest::newRow("REL2_Funktion") << "REL2_Funktion"
                                       << "Impulse prop Messwert";
        QTest::newRow("REL2_Ein") << "REL2_Ein"
                                  << "0,0°C";
        QTest::newRow("REL2_Aus") << "REL2_Aus"
                                  << "100,0°C";
        QTest::newRow("REL2_VerzEin") << "REL2_VerzEin"
                                      << "0 sec.";
        QTest::newRow("REL2_VerzAus") << "REL2_VerzAus"
                                      << "0 sec.";
        QTest::newRow("REL2_NC") << "REL2_NC"
                                 << "Normal";
        // The remaining rows are unknown names, which come back quoted behind "Var n/f:". The
        // match is exact: letter case counts, there are only outputs 1 and 2, and the prefix
        // "REL1_" without a known ending is not enough.
        QTest::newRow("lower-case name") << "gereat"
                                         << "Var n/f:\"gereat\"";
        QTest::newRow("other letter case") << "ZK abgl"
                                           << "Var n/f:\"ZK abgl\"";
        QTest::newRow("third output") << "REL3_Ein"
                                      << "Var n/f:\"REL3_Ein\"";
        QTest::newRow("output prefix alone") << "REL1_"
                                             << "Var n/f:\"REL1_\"";
        QTest::newRow("empty name") << ""
                                    << "Var n/f:\"\"";
    }
    void startUpValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        // Each row gets a fresh fixture, so no value can leak from one row into the next.
        ReportFixture f;
        f.fileName = QStringLiteral("C:\\Anlagen\\Becken 3.vek");
        QCOMPARE(f.variables.frReport1GetValue(name), value);
    }

    // Each row writes settings (pairs of setting and value) and asks for one name.
    void afterEdits_data()
    {
        QTest::addColumn<QList<QVariant>>("writes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // Flattens the pairs into one list in which setting and value alternate, so {FSE_ZK, -1.5}
        // becomes the number of FSE_ZK followed by -1.5. QVariant lets one column carry indexes,
        // numbers, check states and texts; afterEdits() takes the list apart again in the same
        // steps of two.
        auto w = [](std::initializer_list<std::pair<SettingId, QVariant>> pairs) {
            QList<QVariant> list;
            for (const auto& [id, value] : pairs)
                list << int(id) << value;
            return list;
        };
        // "100µS" offers all three cell constants and keeps the choice.
        QTest::newRow("ZK 01") << w({{SettingId::CB_Messbereich, 10}, {SettingId::RB_ZK_01, true}}) << "ZK"
                               << "01";
        QTest::newRow("ZK 001") << w({{SettingId::CB_Messbereich, 10}, {SettingId::RB_ZK_001, true}}) << "ZK"
                                << "001";
        // With RB_ZK_1 cleared and nothing else set, "1" is still printed, so it serves as the
        // fallback and not only as the text of its own button.
        QTest::newRow("no cell constant checked") << w({{SettingId::RB_ZK_1, false}}) << "ZK"
                                                  << "1";
        // The trim prints a decimal only when it has one: -1.5 gives "-1,5%", while 12.0 in the
        // next row gives "12%". The linear coefficient further down differs and keeps its decimal,
        // as in "3,0".
        QTest::newRow("trim -1.5") << w({{SettingId::FSE_ZK, -1.5}}) << "ZK Abgl"
                                   << "-1,5%";
        QTest::newRow("trim 12") << w({{SettingId::FSE_ZK, 12.0}}) << "ZK Abgl"
                                 << "12%";
        QTest::newRow("linear default") << w({{SettingId::RB_TK_LIN, true}}) << "TkNatLin"
                                        << "Lin 3,0%";
        QTest::newRow("linear 2.5") << w({{SettingId::RB_TK_LIN, true}, {SettingId::SE_TK_LIN, 2.5}})
                                    << "TkNatLin"
                                    << "Lin 2,5%";
        QTest::newRow("20 degrees") << w({{SettingId::RB_RT_20, true}}) << "RefTemp"
                                    << "20°";
        QTest::newRow("range 200mS") << w({{SettingId::CB_Messbereich, 0}}) << "MBAW"
                                     << "0..200mS";
        // The number is printed without a thousands separator, as "5000".
        QTest::newRow("range 5.000nS") << w({{SettingId::CB_Messbereich, 14}}) << "MBAW"
                                       << "0..5000nS";
        QTest::newRow("LF point in the range's unit")
            << w({{SettingId::CB_Messbereich, 0}, {SettingId::FloatSpinEdit_relais_min, 150.0}}) << "REL1_Ein"
            << "150,0mS";
        // Source index 1 is the temperature, so the point prints in °C whatever range is selected.
        QTest::newRow("temperature point in °C")
            << w({{SettingId::CB_relias_quelle, 1}, {SettingId::FloatSpinEdit_relais_min, 40.0}})
            << "REL1_Ein"
            << "40,0°C";
        // A switch point prints as the transmitter stores it: in whole units.
        QTest::newRow("tenth of a point, half to even")
            << w({{SettingId::FloatSpinEdit_relais_max, 450.5}}) << "REL1_Aus"
            << "450,0µS";
        QTest::newRow("tenth of a point, rounded up")
            << w({{SettingId::CB_Messbereich, 4}, {SettingId::FloatSpinEdit_relais_min, 1.9}}) << "REL1_Ein"
            << "2,0mS";
        // Changing the source replaces only the unit: the start-up point of 100 stays and turns
        // from "100,0°C" into "100,0µS".
        QTest::newRow("output 2 on LF") << w({{SettingId::CB_relias_quelle2, 0}}) << "REL2_Aus"
                                        << "100,0µS";
        // An index of -1 falls into the same branch as the temperature. The next row checks that
        // the unit agrees with it, so the report cannot name one source and print the unit of the
        // other.
        QTest::newRow("source without selection") << w({{SettingId::CB_relias_quelle, -1}}) << "REL1_Quelle"
                                                  << "Temperatur";
        QTest::newRow("its unit") << w({{SettingId::CB_relias_quelle, -1}}) << "REL1_Aus"
                                  << "5000,0°C";
        // As with the source, a missing selection is treated like the other function and not like
        // the switch point, which is index 0.
        QTest::newRow("function without selection")
            << w({{SettingId::CB_relais_funktion, -1}}) << "REL1_Funktion"
            << "Impulse prop Messwert";
        QTest::newRow("switch points of output 2")
            << w({{SettingId::CB_relais_funktion2, 0}}) << "REL2_Funktion"
            << "Schaltpunkt";
        QTest::newRow("inverted") << w({{SettingId::CB_Relais_Invert2, true}}) << "REL2_NC"
                                  << "Invertiert";
        QTest::newRow("delay as typed")
            << w({{SettingId::edit_relais_verz_ein, QStringLiteral("250")}}) << "REL1_VerzEin"
            << "250 sec.";
        // The delay is stored as text and printed as it stands, with its leading zero and the
        // letter; it is never turned into a number.
        QTest::newRow("unfiltered delay text")
            << w({{SettingId::edit_relais_verz_aus2, QStringLiteral("07a")}}) << "REL2_VerzAus"
            << "07a sec.";
    }
    void afterEdits()
    {
        QFETCH(QList<QVariant>, writes);
        QFETCH(QString, name);
        QFETCH(QString, value);
        ReportFixture f;
        // Steps through the pairs in the order in which the row lists them; the condition i + 1 <
        // size keeps an incomplete last pair from being read.
        for (qsizetype i = 0; i + 1 < writes.size(); i += 2)
            f.settings.setValue(SettingId(writes[i].toInt()), writes[i + 1]);
        // The range rules run once, after all writes, so they see the row's settings as a whole.
        // That matters for the cell constants, where the selected range decides which of them are
        // offered.
        f.rules.updateRange();
        QCOMPARE(f.variables.frReport1GetValue(name), value);
    }

    // The file name and version are asked for at each call, so a report shows
    // the state of the moment: a file name forgotten by a device read prints empty.
    void readsTheMomentsState()
    {
        ReportFixture f;
        f.fileName = QStringLiteral("/home/service/a.vek");
        QCOMPARE(f.variables.frReport1GetValue(QStringLiteral("Filename")), f.fileName);
        f.fileName.clear();
        QCOMPARE(f.variables.frReport1GetValue(QStringLiteral("Filename")), QString());
        // The same ReportVariables object is used before and after the edit, so a range text kept
        // from construction would show up here.
        f.settings.setIndex(SettingId::CB_Messbereich, 19);
        f.rules.updateRange();
        QCOMPARE(f.variables.frReport1GetValue(QStringLiteral("MBAW")), QStringLiteral("0..100nS"));

        // With no source functions given, the version prints as empty text; asking for it must not
        // call a function that is not there.
        const report::ReportVariables withoutSources(f.settings, f.rules, {});
        QCOMPARE(withoutSources.frReport1GetValue(QStringLiteral("Version")), QString());
    }

    void designerOffersEveryName()
    {
        ReportFixture f;
        // The fixed count makes adding or removing a variable a deliberate step: this number, the
        // rows of startUpValues_data() and both shipped templates have to change along with it.
        QCOMPARE(report::ReportVariables::names().size(), 23);
        for (const QString& name : report::ReportVariables::names())
            QVERIFY2(!f.variables.frReport1GetValue(name).startsWith(QStringLiteral("Var n/f:")),
                     qPrintable(name));
    }
};

KSD_REGISTER_TEST(TestReportVariables);
#include "tst_variables.moc"
