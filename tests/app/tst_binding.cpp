/*
 * Checks that the main window's controls and its settings stay in step in both directions, and
 * what editing or leaving a control does to live polling, the log and the status panel. Each test
 * builds its own window over emptied preferences with the transmitter unplugged, acts on controls
 * found by their object names, and reads the outcome from the settings, from other controls or
 * from the log. The steps inside a test build on one another, so their order matters.
 */
#include "AppFixture.h"
#include "LivePolling.h"
#include "LogView.h"
#include "TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using config::SettingId;

namespace {

// Stands for a user's choice. Qt emits activated() for user interaction only, so setCurrentIndex()
// alone would not reach a handler of that signal. The index is set first, so that such a handler
// already finds the new one.
void pick(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

class TestBinding : public QObject {
    Q_OBJECT
private slots:
    void rangeChangeReachesTheControls()
    {
        AppFixture f(StoredPreferences{}, false);
        // Polling has to be on here, or the later check that the range change stopped it would
        // prove nothing.
        QVERIFY(f.form->polling().livePolling());
        // Range 0 replaces both switching points, 190 and 200, and the unit beside them, without
        // the test touching those controls.
        pick(f.find<QComboBox>("CB_Messbereich"), 0);
        QCOMPARE(f.find<QDoubleSpinBox>("FloatSpinEdit_relais_min")->value(), 190.0);
        QCOMPARE(f.find<QDoubleSpinBox>("FloatSpinEdit_relais_max")->value(), 200.0);
        QCOMPARE(f.find<QLabel>("eLabel7")->text(), QStringLiteral("mS"));
        QVERIFY(!f.form->polling().livePolling());
        QVERIFY(f.find<QToolButton>("SB_Autoget")->icon().isNull());

        pick(f.find<QComboBox>("CB_Messbereich"), 10);
        QVERIFY(f.find<QRadioButton>("RB_ZK_001")->isEnabled());
        QVERIFY(f.find<QRadioButton>("RB_ZK_1")->styleSheet().contains(QStringLiteral("red")));
        // The colour is said in words as well.
        QVERIFY(f.find<QRadioButton>("RB_ZK_1")->toolTip().startsWith(QStringLiteral("Rot:")));
        QVERIFY(f.find<QRadioButton>("RB_ZK_01")->toolTip().isEmpty());
        // Range 15 goes further than range 10: it checks RB_ZK_001 by itself and disables RB_ZK_1,
        // which was merely red before.
        pick(f.find<QComboBox>("CB_Messbereich"), 15);
        QVERIFY(f.find<QRadioButton>("RB_ZK_001")->isChecked());
        QVERIFY(!f.find<QRadioButton>("RB_ZK_1")->isEnabled());
        QVERIFY(f.find<QRadioButton>("RB_ZK_01")->styleSheet().contains(QStringLiteral("blue")));
        QVERIFY(f.find<QRadioButton>("RB_ZK_01")->toolTip().startsWith(QStringLiteral("Blau:")));
    }

    void editsGoIntoTheSettings()
    {
        AppFixture f(StoredPreferences{}, false);
        // 4995 lies just below the upper point of 5000, which must stay where it is.
        f.find<QDoubleSpinBox>("FloatSpinEdit_relais_min")->setValue(4995);
        QCOMPARE(f.form->settings().number(SettingId::FloatSpinEdit_relais_min), 4995.0);
        QCOMPARE(f.find<QDoubleSpinBox>("FloatSpinEdit_relais_max")->value(), 5000.0);
        f.find<QRadioButton>("RB_TK_LIN")->click();
        QVERIFY(f.form->settings().isChecked(SettingId::RB_TK_LIN));
        QVERIFY(!f.form->settings().isChecked(SettingId::RB_TK_NAT));
        // A group the settings leave without a checked button shows none.
        f.form->settings().setChecked(SettingId::RB_RT_25, false);
        // A radio button in an exclusive group ignores setChecked(false) while it is the checked
        // one, so the settings can only show an empty group if the binding works around that.
        QVERIFY(!f.find<QRadioButton>("RB_RT_25")->isChecked());
        QVERIFY(!f.find<QRadioButton>("RB_RT_20")->isChecked());
    }

    void typingAPointKeepsThePartner()
    {
        AppFixture f(StoredPreferences{}, false);
        auto* lower = f.find<QDoubleSpinBox>("FloatSpinEdit_relais_min");
        auto* upper = f.find<QDoubleSpinBox>("FloatSpinEdit_relais_max");
        lower->setValue(100);
        upper->setFocus();
        upper->selectAll();
        // The digits arrive one by one, so the field reads 2, then 20, then 200. The first two lie
        // below the lower point of 100; if they were applied as they came, the lower point would
        // be at risk of being pushed down. Return commits the finished number.
        QTest::keyClicks(upper, QStringLiteral("200"));
        QTest::keyClick(upper, Qt::Key_Return);
        QCOMPARE(f.form->settings().number(SettingId::FloatSpinEdit_relais_max), 200.0);
        QCOMPARE(f.form->settings().number(SettingId::FloatSpinEdit_relais_min), 100.0);
    }

    void pulseModeShowsItsControls()
    {
        AppFixture f(StoredPreferences{}, false);
        f.form->show();
        // Switched on first, so that the change to function 1 has something to clear.
        f.find<QCheckBox>("CB_Relais_Invert")->setChecked(true);
        pick(f.find<QComboBox>("CB_relais_funktion"), 1);
        QVERIFY(!f.find<QCheckBox>("CB_Relais_Invert")->isChecked());
        QVERIFY(!f.find<QGroupBox>("GroupBoxFrequenz")->isHidden());
        QVERIFY(!f.find<QWidget>("RB_Relais1_1k")->isHidden());
        QVERIFY(f.find<QWidget>("FloatSpinEdit_relais_min")->isHidden());
        QVERIFY(f.find<QWidget>("Label14")->isHidden());
        QCOMPARE(f.find<QLabel>("LabelKanal1Scale")->text(),
                 QStringLiteral("0 bis 5.000µS  entsprechen 0 bis 1.000Hz"));
        // The scale text follows a frequency button at once.
        f.find<QRadioButton>("RB_Relais1_100")->click();
        QCOMPARE(f.find<QLabel>("LabelKanal1Scale")->text(),
                 QStringLiteral("0 bis 5.000µS  entsprechen 0 bis 100Hz"));
    }

    void delayKeyFilter_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("output 1") << "edit_relais_verz_ein";
        QTest::newRow("output 2") << "edit_relais_verz_aus2";
    }
    void delayKeyFilter()
    {
        QFETCH(QString, edit);
        AppFixture f(StoredPreferences{}, false);
        auto* line = f.form->findChild<QLineEdit*>(edit);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("25"));
        QCOMPARE(line->text(), QStringLiteral("25"));
        QCOMPARE(f.form->statusPanel(0)->text(), QStringLiteral("*"));
        // 251 is refused although 250 is accepted two lines on, so the filter judges the text a
        // key would produce, not the key. The 9 typed at the front further down checks the same
        // for an insertion at another position.
        QTest::keyClick(line, Qt::Key_1);
        QCOMPARE(line->text(), QStringLiteral("25"));
        QTest::keyClick(line, Qt::Key_0);
        QCOMPARE(line->text(), QStringLiteral("250"));
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClick(line, Qt::Key_9); // would read 9250
        QCOMPARE(line->text(), QStringLiteral("250"));
        QTest::keyClick(line, Qt::Key_A);
        QTest::keyClick(line, Qt::Key_Comma);
        QCOMPARE(line->text(), QStringLiteral("250"));
        // The setting is looked up by its control's name, because the edit under test differs from
        // row to row.
        for (const config::SettingInfo& info : config::allSettings())
            if (QString::fromLatin1(info.controlName) == edit)
                QCOMPARE(f.form->settings().text(info.id), QStringLiteral("250"));
    }

