/*
 * Checks how the editing rules react to single changes: which cell constants a range allows, how
 * two switch points push each other, what pulse mode forces, and which changes stop polling. Each
 * test builds a ConfigFixture and makes its change either through pick(), which raises the list's
 * click and change events, or by a direct call or write. That difference matters, since some
 * reactions hang on the events and others on the written value. The results are read from the
 * settings, the rules' views and the fixture's counters and logs.
 */
#include "ConfigFixture.h"
#include "TestRegistry.h"

#include <QTest>

using config::CaptionColour;
using config::OutputControls;
using config::SettingId;

namespace {

// Cell-constant buttons as a compact text: per button "E"/"d" for enabled or
// disabled, then "-", "r" or "b" for the caption colour, then "*" when checked.
QString cellState(const ConfigFixture& f)
{
    // The order has to match the button numbers of cellButton(), since the same index is used for
    // both. For example, "Er E- E-*" means all three are enabled, ZK 1 is red and ZK 001 is
    // checked.
    const SettingId ids[] = {SettingId::RB_ZK_1, SettingId::RB_ZK_01, SettingId::RB_ZK_001};
    QStringList parts;
    for (int i = 0; i < 3; ++i) {
        const auto& view = f.rules.cellButton(i);
        QString s = view.enabled ? QStringLiteral("E") : QStringLiteral("d");
        s += view.colour == CaptionColour::Red    ? QLatin1Char('r')
             : view.colour == CaptionColour::Blue ? QLatin1Char('b')
                                                  : QLatin1Char('-');
        if (f.settings.isChecked(ids[i]))
            s += QLatin1Char('*');
        parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Every test starts from the fixture's start state, with output 1 on switch points and output 2
// pulsing on temperature. startState() pins that state, so a failure there can explain failures
// further down.
class TestEditingRules : public QObject {
    Q_OBJECT
private slots:
    void startState()
    {
        ConfigFixture f;
        QCOMPARE(f.rules.rangeFullScale(), 5000);
        QCOMPARE(f.rules.rangeUnit(), QStringLiteral("µS"));
        // One µS is 1000 nS, so the factor belongs to the unit and not to the full scale.
        QCOMPARE(f.rules.rangeNanoFactor(), 1000);
        QCOMPARE(f.rules.switchPointStep(), 5.0);
        QCOMPARE(cellState(f), QStringLiteral("E-* d- d-"));
        QCOMPARE(f.rules.outputView(0).controls, OutputControls::SwitchPoints);
        QCOMPARE(f.rules.outputView(1).controls, OutputControls::Pulses);
        QCOMPARE(f.rules.outputView(1).scaleText, QStringLiteral("0 bis 100°C entsprechen 0 bis 100Hz"));
        QCOMPARE(f.rules.outputView(1).unitText, QStringLiteral("°C"));
    }

    void rangeAndCellConstant_data()
    {
        QTest::addColumn<int>("checkedBefore"); // 0, 1, 2 = ZK 1, ZK 01, ZK 001
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<int>("fullScale");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("step");
        // Red is only a marking: ZK 1 stays enabled and checked here. In the µS and mS rows the
        // step follows the full scale, with 5 from 1.000 up, 0.5 from 100 to 500, and 0.05 for 10
        // and 50. Both nS rows have 5, even the one that ends at 100.
        QTest::newRow("100µS keeps ZK 1, all offered, ZK 1 red")
            << 0 << 10 << "Er* E- E-" << 100 << "µS" << 0.5;
        QTest::newRow("100µS keeps ZK 001") << 2 << 10 << "Er E- E-*" << 100 << "µS" << 0.5;
        // When the checked constant is no longer offered, the choice does not go to the nearest
        // button: ZK 01 is enabled here, yet ZK 001 gets checked.
        QTest::newRow("50µS with ZK 1 falls back to ZK 001") << 0 << 11 << "db Er E-*" << 50 << "µS" << 0.05;
        QTest::newRow("50µS keeps ZK 01") << 1 << 11 << "db Er* E-" << 50 << "µS" << 0.05;
        QTest::newRow("5.000nS forces ZK 001") << 0 << 14 << "db db E-*" << 5000 << "nS" << 5.0;
        QTest::newRow("100nS forces ZK 001") << 1 << 19 << "db db E-*" << 100 << "nS" << 5.0;
        // In this direction the fallback skips ZK 01 as well and goes to ZK 1.
        QTest::newRow("500µS with ZK 001 falls back to ZK 1") << 2 << 8 << "Er* E- d-" << 500 << "µS" << 0.5;
        QTest::newRow("1.000µS with ZK 001 falls back to ZK 1")
            << 2 << 7 << "E-* Er d-" << 1000 << "µS" << 5.0;
        QTest::newRow("200mS forces ZK 1") << 2 << 0 << "E-* d- d-" << 200 << "mS" << 0.5;
        QTest::newRow("10mS") << 0 << 4 << "E-* d- d-" << 10 << "mS" << 0.05;
    }
    void rangeAndCellConstant()
    {
        QFETCH(int, checkedBefore);
        QFETCH(int, range);
        QFETCH(QString, cells);
        QFETCH(int, fullScale);
        QFETCH(QString, unit);
        QFETCH(double, step);
        ConfigFixture f;
        // Reach the starting cell constant through a range that offers all three.
        f.pick(SettingId::CB_Messbereich, 10);
        const SettingId before[] = {SettingId::RB_ZK_1, SettingId::RB_ZK_01, SettingId::RB_ZK_001};
        f.settings.setChecked(before[checkedBefore], true);
        // Picking range 10 has already stopped polling, so the count restarts here and covers only
        // the pick under test.
        f.stopCount = 0;
        f.pick(SettingId::CB_Messbereich, range);
        QCOMPARE(cellState(f), cells);
        QCOMPARE(f.rules.rangeFullScale(), fullScale);
        QCOMPARE(f.rules.rangeUnit(), unit);
        QCOMPARE(f.rules.switchPointStep(), step);
        QVERIFY(f.stopCount > 0);
        // The trailing number is not the range index. It is 0 in all these rows, and 1 in
        // pulseMode() once output 1's function is 1.
        QVERIFY(f.log.contains(QStringLiteral("UpdatePanel von: CB_MessbereichChange  0")));
    }

    // Without a selected range, the full scale, the unit and the checked constant stay as range 14
    // left them. The buttons do change: "db db E-*" becomes "E- E- E-*", so all three are offered
    // without colour.
    void noRangeChangesNothing()
    {
        ConfigFixture f;
        f.pick(SettingId::CB_Messbereich, 14);
        // Written directly and followed by updateRange(), so the rule is tested without the list
        // events.
        f.settings.setIndex(SettingId::CB_Messbereich, -1);
        f.rules.updateRange();
        QCOMPARE(f.rules.rangeFullScale(), 5000);
        QCOMPARE(f.rules.rangeUnit(), QStringLiteral("nS"));
        QVERIFY(f.settings.isChecked(SettingId::RB_ZK_001));
        QCOMPARE(cellState(f), QStringLiteral("E- E- E-*"));
    }

    void switchPointRules_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<double>("lowerBefore");
        QTest::addColumn<double>("upperBefore");
        QTest::addColumn<bool>("editLower");
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        // The gap is one step of 5 where the rule asks for two, but the upper point already stands
        // at the full scale of 5000 and cannot move up.
        QTest::newRow("4995 below 5000 stays") << 5 << 4000.0 << 5000.0 << true << 4995.0 << 4995.0 << 5000.0;
        // The step is 5, so the gap must be at least 10: 1995 leaves only 5 to 2000, and the upper
        // point moves to 1995 + 10 = 2005. The next row is the mirror image, with 1005 - 10 = 995.
        QTest::newRow("raising lower pushes upper")
            << 5 << 1000.0 << 2000.0 << true << 1995.0 << 1995.0 << 2005.0;
        QTest::newRow("lowering upper pulls lower")
            << 5 << 1000.0 << 2000.0 << false << 1005.0 << 995.0 << 1005.0;
        // Two steps are 0,1 mS here, but a point is stored as a whole mS: a
        // point the rule moves goes to the next whole value that keeps the gap.
        QTest::newRow("10mS: 2 pulls lower to 1") << 4 << 2.0 << 5.0 << false << 2.0 << 1.0 << 2.0;
        QTest::newRow("10mS: a whole mS apart is enough") << 4 << 1.0 << 5.0 << true << 4.0 << 4.0 << 5.0;
        QTest::newRow("10mS: raising lower to upper pushes upper a whole mS")
            << 4 << 1.0 << 5.0 << true << 5.0 << 5.0 << 6.0;
    }
    void switchPointRules()
    {
        QFETCH(int, range);
        QFETCH(double, lowerBefore);
        QFETCH(double, upperBefore);
        QFETCH(bool, editLower);
        QFETCH(double, written);
        QFETCH(double, lower);
        QFETCH(double, upper);
        ConfigFixture f;
        f.pick(SettingId::CB_Messbereich, range);
        // Writing the upper point may pull the lower one along, but the next line overwrites that.
        // The lower start values leave enough room, so they do not push the upper point back; the
        // two comparisons confirm the start.
        f.settings.setNumber(SettingId::FloatSpinEdit_relais_max, upperBefore);
        f.settings.setNumber(SettingId::FloatSpinEdit_relais_min, lowerBefore);
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_min), lowerBefore);
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_max), upperBefore);
        f.stopCount = 0;
        f.settings.setNumber(
            editLower ? SettingId::FloatSpinEdit_relais_min : SettingId::FloatSpinEdit_relais_max, written);
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_min), lower);
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_max), upper);
        QVERIFY(f.stopCount > 0);
    }

    void pulseMode_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("oneKiloHertz");
        QTest::addColumn<double>("upper");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("unit");
        // The LF text has two spaces before "entsprechen" and the temperature text has one; the
        // comparison is exact.
        QTest::newRow("LF, 1 kHz") << 0 << true << 5000.0
                                   << QStringLiteral("0 bis 5.000µS  entsprechen 0 bis 1.000Hz") << "µS";
        QTest::newRow("LF, 100 Hz") << 0 << false << 5000.0
                                    << QStringLiteral("0 bis 5.000µS  entsprechen 0 bis 100Hz") << "µS";
        QTest::newRow("temperature, 1 kHz")
            << 1 << true << 100.0 << QStringLiteral("0 bis 100°C entsprechen 0 bis 1.000Hz") << "°C";
    }
    void pulseMode()
    {
        QFETCH(int, source);
        QFETCH(bool, oneKiloHertz);
        QFETCH(double, upper);
        QFETCH(QString, scale);
        QFETCH(QString, unit);
        ConfigFixture f;
        // Inversion and delays are moved off their resting values first, so the later checks can
        // show that pulse mode resets them.
        f.settings.setChecked(SettingId::CB_Relais_Invert, true);
        f.settings.setText(SettingId::edit_relais_verz_ein, QStringLiteral("12"));
        f.settings.setText(SettingId::edit_relais_verz_aus, QStringLiteral("30"));
        f.settings.setChecked(oneKiloHertz ? SettingId::RB_Relais1_1k : SettingId::RB_Relais1_100, true);
        f.pick(SettingId::CB_relias_quelle, source);
        f.pick(SettingId::CB_relais_funktion, 1);
        QVERIFY(!f.settings.isChecked(SettingId::CB_Relais_Invert));
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_min), 0.0);
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_max), upper);
        QCOMPARE(f.settings.text(SettingId::edit_relais_verz_ein), QStringLiteral("0"));
        QCOMPARE(f.settings.text(SettingId::edit_relais_verz_aus), QStringLiteral("0"));
        QCOMPARE(f.rules.outputView(0).controls, OutputControls::Pulses);
        QCOMPARE(f.rules.outputView(0).scaleText, scale);
        QCOMPARE(f.rules.outputView(0).unitText, unit);
        QVERIFY(f.log.contains(QStringLiteral("UpdatePanel von: CB_relais_funktionChange  1")));
        QVERIFY(f.panelLog.contains(QStringLiteral("UpdatePanel von: CB_relais_funktionChange")));

        // Only the kind of controls is checked on the way back, not whether the old points or
        // delays return.
        f.pick(SettingId::CB_relais_funktion, 0);
        QCOMPARE(f.rules.outputView(0).controls, OutputControls::SwitchPoints);
    }

    // Nobody writes 80 or 90: the start points 4000 and 5000 do not fit a scale ending at 100, and
    // the rules bring them to these values.
    void sourceToTemperatureLeaves80And90()
    {
        ConfigFixture f;
        f.pick(SettingId::CB_relias_quelle, 1);
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_min), 80.0);
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_max), 90.0);
        QCOMPARE(f.rules.outputView(0).unitText, QStringLiteral("°C"));
    }

    void rangeTo200mSLeaves190And200()
    {
        ConfigFixture f;
        // The points end 10 apart, although the step of 0.5 in this range would ask for a gap of
        // only 1.
        f.pick(SettingId::CB_Messbereich, 0);
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_min), 190.0);
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_max), 200.0);
        QCOMPARE(f.rules.outputView(0).unitText, QStringLiteral("mS"));
        // Output 2 in pulse mode on temperature keeps its scale.
        QCOMPARE(f.number(SettingId::FloatSpinEdit_relais_max2), 100.0);
    }

    void settingChangesStopPolling_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("stops");
        QTest::newRow("cell trim") << int(SettingId::FSE_ZK) << QVariant(1.5) << true;
        QTest::newRow("reference") << int(SettingId::RB_RT_20) << QVariant(true) << true;
        QTest::newRow("delay output 2")
            << int(SettingId::edit_relais_verz_ein2) << QVariant(QStringLiteral("5")) << true;
        QTest::newRow("invert") << int(SettingId::CB_Relais_Invert) << QVariant(true) << true;
        // Output 1 starts on 1 kHz, so this is a real change that still must not stop polling.
        QTest::newRow("frequency button") << int(SettingId::RB_Relais1_100) << QVariant(true) << false;
        QTest::newRow("measuring kind") << int(SettingId::RB_Ohm) << QVariant(true) << false;
    }
    void settingChangesStopPolling()
    {
        QFETCH(int, id);
        QFETCH(QVariant, value);
        QFETCH(bool, stops);
        ConfigFixture f;
        // setValue raises no list events, so a stop counted here comes from the written value
        // alone.
        f.settings.setValue(SettingId(id), value);
        QCOMPARE(f.stopCount > 0, stops);
    }

    void sourceChangeAloneDoesNotStopPolling()
    {
        ConfigFixture f;
        // 40 and 50 lie within 0 to 100 and are exactly two steps of 5 apart, so neither rule has
        // a reason to move them.
        f.settings.setNumber(SettingId::FloatSpinEdit_relais_min, 40);
        f.settings.setNumber(SettingId::FloatSpinEdit_relais_max, 50);
        f.stopCount = 0;
        // Points that fit the temperature scale are not touched, so nothing stops polling.
        f.settings.setIndex(SettingId::CB_relias_quelle, 1);
        f.events.listChanged(SettingId::CB_relias_quelle);
        QCOMPARE(f.stopCount, 0);
        // The click alone stops polling, before any new index is chosen. This is why a pick()
        // stops it even when no other setting changes.
        f.events.listClicked(SettingId::CB_relias_quelle);
        QCOMPARE(f.stopCount, 1);
    }

    // A pulse-frequency button shows in the scale text at once, without a
    // refresh of its own (no log line, no redraw).
    void frequencyButtonRewritesTheScaleText()
    {
        ConfigFixture f;
        f.pick(SettingId::CB_relais_funktion, 1);
        QVERIFY(f.rules.outputView(0).scaleText.endsWith(QStringLiteral("1.000Hz")));
        f.log.clear();
        // Entering pulse mode has already drawn, so the count is remembered and compared instead
        // of expecting zero.
        const int draws = f.drawCount;
        f.settings.setChecked(SettingId::RB_Relais1_100, true);
        QCOMPARE(f.rules.outputView(0).scaleText, QStringLiteral("0 bis 5.000µS  entsprechen 0 bis 100Hz"));
        QVERIFY(f.log.isEmpty());
        QCOMPARE(f.drawCount, draws);
    }

    // What the start timer keeps: any change of an output's source or function
    // once tracking began, by the user or by a program write.
    void outputChoicesAreNoticedOnceTracked()
    {
        ConfigFixture f;
        // A function change before tracking begins must not count, as otherwise the program's own
        // start-up writes would pass for a choice.
        f.settings.setIndex(SettingId::CB_relais_funktion2, 0);
        QVERIFY(!f.events.outputChoiceMade());
        f.events.beginTrackingOutputChoices();
        // A switch point is not an output choice, so the flag stays down even while tracking.
        f.settings.setNumber(SettingId::FloatSpinEdit_relais_min, 100);
        QVERIFY(!f.events.outputChoiceMade());
        f.settings.setIndex(SettingId::CB_relias_quelle2, 0);
        QVERIFY(f.events.outputChoiceMade());
    }

    void selectRangeDerivesTheRange()
    {
        ConfigFixture f;
        // Called on the rules directly, without list events, yet the unit and the cell constant
        // follow as they do after a pick.
        f.rules.selectRange(14);
        QCOMPARE(f.rules.rangeUnit(), QStringLiteral("nS"));
        QVERIFY(f.settings.isChecked(SettingId::RB_ZK_001));
    }

    void updateDatenLogsAndRedraws()
    {
        ConfigFixture f;
        f.events.updatePanel(QStringLiteral("FormCreate"));
        // The whole log is compared, so the order and the absence of other lines count. The panel
        // log gets the same text without the trailing number.
        QCOMPARE(f.log, (QStringList{QStringLiteral("UpdatePanel von: FormCreate  0"),
                                     QStringLiteral("UpdateDaten aufruf")}));
        QCOMPARE(f.panelLog, QStringList{QStringLiteral("UpdatePanel von: FormCreate")});
        QCOMPARE(f.drawCount, 1);
    }
};

KSD_REGISTER_TEST(TestEditingRules);
#include "tst_editingrules.moc"
