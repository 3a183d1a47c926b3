// "Vergleichen", "Datei vergleichen…", the check after a write and the question
// about unsaved work, in the real main window against the virtual transmitter.
#include "AppFixture.h"
#include "CompareController.h"
#include "ConfigFileController.h"
#include "LanguageController.h"
#include "LogView.h"
#include "Mnemonics.h"
#include "TestRegistry.h"
#include "TrafficReading.h"
#include "sim/VirtualTransmitter.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using config::SettingId;
using sim::Fault;
using Choice = ComparisonPrompts::UnsavedChoice;

namespace {

// Answers the file dialogs from a script. An empty name stands for a cancelled dialog, and
// warnings and errors land in one list.
struct FilePrompts : ConfigFilePrompts {
    QString nextOpen;
    QString nextSave;
    int openDialogs = 0;
    QStringList warnings;

    QString openFileName(const QString&) override
    {
        // Counted so that a test can tell a dialog that was never reached from one that was
        // cancelled.
        ++openDialogs;
        return nextOpen;
    }
    QString saveFileName(const QString&) override { return nextSave; }
    void warning(const QString& text) override { warnings << text; }
    void error(const QString& text) override { warnings << text; }
};

// Adds scripted file dialogs, a temporary folder and shortcuts into the comparison dialog to the
// application fixture. The base class is constructed first, so the window already exists when this
// constructor installs the prompts.
struct CompareFixture : AppFixture {
    // Owned by the window's file controller once the constructor has handed it over; this pointer
    // only lets tests script and read it, so it must not be deleted here.
    FilePrompts* files = new FilePrompts;
    QTemporaryDir dir;

