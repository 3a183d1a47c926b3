/*
 * Checks the rules config::Settings applies to its values: what it starts with, how it limits what
 * is written, and when it reports a change. Tests that need an object build their own, so each
 * begins from the start values and none depends on another's writes. Numbers out of range move to
 * the nearest bound, whereas a list index out of range becomes -1. Several tests rely on the
 * values checked in defaults(), such as which radio button is on at the start.
 */
#include "ConfigFixture.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using config::SettingId;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // The table is indexed by SettingId; a row out of place would give one
    // setting another's domain.
    void tableRowsFollowTheSettingOrder()
    {
        for (int i = 0; i < config::SettingCount; ++i)
            QCOMPARE(int(config::allSettings()[static_cast<std::size_t>(i)].id), i);
    }

    void defaults()
    {
        // Nothing is loaded or set before the checks, so these are the values the constructor
        // leaves.
        config::Settings s;
        QCOMPARE(s.index(SettingId::CB_Messbereich), 5);
        QVERIFY(s.isChecked(SettingId::RB_ZK_1));
        QCOMPARE(s.number(SettingId::SE_TK_LIN), 3.0);
        QVERIFY(s.isChecked(SettingId::RB_RT_25));
        QCOMPARE(s.index(SettingId::CB_relias_quelle2), 1);
        QCOMPARE(s.index(SettingId::CB_relais_funktion2), 1);
        QCOMPARE(s.number(SettingId::FloatSpinEdit_relais_min), 4000.0);
        QCOMPARE(s.number(SettingId::FloatSpinEdit_relais_max2), 100.0);
        QVERIFY(s.isChecked(SettingId::RB_Relais1_1k));
        QVERIFY(s.isChecked(SettingId::RB_Relais2_100));
        QCOMPARE(s.text(SettingId::edit_relais_verz_aus2), QStringLiteral("0"));
    }

    void clamping_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("held");
        // The id travels as an int, which a test table can hold without registering the enum as a
        // type, and is cast back in clamping().
        QTest::newRow("linear compensation above 6") << int(SettingId::SE_TK_LIN) << 7.0 << 6.0;
        QTest::newRow("cell trim below -12") << int(SettingId::FSE_ZK) << -15.0 << -12.0;
        QTest::newRow("switch point above 5000")
            << int(SettingId::FloatSpinEdit_relais_max) << 6000.0 << 5000.0;
        QTest::newRow("switch point below 0") << int(SettingId::FloatSpinEdit_relais_min2) << -3.0 << 0.0;
        // This value is within range; only its second decimal is lost.
        QTest::newRow("one decimal kept") << int(SettingId::FSE_ZK) << -1.54 << -1.5;
    }
    void clamping()
    {
        QFETCH(int, id);
        QFETCH(double, written);
        QFETCH(double, held);
        config::Settings s;
        s.setNumber(SettingId(id), written);
        // QCOMPARE allows doubles a small relative tolerance, but next to 0.0 that shrinks to
        // nothing, so the row clamped to 0 must match exactly.
        QCOMPARE(s.number(SettingId(id)), held);
    }

    void notifiesOnlyRealChanges()
    {
        config::Settings s;
        // The spy counts from here on, so it has to be connected before the first write.
        QSignalSpy spy(&s, &config::Settings::changed);
        // 5000 is already the start value, so this write and the three after it leave everything
        // as it was.
        s.setNumber(SettingId::FloatSpinEdit_relais_max, 5000);
        s.setNumber(SettingId::FloatSpinEdit_relais_max, 7000); // clamps to the value it holds
        s.setText(SettingId::edit_relais_verz_ein, QStringLiteral("0"));
        s.setChecked(SettingId::RB_ZK_1, true);
        QCOMPARE(spy.count(), 0);
        s.setNumber(SettingId::FloatSpinEdit_relais_max, 4500);
        // The count runs over the whole test; it was 0 above, so 1 means exactly one signal for
        // the one real change.
        QCOMPARE(spy.count(), 1);
    }

    void radioGroups()
    {
        config::Settings s;
        // RB_ZK_1 is on at the start, so checking its partner must also switch it off.
        s.setChecked(SettingId::RB_ZK_001, true);
        QVERIFY(!s.isChecked(SettingId::RB_ZK_1));
        QCOMPARE(s.cellConstantFactor(), 100);
        // Unchecking one leaves its partner as it is: neither may be checked.
        s.setChecked(SettingId::RB_RT_25, false);
        QVERIFY(!s.isChecked(SettingId::RB_RT_20));
        QVERIFY(!s.isChecked(SettingId::RB_RT_25));
        // Other groups are untouched.
        QVERIFY(s.isChecked(SettingId::RB_TK_NAT));
        QVERIFY(s.isChecked(SettingId::RB_Relais1_1k));
    }

    void listIndexOutsideTheListSelectsNothing()
    {
        config::Settings s;
        s.setIndex(SettingId::CB_Messbereich, 25);
        QCOMPARE(s.index(SettingId::CB_Messbereich), -1);
        // Index 2 is already outside this list, so its last valid index is at most 1.
        s.setIndex(SettingId::CB_relais_funktion, 2);
        QCOMPARE(s.index(SettingId::CB_relais_funktion), -1);
    }
};

KSD_REGISTER_TEST(TestSettings);
#include "tst_settings.moc"