    // Leaving a control is the focus moving on to another control of the
    // window; another window taking the focus (a program, a dialog, the log
    // window) is not, and neither is the start of the program.
    void leavingAControl_data()
    {
        QTest::addColumn<bool>("otherWindow");
        QTest::newRow("another control of the window") << false;
        QTest::newRow("another window and back") << true;
    }
    void leavingAControl()
    {
        QFETCH(bool, otherWindow);
        AppFixture f(StoredPreferences{}, false);
        f.form->show();
        f.form->activateWindow();
        // Focus events reach a control only in the active window, so the focus changes below need
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        auto* range = f.find<QComboBox>("CB_Messbereich");
        range->setFocus();
        QTRY_VERIFY(range->hasFocus());
        const auto* log = f.find<LogView>("Memo_Log");
        QVERIFY(!log->toPlainText().contains(QStringLiteral("Exit")));
        QVERIFY(f.form->polling().livePolling());

        // Has no parent, so showing it makes a second top-level window that can take the focus
        // from the form.
        QLineEdit elsewhere;
        if (otherWindow) {
            elsewhere.show();
            elsewhere.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
            elsewhere.setFocus();
            QTRY_VERIFY(elsewhere.hasFocus());
            f.form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
            QTRY_VERIFY(range->hasFocus());
        } else {
            auto* trim = f.find<QDoubleSpinBox>("FSE_ZK");
            trim->setFocus();
            QTRY_VERIFY(trim->hasFocus());
        }
        // The exit entry must appear exactly when the focus moved inside the window. Polling
        // follows the same rule below: it stops on a real exit and runs on when another window was
        // merely in between.
        QCOMPARE(log->toPlainText().contains(QStringLiteral("UpdatePanel von: CB_MessbereichExit")),
                 !otherWindow);
        QVERIFY(!log->toPlainText().contains(QStringLiteral("PageControl1Exit")));
        QCOMPARE(f.form->polling().livePolling(), otherWindow);
    }
};

KSD_REGISTER_TEST(TestBinding);
#include "tst_binding.moc"