    explicit CompareFixture(bool plugged = true) : AppFixture({}, plugged)
    {
        form->configFile().setPrompts(std::unique_ptr<ConfigFilePrompts>(files));
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    config::Settings& settings() const { return form->settings(); }
    CompareDialog* dialog() const { return form->comparison().dialog(); }
    // Searches from the comparison dialog, whereas find() searches from the main window.
    template <typename T> T* inDialog(const char* name) const
    {
        return dialog()->findChild<T*>(QString::fromLatin1(name));
    }
    QString countText() const { return inDialog<QLabel>("LabelAnzahl")->text(); }
    QStringList& questions() const { return comparisonPrompts->questions; }

    // Two settings no rule ties to another one.
    void changeTwoSettings() const
    {
        // The window starts with a trim of 0.0 and the output not inverted, so each of the two
        // lines makes one difference.
        settings().setNumber(SettingId::FSE_ZK, 1.5);
        settings().setChecked(SettingId::CB_Relais_Invert, true);
    }
    void setTransmitterConfiguration(const protocol::ConfigFields& fields) const
    {
        // Changes the virtual transmitter only. The window learns of it through its next read,
        // comparison or reading.
        backend->withTransmitter([&fields](sim::VirtualTransmitter& t) { t.setConfiguration(fields); });
    }
    bool readingShown() const { return find<QLabel>("TempLabel")->text().endsWith(QStringLiteral(" °C")); }
};

// Written as markedRows() returns them, caption|window|other side, in the order of the table.
// Tests that change just the trim use the first entry alone.
const QStringList kTwoChanges{QStringLiteral("ZK Abgleich|1,5 %|0,0 %"),
                              QStringLiteral("Optokoppler 1 – Invertiert|Invertiert|Normal")};

// A snapshot of every setting as "control=value", to show that a step changed nothing; the name in
// each entry tells which setting moved when a comparison fails.
QStringList settingValues(const config::Settings& settings)
{
    QStringList values;
    for (const config::SettingInfo& info : config::allSettings())
        values << QLatin1String(info.controlName) + QLatin1Char('=') + settings.value(info.id).toString();
    return values;
}

// The marked rows of the table as the user sees them: caption, window, other.
QStringList markedRows(const CompareFixture& f)
{
    const auto* table = f.inDialog<QTableWidget>("TableVergleich");
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        const bool marked = table->item(r, 0)->text() == CompareDialog::differenceMark();
        // Cross-checks the visible mark against the dialog's own row data. On a disagreement a
        // single explanatory line is returned, which matches no expected list, so the calling test
        // fails with the reason in its output.
        if (marked != f.dialog()->rows().at(r).differs)
            return {QStringLiteral("row %1 marked wrongly").arg(r)};
        if (marked && table->item(r, 1)->background().style() == Qt::NoBrush)
            return {QStringLiteral("row %1 marked without colour").arg(r)};
        if (marked)
            rows << QStringList{table->item(r, 1)->text(), table->item(r, 2)->text(),
                                table->item(r, 3)->text()}
                        .join(QLatin1Char('|'));
    }
    return rows;
}

// The trim is given in tenths, and a negative one goes into the byte as its two's complement: -50
// is stored as 206 and comes back in the window as -5.0.
protocol::ConfigFields transmitterWithTrim(int tenths)
{
    protocol::ConfigFields fields = sim::VirtualTransmitter::startupConfiguration();
    fields.zkTrim10 = static_cast<quint8>(tenths);
    return fields;
}

// The shipped sample file with each occurrence of `from` replaced; empty when the sample cannot be
// opened.
QByteArray startupFileWith(const QByteArray& from, const QByteArray& to)
{
    QFile file(QStringLiteral(KSD_TEST_DATA_DIR "/vek/startup.vek"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().replace(from, to);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Drives the window through its buttons and actions, while the reader thread answers in real time
// and the QTRY checks wait for it. The window's own timers stand still unless a test calls
// advance() or pollUntil(), so a transfer cannot time out during such a wait, however slow the
// machine. Snapshots from settingValues() taken before and after show whether a comparison left
// the window alone.
class TestCompare : public QObject {
    Q_OBJECT
private slots:
    void compareNamesExactlyTheChangedSettings()
    {
        CompareFixture f;
        QVERIFY(f.waitConnected());
        // Saved before the change, so that the window has a file name which the comparison must
        // leave in place and which taking over the transmitter's values must clear.
        QVERIFY(f.form->configFile().SaveConfigFile(f.path("anlage.vek")));
        f.changeTwoSettings();
        const QStringList before = settingValues(f.settings());

        f.find<QAbstractButton>("BtnVergleichen")->click();
        QVERIFY(f.form->form2()->isVisible());
        // The transfer window appears with the click itself, but the result needs the reply from
        // the reader thread, so this check has to wait while the ones before and after it do not.
        QTRY_VERIFY_WITH_TIMEOUT(f.dialog()->isVisible(), 30000);
        QVERIFY(!f.form->form2()->isVisible());
        // The transmitter still runs its startup configuration, so exactly the two changed
        // settings may be marked.
        QCOMPARE(markedRows(f), kTwoChanges);
        QCOMPARE(f.countText(), QStringLiteral("2 Einstellungen unterscheiden sich"));
        QCOMPARE(f.inDialog<QTableWidget>("TableVergleich")->horizontalHeaderItem(3)->text(),
                 QStringLiteral("KSD"));
        // The window and its file are untouched; readings would only bring the warning.
        QCOMPARE(settingValues(f.settings()), before);
        QCOMPARE(f.form->configFileName(), f.path("anlage.vek"));
        QVERIFY(!f.form->polling().livePolling());

        // "Werte der KSD übernehmen" does what "Lesen" does with the shown reply.
        f.inDialog<QAbstractButton>("BtnUebernehmen")->click();
        // No waiting is needed here: the values come from the reply already shown, not from a new
        // request.
        QCOMPARE(f.countText(), QStringLiteral("Keine Unterschiede"));
        QVERIFY(markedRows(f).isEmpty());
        QCOMPARE(f.settings().number(SettingId::FSE_ZK), 0.0);
        QVERIFY(!f.settings().isChecked(SettingId::CB_Relais_Invert));
        QVERIFY(f.form->configFileName().isEmpty());
        QVERIFY(f.form->polling().livePolling());
        // With the window and the transmitter agreeing again, a reading is displayed; the mismatch
        // warning, form3, must stay away.
        QVERIFY(f.pollUntil([&] { return f.readingShown(); }));
        QVERIFY(!f.form->form3()->isVisible());
    }

    void agreeingConfigurationsResumeReadings()
    {
        CompareFixture f;
        QVERIFY(f.waitConnected());
        // Switched off by hand, so that finding it on after the comparison shows that the
        // agreement turned it on.
        f.form->polling().StopAutoGet();
        f.find<QAction>("Vergleichen1")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(f.dialog()->isVisible(), 30000);
        QCOMPARE(f.countText(), QStringLiteral("Keine Unterschiede"));
        QVERIFY(f.form->polling().livePolling());

        // While it is open, the table follows the window's edits.
        f.settings().setNumber(SettingId::FSE_ZK, 1.5);
        // The table is not required to follow within the same call, hence the retry.
        QTRY_COMPARE(f.countText(), QStringLiteral("1 Einstellung unterscheidet sich"));
        QCOMPARE(markedRows(f), kTwoChanges.mid(0, 1));

        // Once the window is written, the transmitter's column is history.
        f.find<QAbstractButton>("BtnSchreiben")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f.dialog()->isVisible(), 30000);
    }

    void faultDuringCompareChangesNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("dialogText");
        // Start of the text the transfer window logs for the fault. Empty means that no reply
        // arrives at all and the test has to run into the time-out.
        QTest::newRow("wrong length")
            << int(Fault::WrongLength) << QStringLiteral("Länge nicht OK, Erwartet 37, empfangen: 38");
        QTest::newRow("wrong device type")
            << int(Fault::WrongDeviceType) << QStringLiteral("Falsche Messzelle.");
        // The expected text stops before the checksum values, since the check is only on how the
        // log begins.
        QTest::newRow("bad CRC") << int(Fault::BadCrc) << QStringLiteral("CRC Fehler. \nErwartet: ");
        QTest::newRow("error reply") << int(Fault::ErrorReply)
                                     << QStringLiteral(
                                            "Kommunikationsfehler\nBitte die Konfiguration erneut senden.");
        QTest::newRow("no reply") << int(Fault::NoReply) << QString();
    }
    void faultDuringCompareChangesNothing()
    {
        QFETCH(int, fault);
        QFETCH(QString, dialogText);
        CompareFixture f;
        // -5.0 differs from both the window's 0.0 and the 1.5 set below, so the "Lesen" at the end
        // can be recognised by its value.
        f.setTransmitterConfiguration(transmitterWithTrim(-50));
        f.backend->setFault(static_cast<Fault>(fault));
        auto* label = f.form->form2()->findChild<QLabel*>(QStringLiteral("Label1"));
        auto* log = f.form->form2()->findChild<QPlainTextEdit*>(QStringLiteral("Log"));
        QVERIFY(f.waitConnected());
        f.changeTwoSettings();
        const QStringList before = settingValues(f.settings());

        f.find<QAbstractButton>("BtnVergleichen")->click();
        if (dialogText.isEmpty()) {
            // Without a reply nothing but the window's timer can end the wait, so time is moved
            // one tick past the full count.
            f.timers.advance((TForm2::Ticks + 1) * TForm2::TickMs);
            QCOMPARE(label->text(), QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem."));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!log->isHidden(), 30000);
            QVERIFY2(log->toPlainText().startsWith(dialogText), qPrintable(log->toPlainText()));
            QCOMPARE(label->text(), QStringLiteral("Lese Konfiguration"));
        }
        // After a fault the transfer window stays open to show it, the comparison does not appear
        // and the settings are as before.
        QVERIFY(f.form->form2()->isVisible());
        QVERIFY(!f.dialog()->isVisible());
        QCOMPARE(settingValues(f.settings()), before);

        // A later "Lesen" is answered into the window as always.
        f.backend->setFault(Fault::None);
        f.find<QAbstractButton>("BtnLesen")->click();
        // A failed comparison must not keep its claim on the next reply. If it did, this one would
        // open the dialog and the trim would stay at 1.5.
        QTRY_COMPARE_WITH_TIMEOUT(f.settings().number(SettingId::FSE_ZK), -5.0, 30000);
        QVERIFY(!f.dialog()->isVisible());
    }

    // Replies are not paired with requests: each read reply goes where the reads
    // still waiting for one say, and "Lesen" takes every reply that follows it.
    void readRepliesGoWhereTheyAreOwed_data()
    {
        QTest::addColumn<bool>("compareFirst");
        QTest::newRow("Vergleichen, then Lesen") << true;
        QTest::newRow("Lesen, then Vergleichen") << false;
    }
    void readRepliesGoWhereTheyAreOwed()
    {
        QFETCH(bool, compareFirst);
        CompareFixture f;
        f.setTransmitterConfiguration(transmitterWithTrim(-50));
        QVERIFY(f.waitConnected());
        const char* first = compareFirst ? "BtnVergleichen" : "BtnLesen";
        const char* second = compareFirst ? "BtnLesen" : "BtnVergleichen";

        f.find<QAbstractButton>(first)->click();
        // Clicked without waiting for the first reply, so that two reads are outstanding together.
        f.find<QAbstractButton>(second)->click();
        // Waits until both replies are logged; checking after the first would miss what the second
        // one does.
        QTRY_COMPARE_WITH_TIMEOUT(
            traffic::memoLines(f.find<LogView>("Memo_Log")).count(QStringLiteral("Config lesen empfangen")),
            2, 30000);
        QCOMPARE(f.settings().number(SettingId::FSE_ZK), -5.0);
        // With "Vergleichen" first, the "Lesen" behind it claims both replies and no comparison
        // opens. The other way round, the window has already taken the transmitter's values when
        // the comparison arrives, so there is nothing to mark.
        QCOMPARE(f.dialog()->isVisible(), !compareFirst);
        if (!compareFirst)
            QTRY_COMPARE(f.countText(), QStringLiteral("Keine Unterschiede"));
    }

    void compareWithoutTransmitterSaysSo()
    {
        CompareFixture f(false);
        f.find<QAbstractButton>("BtnVergleichen")->click();
        // The message comes at once, and neither the transfer window nor the comparison opens.
        QCOMPARE(f.comparisonPrompts->messages.size(), 1);
        QVERIFY(f.comparisonPrompts->messages.first().contains(QStringLiteral("keine KSD verbunden")));
        QVERIFY(!f.form->form2()->isVisible());
        QVERIFY(!f.dialog()->isVisible());
    }

    void mismatchWarningShowsTheDifferences()
    {
        CompareFixture f;
        QVERIFY(f.waitConnected());
        f.settings().setNumber(SettingId::FSE_ZK, 1.5);
        // The mismatch is discovered by a live reading, so polling has to be running before
        // pollUntil() can bring up the warning.
        f.form->polling().SB_AutogetClick();
        QVERIFY(f.pollUntil([&] { return f.form->form3()->isVisible(); }));
        // This label belongs to the warning after a write, and nothing has been written here.
        QVERIFY(!f.form->form3()
                     ->findChild<QLabel*>(QStringLiteral("LabelSchreiben"))
                     ->isVisibleTo(f.form->form3()));

        // Button3 leaves the warning for a fresh comparison, which reads the transmitter again and
        // therefore passes through the transfer window.
        f.form->form3()->findChild<QAbstractButton*>(QStringLiteral("Button3"))->click();
        QVERIFY(!f.form->form3()->isVisible());
        QVERIFY(f.form->form2()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(f.dialog()->isVisible(), 30000);
        QCOMPARE(markedRows(f), kTwoChanges.mid(0, 1));
    }

    // After "Schreiben" and its acknowledgement, the first reading tells whether
    // the transmitter runs what was written.
    void writeIsCheckedByTheFirstReading_data()
    {
        QTest::addColumn<bool>("taken");
        QTest::newRow("runs what was written") << true;
        QTest::newRow("runs something else") << false;
    }
    void writeIsCheckedByTheFirstReading()
    {
        QFETCH(bool, taken);
        CompareFixture f;
        QVERIFY(f.waitConnected());
        f.changeTwoSettings();
        // The comparison is opened first because the write below is started from its own button.
        f.find<QAbstractButton>("BtnVergleichen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.dialog()->isVisible(), 30000);

        // "Fenster in die KSD schreiben" is "Schreiben".
        f.inDialog<QAbstractButton>("BtnInKsdSchreiben")->click();
        QVERIFY(!f.dialog()->isVisible());
        QVERIFY(f.form->form2()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!f.form->form2()->isVisible(), 30000);
        QVERIFY(f.form->polling().livePolling());
        // Putting the startup configuration back after the acknowledgement plays a transmitter
        // that runs something else. No poll can slip in before it, as time moves only in
        // pollUntil() below.
        if (!taken)
            f.setTransmitterConfiguration(sim::VirtualTransmitter::startupConfiguration());
        QVERIFY(f.pollUntil([&] { return taken ? f.readingShown() : f.form->form3()->isVisible(); }));
        QVERIFY(!f.form->form3()->isVisible() || !taken);
        // isVisibleTo() asks whether the label would show if its window did. That matters in the
        // good case, where form3 stays closed and isVisible() would be false whatever the label's
        // own state.
        QCOMPARE(f.form->form3()
                     ->findChild<QLabel*>(QStringLiteral("LabelSchreiben"))
                     ->isVisibleTo(f.form->form3()),
                 !taken);

        // A write that did not take leaves the window's configuration unsaved.
        QVERIFY(f.form->close());
        // The prompts answer Discard by default, so closing succeeds in both rows and only the
        // number of questions differs.
        QCOMPARE(f.questions().size(), taken ? 0 : 1);
    }

    void closeQuestion_data()
    {
        // Steps separated by blanks and carried out in order before the window is closed.
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        const auto row = [](const char* name, const char* before, Choice choice, bool asked, bool closes) {
            QTest::newRow(name) << QString::fromLatin1(before) << int(choice) << asked << closes;
        };
        // Rows that expect no question answer Cancel, so an unexpected question would also keep
        // the window open and fail the row twice over.
        row("nothing changed", "", Choice::Cancel, false, true);
        row("changed, Verwerfen", "change", Choice::Discard, true, true);
        row("changed, Abbrechen", "change", Choice::Cancel, true, false);
        row("changed, Speichern… and saved", "change", Choice::Save, true, true);
        // "cancel-save" is no step of its own: the loop passes over it, and it only leaves the
        // save dialog without a file name.
        row("changed, Speichern… cancelled", "change cancel-save", Choice::Save, true, false);
        row("changed and changed back", "change back", Choice::Cancel, false, true);
        row("changed, then saved", "change save", Choice::Cancel, false, true);
        row("saved, then changed", "save change", Choice::Cancel, true, false);
        row("a file opened", "change open", Choice::Cancel, false, true);
        row("changed, then written", "change write", Choice::Cancel, false, true);
        row("read from the transmitter", "change read", Choice::Cancel, false, true);
    }
    void closeQuestion()
    {
        QFETCH(QString, before);
        QFETCH(int, choice);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        const QStringList steps = before.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool transmitter =
            steps.contains(QStringLiteral("write")) || steps.contains(QStringLiteral("read"));
        CompareFixture f(transmitter);
        if (transmitter) {
            // Differs from the window's trim, so that "read" really replaces values and "write"
            // really changes the transmitter.
            f.setTransmitterConfiguration(transmitterWithTrim(-50));
            QVERIFY(f.waitConnected());
        }
        f.files->nextSave = steps.contains(QStringLiteral("cancel-save")) ? QString() : f.path("anlage.vek");
        QVERIFY(writeFile(f.path("datei.vek"), startupFileWith("ZKabw=0", "ZKabw=2,5")));
        for (const QString& step : steps) {
            if (step == QLatin1String("change"))
                f.changeTwoSettings();
            else if (step == QLatin1String("back")) {
                f.settings().setNumber(SettingId::FSE_ZK, 0);
                f.settings().setChecked(SettingId::CB_Relais_Invert, false);
            } else if (step == QLatin1String("save"))
                QVERIFY(f.form->configFile().SaveConfigFile(f.path("anlage.vek")));
            else if (step == QLatin1String("open"))
                QVERIFY(f.form->configFile().openConfigFile(f.path("datei.vek")));
            else if (step == QLatin1String("write") || step == QLatin1String("read")) {
                f.find<QAbstractButton>(step == QLatin1String("write") ? "BtnSchreiben" : "BtnLesen")
                    ->click();
                // The transfer window closing marks the end of the transfer. Closing the main
                // window earlier would test an unfinished one.
                QTRY_VERIFY_WITH_TIMEOUT(!f.form->form2()->isVisible(), 30000);
            }
        }
        // Set after the steps, so it governs the question on closing. The list checked below also
        // covers the steps, so a question asked too early fails the test as well.
        f.comparisonPrompts->nextChoice = static_cast<Choice>(choice);
        // A "save" step may already have written the file, and its existence would then say
        // nothing about the save on closing.
        const bool wasSaved = QFile::exists(f.path("anlage.vek"));

        QCOMPARE(f.form->close(), closes);
        QCOMPARE(f.questions(),
                 asked ? QStringList{QStringLiteral(
                             "Die Konfiguration wurde weder gespeichert noch in die KSD geschrieben.")}
                       : QStringList{});
        // Choosing to save must leave a file behind if the window closed. If the save dialog was
        // cancelled, the window stays open and no new file may appear.
        if (choice == int(Choice::Save) && asked)
            QCOMPARE(QFile::exists(f.path("anlage.vek")), closes || wasSaved);
    }

    void openingAnotherFileAsksFirst_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("opened");
        QTest::newRow("Abbrechen") << int(Choice::Cancel) << false;
        QTest::newRow("Verwerfen") << int(Choice::Discard) << true;
        QTest::newRow("Speichern…") << int(Choice::Save) << true;
    }
    void openingAnotherFileAsksFirst()
    {
        QFETCH(int, choice);
        QFETCH(bool, opened);
        CompareFixture f(false);
        QVERIFY(writeFile(f.path("datei.vek"), startupFileWith("ZKabw=0", "ZKabw=2,5")));
        f.files->nextOpen = f.path("datei.vek");
        f.files->nextSave = f.path("anlage.vek");
        f.comparisonPrompts->nextChoice = static_cast<Choice>(choice);
        f.changeTwoSettings();

        f.find<QAction>("ffnen1")->trigger();
        QCOMPARE(f.questions().size(), 1);
        // Cancel has to stop before the file dialog, not merely discard what it returned.
        QCOMPARE(f.files->openDialogs, opened ? 1 : 0);
        // 2.5 comes from the opened file, 1.5 is the unsaved change that must survive a refusal.
        QCOMPARE(f.settings().number(SettingId::FSE_ZK), opened ? 2.5 : 1.5);
        QCOMPARE(QFile::exists(f.path("anlage.vek")), choice == int(Choice::Save));

        // Whatever was decided, the window now holds nothing to lose.
        if (opened) {
            f.find<QAction>("ffnen1")->trigger();
            QCOMPARE(f.questions().size(), 1);
        }
    }

    void compareWithFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The rows that must be marked. In the second case the file's range 0 moves the first
        // output's points from 4000 and 5000 µS to 190 and 200 mS, although the file's text for
        // them was not edited. The last row reads 100,0 °C on both sides and still differs,
        // because the device value behind it goes from 1000 to 1000000.
        QTest::addColumn<QStringList>("marked");
        // Empty: the window's own configuration saved before two settings change.
        QTest::newRow("saved, then two settings changed") << QByteArray() << kTwoChanges;
        // The file's values go through the rules as opening them would.
        QTest::newRow("another range")
            << startupFileWith("Messbereich=5", "Messbereich=0")
            << QStringList{
                   QStringLiteral("Mesbereich Auswahl|5.000µS|200mS"),
                   QStringLiteral("Optokoppler 1 – von:|4000,0 µS|190,0 mS"),
                   QStringLiteral("Optokoppler 1 – bis:|5000,0 µS|200,0 mS"),
                   QStringLiteral(
                       "Optokoppler 2 – bis:|100,0 °C (Gerätewert 1000)|100,0 °C (Gerätewert 1000000)")};
    }
    void compareWithFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, marked);
        CompareFixture f(false);
        const QString name = f.path("datei.vek");
        // An empty column cannot hold the window's own file, since that needs a running window; it
        // is saved here, before the two changes.
        if (file.isEmpty()) {
            QVERIFY(f.form->configFile().SaveConfigFile(name));
            f.changeTwoSettings();
        } else {
            QVERIFY(writeFile(name, file));
        }
        const QStringList before = settingValues(f.settings());
        const QString remembered = f.form->configFileName();
        f.comparisonPrompts->nextFile = name;

        f.find<QAction>("Dateivergleichen1")->trigger();
        // No transmitter is involved, so the result is there as soon as the action returns.
        QVERIFY(f.dialog()->isVisible());
        QCOMPARE(markedRows(f), marked);
        QCOMPARE(f.inDialog<QTableWidget>("TableVergleich")->horizontalHeaderItem(3)->text(),
                 QStringLiteral("Datei"));
        QVERIFY(f.inDialog<QLabel>("LabelQuelle")->text().contains(QDir::toNativeSeparators(name)));
        // Both buttons concern a transmitter's configuration and make no sense against a file;
        // isVisibleTo() tests them apart from the dialog's own visibility.
        QVERIFY(!f.inDialog<QAbstractButton>("BtnUebernehmen")->isVisibleTo(f.dialog()));
        QVERIFY(!f.inDialog<QAbstractButton>("BtnInKsdSchreiben")->isVisibleTo(f.dialog()));
        QCOMPARE(settingValues(f.settings()), before);
        // A file that is only compared must not become the file the window belongs to.
        QCOMPARE(f.form->configFileName(), remembered);
        QVERIFY(f.comparisonPrompts->messages.isEmpty());
    }

    void comparisonFollowsTheLanguage()
    {
        LanguageController::setLanguagesFolder(QStringLiteral(KSD_LANGUAGES_DIR));
        // The folder is set for the whole class, not for one window, and a failing check returns
        // from the test early. The guard resets it on every way out, so that later tests do not
        // inherit it.
        const auto restore = qScopeGuard([] { LanguageController::setLanguagesFolder({}); });
        CompareFixture f(false);
        QVERIFY(f.form->configFile().SaveConfigFile(f.path("datei.vek")));
        f.changeTwoSettings();
        // Opened before the language changes, so the checks below see an existing table being
        // translated and not a newly built one.
        QVERIFY(f.form->comparison().compareWithFile(f.path("datei.vek")));

        auto* languages = f.find<QComboBox>("Sprachwahl");
        QCOMPARE(languages->itemText(1), QStringLiteral("en - English"));
        languages->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), the signal of a user's choice, so the test
        // sends it.
        emit languages->activated(1);
        // Captions and words are translated, while the numbers keep their decimal comma.
        QCOMPARE(markedRows(f), (QStringList{QStringLiteral("Cell constant adjustment|1,5 %|0,0 %"),
                                             QStringLiteral("Opto-coupler 1 – Inverted|Inverted|Normal")}));
        QCOMPARE(f.countText(), QStringLiteral("2 settings differ"));
        QCOMPARE(f.inDialog<QTableWidget>("TableVergleich")->horizontalHeaderItem(2)->text(),
                 QStringLiteral("Window"));
        // The caption may carry a mnemonic marker, which is removed so that the test does not
        // depend on the letter chosen.
        QCOMPARE(mnemonics::stripped(f.inDialog<QCheckBox>("CB_NurUnterschiede")->text()),
                 QStringLiteral("Show differences only"));
    }

    void fileThatCannotBeCompared_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("gibt es nicht");
        // Only the device type is altered; the rest of the file is the valid sample, so the
        // refusal must come from the type.
        QTest::newRow("another device") << startupFileWith("Type=KSD-Devo", "Type=KSD-Alt")
                                        << QStringLiteral("Nicht unterstütztes Gerät KSD-Alt");
    }
    void fileThatCannotBeCompared()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        CompareFixture f(false);
        const QString name = f.path("datei.vek");
        // For the "missing" row nothing is written, and the name points to a file that does not
        // exist.
        if (!file.isEmpty())
            QVERIFY(writeFile(name, file));
        f.comparisonPrompts->nextFile = name;
        f.find<QAction>("Dateivergleichen1")->trigger();
        QCOMPARE(f.comparisonPrompts->messages.size(), 1);
        QVERIFY2(f.comparisonPrompts->messages.first().contains(message),
                 qPrintable(f.comparisonPrompts->messages.first()));
        QVERIFY(!f.dialog()->isVisible());
    }
};

KSD_REGISTER_TEST(TestCompare);
#include "tst_compare.moc"
