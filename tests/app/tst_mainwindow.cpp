/*
 * Checks the main window by building an AppFixture, looking its controls up by object name and
 * comparing captions, values, visibility and status texts with fixed expectations. Where start-up
 * depends on stored settings, a StoredPreferences value is filled first and handed to the fixture,
 * because the window reads it while it is being built. Tests that depend on time either advance
 * the fixture's timers by hand or wait for a condition with a limit. The last test needs no window
 * and calls the HID start-up function with a small backend of its own. Test cases share no state:
 * each builds its own fixture or backend.
 */
#include "AppFixture.h"
#include "ApplicationSetup.h"
#include "LivePolling.h"
#include "LogView.h"
#include "Mnemonics.h"
#include "TestRegistry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name without the suffix, so the two
// names must be changed together.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void controlsWithCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Captions are listed without mnemonic markers. Trailing spaces count: "TK-Nat " has one,
        // and the comparison below is exact.
        const char* rows[][2] = {
            {"BtnSchreiben", "Schreiben"},
            {"BtnLesen", "Lesen"},
            {"BtnDrucken", "Drucken"},
            {"BtnReportEdit", "Report Setup"},
            {"BtnLog", "Log"},
            {"BtnClear", "Clear"},
            {"BtnGetVersion", "Get Version"},
            {"BtnSetFreQ1", "Set Freq."},
            {"BtnSetFreQ2", "Set Freq."},
            {"BtnMesswert", "Messwert"},
            {"BtnMesswert2", "Messwert"},
            {"RB_ZK_1", "ZK 1"},
            {"RB_ZK_01", "ZK 01"},
            {"RB_ZK_001", "ZK 001"},
            {"RB_TK_NAT", "TK-Nat "},
            {"RB_TK_LIN", "TK-Lin"},
            {"RB_RT_20", "20°"},
            {"RB_RT_25", "25°"},
            {"RB_LF", "Leitfähigkeit (Siemens)"},
            {"RB_Ohm", "Widerstand (Ohm)"},
            {"CB_Relais_Invert", "Invertiert"},
            {"CB_Relais_Invert2", "Invertiert"},
            {"RB_Relais1_100", "100Hz"},
            {"RB_Relais1_1k", "1kHz"},
            {"RB_Relais2_100", "100Hz"},
            {"RB_Relais2_1k", "1kHz"},
            {"Label10", "von:"},
            {"Label11", "bis:"},
            {"Label13", "von:"},
            {"Label12", "bis:"},
            {"Label14", "Einschaltverzögerung:"},
            {"Label15", "Ausschaltverzögerung:"},
            {"Label24", "Sekunden"},
            {"TempLabel", "n/a"},
            {"OhmLabel", "n/a"},
            {"LFLabelUnKomp", "n/a"},
            {"LFLabelKomp", "n/a"},
            {"Label43", "Label43"},
            {"LabelZKLive", "ZK: ?"},
            {"edit_relais_verz_ein", "0"},
            {"edit_relais_verz_aus2", "0"},
            {"eLabel7", "µS"},
        };
        // The object name doubles as the row label, so a failure names the control. fromUtf8 keeps
        // characters such as °, µ and ü intact on their way from the char array.
        for (const auto& row : rows)
            QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
    }
    void controlsWithCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        AppFixture f;
        // Searching for a plain QObject lets one table cover buttons, labels and line edits; the
        // casts below pick the right text getter.
        QObject* control = f.form->findChild<QObject*>(name);
        QVERIFY2(control, qPrintable(name));
        // Stays empty for a control of another class. No row expects an empty text, so such a
        // control fails the comparison instead of slipping through.
        QString shown;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            shown = mnemonics::stripped(button->text());
        else if (auto* label = qobject_cast<QLabel*>(control))
            shown = mnemonics::stripped(label->text());
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            shown = edit->text();
        QCOMPARE(shown, text);
    }

    // Closing the window at any moment of finding the transmitter: what the
    // reader still hands over while it stops reaches a whole window (it used
    // to reach a window whose USB component was already gone).
    void closingWhileTheTransmitterIsFound()
    {
        // Tries 21 delays, from 0 to 40 ms in steps of 2, so that the window goes away at
        // different points of the search. There is nothing to compare: the test passes when each
        // teardown finishes without a crash.
        for (int waitMs = 0; waitMs <= 40; waitMs += 2) {
            AppFixture f;
            f.form->show();
            // qWait keeps processing events, so start-up goes on during the delay; a plain sleep
            // would hold it up.
            QTest::qWait(waitMs);
            // Destroys the window while the rest of the fixture still exists, instead of leaving
            // it to the end of the scope.
            f.form.reset();
        }
    }

    // The fixture gets no stored preferences, so these are the values of a first start.
    void settingsDefaults()
    {
        AppFixture f;
        auto* range = f.find<QComboBox>("CB_Messbereich");
        QCOMPARE(range->count(), 20);
        QCOMPARE(range->currentText(), QStringLiteral("5.000µS"));
        auto* trim = f.find<QDoubleSpinBox>("FSE_ZK");
        QCOMPARE(trim->minimum(), -12.0);
        QCOMPARE(trim->maximum(), 12.0);
        QCOMPARE(trim->decimals(), 1);
        QCOMPARE(f.find<QDoubleSpinBox>("SE_TK_LIN")->value(), 3.0);
        // Compares the text, not the value, because only the text shows the decimal comma and the
        // single decimal place.
        QCOMPARE(f.find<QDoubleSpinBox>("FloatSpinEdit_relais_min")->text(), QStringLiteral("4000,0"));
        QCOMPARE(f.find<QDoubleSpinBox>("FloatSpinEdit_relais_max2")->value(), 100.0);
        auto* freq1 = f.find<QSpinBox>("SpinEditFreq1");
        QCOMPARE(freq1->value(), 100);
        QCOMPARE(freq1->minimum(), 3);
        QCOMPARE(freq1->maximum(), 1000);
        QVERIFY(f.find<QRadioButton>("RB_ZK_1")->isChecked());
        QVERIFY(!f.find<QRadioButton>("RB_ZK_01")->isEnabled());
        // The two relay channels start with different choices: the first with LF and Schaltpunkt,
        // the second with Temperatur and Impulse prop Messwert. startTimerOnUntouchedWindow()
        // checks the same boxes by index.
        QCOMPARE(f.find<QComboBox>("CB_relias_quelle")->currentText(), QStringLiteral("LF"));
        QCOMPARE(f.find<QComboBox>("CB_relais_funktion")->currentText(), QStringLiteral("Schaltpunkt"));
        QCOMPARE(f.find<QComboBox>("CB_relias_quelle2")->currentText(), QStringLiteral("Temperatur"));
        QCOMPARE(f.find<QComboBox>("CB_relais_funktion2")->currentText(),
                 QStringLiteral("Impulse prop Messwert"));
        QCOMPARE(f.find<QLabel>("LabelKanal2Scale")->text(),
                 QStringLiteral("0 bis 100°C entsprechen 0 bis 100Hz"));
    }

    void frame()
    {
        AppFixture f;
        QCOMPARE(f.form->windowTitle(), QStringLiteral("KSD-2x OK 1.0.0.1"));
        QCOMPARE(f.find<QLabel>("VersionLabel")->text(), QStringLiteral("Version: 1.0.0.1"));
        // Read before the test waits for any connection; connectionStatus() covers the text that
        // follows once the device is found.
        QCOMPARE(f.form->statusPanel(2)->text(), QStringLiteral("USB Getrennt"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f.form->statusPanel(i)->width(), TForm1::StatusPanelWidths[std::size_t(i)]);
        QVERIFY(!f.find<QAction>("Speichern1")->isEnabled());
        auto* lower = f.find<QTabWidget>("PageControl2");
        // Tab visibility is kept by index, so the page widget has to be turned into its index
        // first.
        QVERIFY(!lower->isTabVisible(lower->indexOf(f.find<QWidget>("TabSheet11"))));
        QVERIFY(f.form->form2() && f.form->form3() && f.form->form5());
        QCOMPARE(f.form->form2()->windowTitle(), QStringLiteral("Kommunikation"));
        QCOMPARE(f.form->form5()->windowTitle(), QStringLiteral("Log"));
    }

    // An invalid QVariant stands for a preference that is not stored. Only the service code shows
    // the extra pages and stops polling; the report setup code shows just its button. An unknown
    // number such as 99 or a text behaves like an absent value.
    void views_data()
    {
        QTest::addColumn<QVariant>("intern");
        QTest::addColumn<bool>("usbPage");
        QTest::addColumn<bool>("memo3");
        QTest::addColumn<bool>("reportSetup");
        QTest::addColumn<bool>("logButton");
        QTest::addColumn<bool>("polling");
        QTest::newRow("absent") << QVariant() << false << false << false << false << true;
        QTest::newRow("service") << QVariant(prefs::ServiceModeCode) << true << true << true << true << false;
        QTest::newRow("report setup")
            << QVariant(prefs::ReportSetupCode) << false << false << true << false << true;
        QTest::newRow("other value") << QVariant(99) << false << false << false << false << true;
        QTest::newRow("not a number")
            << QVariant(QStringLiteral("service")) << false << false << false << false << true;
    }
    void views()
    {
        QFETCH(QVariant, intern);
        QFETCH(bool, usbPage);
        QFETCH(bool, memo3);
        QFETCH(bool, reportSetup);
        QFETCH(bool, logButton);
        QFETCH(bool, polling);
        StoredPreferences p;
        // Leaves the preference unset for the "absent" row, instead of storing an empty value
        // under its key.
        if (intern.isValid())
            p.intern = intern;
        AppFixture f(p);
        f.form->show();
        auto* pages = f.find<QTabWidget>("PageControl1");
        QCOMPARE(pages->isTabVisible(pages->indexOf(f.find<QWidget>("TabSheet8"))), usbPage);
        // isHidden() looks at the widget's own flag. isVisible() would also be false for a control
        // on a tab page that is not in front, and the check would then depend on the current tab.
        QCOMPARE(!f.find<QWidget>("Memo3")->isHidden(), memo3);
        QCOMPARE(!f.find<QWidget>("BtnReportEdit")->isHidden(), reportSetup);
        QCOMPARE(!f.find<QWidget>("BtnLog")->isHidden(), logButton);
        // The flag and the timer are checked separately, since either could change without the
        // other.
        QCOMPARE(f.form->polling().livePolling(), polling);
        QCOMPARE(f.form->polling().getTimer().isActive(), polling);
    }

    void languagePreference_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("absent") << QVariant() << 0;
        // The number is taken as it stands: a stored 3 must come back as 3, not be cut to the end
        // of the list.
        QTest::newRow("position beyond the list is kept") << QVariant(3) << 3;
        QTest::newRow("not a number counts as absent") << QVariant(QStringLiteral("de")) << 0;
    }
    void languagePreference()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, index);
        StoredPreferences p;
        if (stored.isValid())
            p.lang = stored;
        {
            // The inner block destroys the window before the store is read, so that anything
            // written on closing or during destruction is already there.
            AppFixture f(p);
            QCOMPARE(f.form->languageIndex(), index);
            f.form->close();
        }
        QSettings store = preferenceStore();
        QCOMPARE(store.value(QStringLiteral("lang")).toInt(), index);
        // The test never supplied this preference, so the program must not add it on its own when
        // it saves.
        QVERIFY(!store.contains(QStringLiteral("intern")));
    }

    void startTimerKeepsAChoiceMadeMeanwhile()
    {
        AppFixture f;
        auto* function = f.find<QComboBox>("CB_relais_funktion");
        QCOMPARE(f.form->settings().index(config::SettingId::CB_relais_funktion), 0);
        function->setCurrentIndex(1);
        // Qt emits activated() only when the user picks an entry, not for setCurrentIndex().
        // Without this line the window would not learn of the choice as one made by the user.
        emit function->activated(1);
        // Lets the start delay run out after the choice was made, which is the order this test is
        // about.
        f.timers.advance(TForm1::StartTimerMs);
        QCOMPARE(function->currentIndex(), 1);
        // Still two entries: the start timer must not append the list a second time.
        QCOMPARE(function->count(), 2);
        QCOMPARE(f.form->settings().index(config::SettingId::CB_relais_funktion), 1);
    }

    // Counterpart of the test above: with no choice made, the start timer must leave both channels
    // at their defaults, index 0 for the first and 1 for the second.
    void startTimerOnUntouchedWindow()
    {
        AppFixture f;
        f.timers.advance(TForm1::StartTimerMs);
        QCOMPARE(f.find<QComboBox>("CB_relias_quelle")->currentIndex(), 0);
        QCOMPARE(f.find<QComboBox>("CB_relais_funktion")->currentIndex(), 0);
        QCOMPARE(f.find<QComboBox>("CB_relias_quelle2")->currentIndex(), 1);
        QCOMPARE(f.find<QComboBox>("CB_relais_funktion2")->currentIndex(), 1);
    }

    void logSinks()
    {
        StoredPreferences p;
        // BtnLog is hidden outside service mode, as views() checks, and this test has to click it.
        p.intern = prefs::ServiceModeCode;
        AppFixture f(p);
        auto* memoLog = f.find<LogView>("Memo_Log");
        auto* windowLog = f.form->form5()->findChild<LogView*>(QStringLiteral("MemoLog"));
        // Start-up refreshes reach the main log only: the log window did not exist yet.
        QVERIFY(memoLog->toPlainText().contains(QStringLiteral("UpdatePanel von: FormCreate  0")));
        QVERIFY(memoLog->toPlainText().contains(QStringLiteral("ReadThread wird nun gestartet")));
        QVERIFY(windowLog->toPlainText().isEmpty());
        f.form->UpdatePanel(QStringLiteral("PageControl1Exit"));
        // An exact comparison works here because the log window was empty before this one call.
        QCOMPARE(windowLog->toPlainText(), QStringLiteral("UpdatePanel von: PageControl1Exit"));

        // Each clear button empties its own log only: the log window keeps its line until its own
        // Button1 is clicked.
        QTest::mouseClick(f.find<QAbstractButton>("BtnClear"), Qt::LeftButton);
        QVERIFY(memoLog->toPlainText().isEmpty());
        QVERIFY(!windowLog->toPlainText().isEmpty());
        QTest::mouseClick(f.form->form5()->findChild<QAbstractButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
        QVERIFY(windowLog->toPlainText().isEmpty());

        QTest::mouseClick(f.find<QAbstractButton>("BtnLog"), Qt::LeftButton);
        QVERIFY(f.form->form5()->isVisible());
        QCOMPARE(memoLog->model()->lines().capacity(), DiagnosticLog::MaxLines);
    }

    void connectionStatus()
    {
        AppFixture f;
        QVERIFY(f.waitConnected());
        QCOMPARE(f.form->statusPanel(2)->text(), QStringLiteral("USB Verbunden"));
        QCOMPARE(f.form->statusPanel(3)->text(), sim::SimHidBackend::product());
        f.backend->setPlugged(false);
        // The change arrives through the event loop, so the text is polled for up to 30 seconds.
        // The product name below is then read without waiting, so both panels must change
        // together.
        QTRY_COMPARE_WITH_TIMEOUT(f.form->statusPanel(2)->text(), QStringLiteral("USB Getrennt"), 30000);
        QCOMPARE(f.form->statusPanel(3)->text(), QString());
    }

    // The program says so when the HID library does not start, and goes on.
    void hidLibraryThatDoesNotStart_data()
    {
        QTest::addColumn<int>("initResult");
        QTest::addColumn<bool>("reported");
        QTest::newRow("started") << 0 << false;
        QTest::newRow("refused") << -1 << true;
    }
    void hidLibraryThatDoesNotStart()
    {
        QFETCH(int, initResult);
        QFETCH(bool, reported);
        // Replaces only init() and inherits the rest of the simulated backend, so the result of
        // the library start can be set for each row.
        struct Backend : sim::SimHidBackend {
            int result = 0;
            int init() override { return result; }
        } backend;
        backend.result = initResult;
        const QString message = appsetup::startHidLibrary(backend);
        // An empty message means that the library started: result 0 must give no text, result -1
        // must give one.
        QCOMPARE(!message.isEmpty(), reported);
        if (reported)
            QVERIFY2(message.contains(QStringLiteral("HID-Bibliothek")), qPrintable(message));
    }
};

KSD_REGISTER_TEST(TestMainWindow);
#include "tst_mainwindow.moc"
