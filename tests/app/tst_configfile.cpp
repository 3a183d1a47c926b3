// "Öffnen", "Speichern" and "Speichern unter" in the real main window: the
// file name it remembers, the status bar, "Speichern", the messages, and that
// neither a failed save nor a refused file changes anything.
#include "AppFixture.h"
#include "AppOptions.h"
#include "ConfigFileController.h"
#include "FileDialogStart.h"
#include "FileFaults.h"
#include "LogSaving.h"
#include "LogView.h"
#include "TestRegistry.h"
#include "TrafficReading.h"
#include "common/ProgramVersion.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <optional>

using config::SettingId;

namespace {

struct RecordingPrompts : ConfigFilePrompts {
    QString nextOpen;
    QString nextSave;
    QStringList openFolders;
    QStringList saveSuggestions;
    QStringList warnings;
    QStringList errors;

    QString openFileName(const QString& folder) override
    {
        openFolders << folder;
        return nextOpen;
    }
    QString saveFileName(const QString& suggestion) override
    {
        saveSuggestions << suggestion;
        return nextSave;
    }
    void warning(const QString& text) override { warnings << text; }
    void error(const QString& text) override { errors << text; }
};

struct FileFixture : AppFixture {
    RecordingPrompts* prompts = new RecordingPrompts;
    QTemporaryDir dir;

    explicit FileFixture(bool plugged = false) : AppFixture({}, plugged)
    {
        form->configFile().setPrompts(std::unique_ptr<ConfigFilePrompts>(prompts));
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QAction* action(const char* name) const { return find<QAction>(name); }
    void saveAs(const QString& name)
    {
        prompts->nextSave = name;
        action("Speichernunter1")->trigger();
    }
    void open(const QString& name)
    {
        prompts->nextOpen = name;
        action("ffnen1")->trigger();
    }
    QLabel* modifiedPanel() const { return form->statusPanel(0); }
    QLabel* namePanel() const { return form->statusPanel(1); }
};

QStringList settingValues(const config::Settings& settings)
{
    QStringList values;
    for (const config::SettingInfo& info : config::allSettings())
        values << QLatin1String(info.controlName) + QLatin1Char('=') + settings.value(info.id).toString();
    return values;
}

// Everything a refused file or a failed save must leave as it was.
QStringList windowState(const FileFixture& f)
{
    return settingValues(f.form->settings())
           << f.form->configFileName() << f.namePanel()->text() << f.namePanel()->toolTip()
           << f.modifiedPanel()->text() << QString::number(f.action("Speichern1")->isEnabled());
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray startupFile()
{
    return contents(QStringLiteral(KSD_TEST_DATA_DIR "/vek/startup.vek"));
}

QByteArray startupFileWithVersion(const QByteArray& versionLine)
{
    QByteArray bytes = startupFile();
    bytes.replace("Version=1.0.0.1\r\n", versionLine);
    bytes.replace("LinWert=3", "LinWert=4,5");
    return bytes;
}

} // namespace

class TestConfigFileCommands : public QObject {
    Q_OBJECT
private slots:
    void menuAtStartUp()
    {
        FileFixture f;
        QCOMPARE(f.action("ffnen1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(f.action("Speichern1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(f.action("Speichernunter1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        QVERIFY(!f.action("Speichern1")->isEnabled());
        QVERIFY(f.form->configFileName().isEmpty());
        QVERIFY(f.namePanel()->text().isEmpty());

        // Cancelling either dialog changes nothing.
        const QStringList before = windowState(f);
        f.open(QString());
        f.saveAs(QString());
        QCOMPARE(windowState(f), before);
        QCOMPARE(f.prompts->openFolders.size(), 1);
        QVERIFY(QDir(QDir::cleanPath(f.prompts->openFolders.first())).isAbsolute());
    }

    void savingNamesTheFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "anlage"
                                      << "anlage.vek";
        QTest::newRow(".vek") << "anlage.vek"
                              << "anlage.vek";
        QTest::newRow(".VEK in capitals") << "ANLAGE.VEK"
                                          << "ANLAGE.VEK";
        QTest::newRow(".Vek in mixed case") << "anlage.Vek"
                                            << "anlage.Vek";
        QTest::newRow(".txt") << "anlage.txt"
                              << "anlage.txt.vek";
        QTest::newRow("only the file name's extension counts") << "ordner.vek/anlage"
                                                               << "ordner.vek/anlage.vek";
    }
    void savingNamesTheFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        FileFixture f;
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("ordner.vek")));
        f.form->MarkModified();

        f.saveAs(f.path(chosen));
        const QString target = f.path(written);
        QVERIFY(f.prompts->errors.isEmpty());
        QCOMPARE(contents(target), startupFile());
        QVERIFY(!QFile::exists(f.path(chosen)) || chosen == written);
        QCOMPARE(f.form->configFileName(), target);
        QCOMPARE(f.namePanel()->toolTip(), QDir::toNativeSeparators(target));
        QVERIFY(f.namePanel()->text().endsWith(QFileInfo(target).fileName()));
        QVERIFY(f.action("Speichern1")->isEnabled());
        QVERIFY(f.modifiedPanel()->text().isEmpty());
        QCOMPARE(f.form->statusBar()->currentMessage(),
                 QStringLiteral("Gespeichert: ") + QFileInfo(target).fileName());

        // "Speichern" writes the same file again.
        f.form->settings().setNumber(SettingId::SE_TK_LIN, 4.5);
        f.action("Speichern1")->trigger();
        QVERIFY(contents(target).contains("\r\nLinWert=4,5\r\n"));
        QCOMPARE(f.form->configFileName(), target);
    }

    void openingWhatWasSavedRestoresEverySetting()
    {
        FileFixture f;
        config::Settings& s = f.form->settings();
        s.setIndex(SettingId::CB_Messbereich, 10);
        f.form->rules().updateRange();
        s.setChecked(SettingId::RB_ZK_01, true);
        s.setChecked(SettingId::RB_TK_LIN, true);
        s.setNumber(SettingId::FSE_ZK, -2.5);
        s.setNumber(SettingId::FloatSpinEdit_relais_min, 30);
        s.setNumber(SettingId::FloatSpinEdit_relais_max, 61);
        s.setText(SettingId::edit_relais_verz_aus, QStringLiteral("17"));
        s.setIndex(SettingId::CB_relais_funktion2, 0);
        f.form->UpdatePanel(QStringLiteral("test"));
        const QStringList saved = settingValues(s);
        f.saveAs(f.path(QStringLiteral("anlage.vek")));

        // A different configuration in the window, then the file again.
        s.setIndex(SettingId::CB_Messbereich, 0);
        f.form->rules().updateRange();
        s.setChecked(SettingId::RB_TK_NAT, true);
        s.setIndex(SettingId::CB_relais_funktion, 1);
        s.setText(SettingId::edit_relais_verz_ein2, QStringLiteral("99"));
        f.form->UpdatePanel(QStringLiteral("test"));
        QVERIFY(settingValues(s) != saved);
        f.form->MarkModified();

        f.open(f.path(QStringLiteral("anlage.vek")));
        QVERIFY(f.prompts->warnings.isEmpty());
        QVERIFY(f.prompts->errors.isEmpty());
        QCOMPARE(settingValues(s), saved);
        QVERIFY(f.modifiedPanel()->text().isEmpty());
        QCOMPARE(f.form->statusBar()->currentMessage(), QStringLiteral("Geöffnet: anlage.vek"));
        QVERIFY(traffic::memoLines(f.find<LogView>("Memo_Log"))
                    .contains(QStringLiteral("UpdatePanel von: ffnen1Click  0")));
        // The window's controls show the restored values.
        QCOMPARE(f.find<QDoubleSpinBox>("FloatSpinEdit_relais_max")->value(), 61.0);
        QCOMPARE(f.find<QLineEdit>("edit_relais_verz_aus")->text(), QStringLiteral("17"));
    }

    // Files from Windows and FAT sticks have upper-case names; "Speichern" writes
    // back into the file that was opened.
    void savingAfterOpeningAnUpperCaseName()
    {
        FileFixture f;
        const QString name = f.path(QStringLiteral("ANLAGE.VEK"));
        QVERIFY(writeFile(name, startupFile()));
        f.open(name);
        QCOMPARE(f.form->configFileName(), name);
        f.form->settings().setNumber(SettingId::SE_TK_LIN, 4.5);
        f.action("Speichern1")->trigger();
        QVERIFY(f.prompts->errors.isEmpty());
        QVERIFY(contents(name).contains("\r\nLinWert=4,5\r\n"));
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ANLAGE.VEK")});
    }

    // The reading rules still apply; afterwards one message and the log say
    // which settings did not come from the file as it stands.
    void changedValuesAreTold_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("a switch point above the scale")
            << startupFileWithVersion("Version=1.0.0.1\r\n").replace("von=4000", "von=6000")
            << QStringList{"[RELAIS1] von: in der Datei „6000“, übernommen: 5000"};
        QTest::newRow("a range the list does not have, and a thousands point")
            << startupFileWithVersion("Version=1.0.0.1\r\n")
                   .replace("Messbereich=5", "Messbereich=99")
                   .replace("von=4000", "von=4.000")
            << QStringList{"[Device] Messbereich: in der Datei „99“, übernommen: 5",
                           "[RELAIS1] von: „4.000“ ist nicht lesbar, übernommen: 120"};
        QTest::newRow("an empty range list")
            << startupFileWithVersion("Version=1.0.0.1\r\n").replace("Messbereich=5", "Messbereich=-1")
            << QStringList{"Messbereich: nichts ausgewählt"};
    }
    void changedValuesAreTold()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, told);
        FileFixture f;
        const QString name = f.path(QStringLiteral("anlage.vek"));
        QVERIFY(writeFile(name, file));
        f.open(name);
        QCOMPARE(f.form->configFileName(), name);
        QCOMPARE(f.prompts->warnings.size(), 1);
        const QString message = f.prompts->warnings.first();
        const QStringList logged = traffic::memoLines(f.find<LogView>("Memo_Log"));
        for (const QString& line : told) {
            QVERIFY2(message.contains(line), qPrintable(message));
            QVERIFY2(logged.contains(line), qPrintable(logged.join(QLatin1Char('\n'))));
        }
        QVERIFY(logged.contains(QStringLiteral("Nicht wie in der Datei übernommen: ") +
                                QDir::toNativeSeparators(name)));
    }

    void anotherVersionIsLoadedAfterAWarning_data()
    {
        QTest::addColumn<QByteArray>("versionLine");
        QTest::addColumn<QString>("shownVersion");
        QTest::newRow("older version") << QByteArray("Version=0.9\r\n") << "0.9";
        QTest::newRow("no version") << QByteArray() << "n/f";
    }
    void anotherVersionIsLoadedAfterAWarning()
    {
        QFETCH(QByteArray, versionLine);
        QFETCH(QString, shownVersion);
        FileFixture f;
        const QString name = f.path(QStringLiteral("alt.vek"));
        QVERIFY(writeFile(name, startupFileWithVersion(versionLine)));

        f.open(name);
        QCOMPARE(
            f.prompts->warnings,
            QStringList{QStringLiteral("Die Version der Konfig stimmt nicht mit der des Programms überein\n"
                                       "Version der Konfig: ") +
                        shownVersion + QStringLiteral("\nVersion des Programms: ") + ProgramVersion() +
                        QStringLiteral("\nDie Konfig wird geladen, es können jedoch fehler entstehen")});
        QCOMPARE(f.form->settings().number(SettingId::SE_TK_LIN), 4.5);
        QCOMPARE(f.form->configFileName(), name);
    }

    void aRefusedFileChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: no such file; or "<folder>", "<unreadable>"
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error"); // how the message starts, after the name

        QByteArray large = startupFile();
        while (large.size() <= config::MaxConfigFileSize)
            large += "; Kommentarzeile, die den Platz fuellt\r\n";
        QTest::newRow("another device") << "fremd.vek" << QByteArray("[Prog]\r\nType=KSD-Mini\r\n")
                                        << "Nicht unterstütztes Gerät KSD-Mini" << QString();
        QTest::newRow("an empty file") << "leer.vek" << QByteArray("") << QString() << "“ ist leer";
        QTest::newRow("only blank lines")
            << "leer.vek" << QByteArray("\r\n  \r\n") << QString() << "“ ist leer";
        QTest::newRow("not text") << "bild.vek" << startupFile() + QByteArray("\0\x01\x02", 3) << QString()
                                  << "“ enthält keinen Text";
        QTest::newRow("larger than 1 MiB") << "gross.vek" << large << QString() << "“ ist größer als 1 MiB";
        QTest::newRow("no such file") << "fehlt.vek" << QByteArray() << QString() << "“ gibt es nicht";
        QTest::newRow("no permission to read")
            << "gesperrt.vek" << QByteArray("<unreadable>") << QString() << "“ kann nicht gelesen werden:\n";
        QTest::newRow("a folder") << "ordner.vek" << QByteArray("<folder>") << QString()
                                  << "“ ist keine Datei";
    }
    void aRefusedFileChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        FileFixture f;
        f.saveAs(f.path(QStringLiteral("bisher.vek")));
        f.form->settings().setNumber(SettingId::SE_TK_LIN, 1.5);
        f.form->MarkModified();
        const QString path = f.path(name);
        if (bytes == "<folder>") {
            QVERIFY(QDir(f.dir.path()).mkdir(name));
        } else if (bytes == "<unreadable>") {
            QVERIFY(writeFile(path, startupFile()));
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            QVERIFY(openFolderToOthers(f.dir.path()));
        } else if (!bytes.isNull()) {
            QVERIFY(writeFile(path, bytes));
        }
        const QStringList before = windowState(f);

        {
            // Root reads every file; as another user the permission counts.
            std::optional<AsAnotherUser> user;
            if (bytes == "<unreadable>") {
                user.emplace();
                QVERIFY(user->permissionsCount());
            }
            f.open(path);
        }
        QCOMPARE(windowState(f), before);
        QCOMPARE(f.form->configFileName(), f.path(QStringLiteral("bisher.vek")));
        if (!warning.isNull()) {
            QCOMPARE(f.prompts->warnings, QStringList{warning});
            QVERIFY(f.prompts->errors.isEmpty());
        } else {
            QVERIFY(f.prompts->warnings.isEmpty());
            QCOMPARE(f.prompts->errors.size(), 1);
            QVERIFY2(f.prompts->errors.first().contains(QDir::toNativeSeparators(path) + error),
                     qPrintable(f.prompts->errors.first()));
        }
    }

    void aFailedSaveLosesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("disk full") << "size-limit";
        QTest::newRow("folder missing") << "missing-folder";
        QTest::newRow("target is not a configuration file") << "binary-target";
    }
    void aFailedSaveLosesNothing()
    {
        QFETCH(QString, how);
        FileFixture f;
        const QString saved = f.path(QStringLiteral("anlage.vek"));
        f.saveAs(saved);
        const QByteArray savedBytes = contents(saved);
        const QString foreign = f.path(QStringLiteral("fremd.vek"));
        const QByteArray foreignBytes("\x7f"
                                      "ELF\x02\x01\x01\0\0\0",
                                      10);
        QVERIFY(writeFile(foreign, foreignBytes));
        f.form->settings().setNumber(SettingId::SE_TK_LIN, 1.5);
        f.form->MarkModified();
        const QStringList before = windowState(f);
        const QStringList files =
            QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        if (how == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(f.dir.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                            QFile::ReadOther | QFile::ExeOther));
            {
                // Root writes into read-only folders; another user does not.
                const AsAnotherUser user;
                QVERIFY(user.permissionsCount());
                f.action("Speichern1")->trigger();
            }
            QFile::setPermissions(f.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else if (how == QLatin1String("size-limit")) {
            if (!FileSizeLimit::available())
                QSKIP("needs a file size limit");
            const FileSizeLimit limit;
            f.action("Speichern1")->trigger();
        } else if (how == QLatin1String("missing-folder")) {
            f.saveAs(f.path(QStringLiteral("fehlt/anlage.vek")));
        } else {
            f.saveAs(foreign);
        }

        QCOMPARE(f.prompts->errors.size(), 1);
        // The message ends with the reason, the system's own text where it gave one.
        const QStringList lines = f.prompts->errors.first().split(QLatin1Char('\n'));
        QVERIFY2(lines.size() == 2 && !lines.last().trimmed().isEmpty(),
                 qPrintable(f.prompts->errors.first()));
        QCOMPARE(windowState(f), before);
        QCOMPARE(contents(saved), savedBytes);
        QCOMPARE(contents(foreign), foreignBytes);
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), files);
    }

    // A file dialog starts in the folder last used while it exists, else in the
    // documents when they exist, else at home.
    void whereFileDialogsStart_data()
    {
        QTest::addColumn<QString>("lastUsed");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the folder last used") << "last"
                                              << "docs"
                                              << "last";
        QTest::newRow("the folder last used is gone") << "gone"
                                                      << "docs"
                                                      << "docs";
        QTest::newRow("nothing used yet") << ""
                                          << "docs"
                                          << "docs";
        QTest::newRow("no documents folder") << ""
                                             << "nodocs"
                                             << "home";
        QTest::newRow("no documents location") << ""
                                               << ""
                                               << "home";
    }
    void whereFileDialogsStart()
    {
        QFETCH(QString, lastUsed);
        QFETCH(QString, documents);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const char* name : {"last", "docs", "home"})
            QVERIFY(QDir(dir.path()).mkdir(QLatin1String(name)));
        const auto at = [&dir](const QString& name) { return name.isEmpty() ? name : dir.filePath(name); };
        QCOMPARE(filedialogstart::startFolder(at(lastUsed), at(documents), at(QStringLiteral("home"))),
                 at(expected));
    }

    // A save dialog always proposes a file that is not there yet, never a
    // folder's name that Enter would turn into a file.
    void saveDialogsProposeAFile()
    {
        FileFixture f;
        f.saveAs(QString());
        const QFileInfo first(f.prompts->saveSuggestions.last());
        QCOMPARE(first.suffix(), QStringLiteral("vek"));
        QVERIFY(first.dir().exists());
        QVERIFY(!first.exists());
        const QFileInfo log(logsaving::suggestedPath(QString()));
        QCOMPARE(log.suffix(), QStringLiteral("txt"));
        QVERIFY(log.dir().exists());

        // The folder of the last save stays the start after the window forgot
        // the file, and the proposal does not take the name of a file there.
        f.saveAs(f.path(QStringLiteral("Konfiguration.vek")));
        f.form->configFile().forget();
        f.saveAs(QString());
        QCOMPARE(f.prompts->saveSuggestions.last(), f.path(QStringLiteral("Konfiguration_2.vek")));
        QCOMPARE(QFileInfo(logsaving::suggestedPath(f.dir.path())).absolutePath(), f.dir.path());
    }

    void readingFromTheTransmitterForgetsTheFile()
    {
        FileFixture f(true);
        f.saveAs(f.path(QStringLiteral("anlage.vek")));
        QTRY_COMPARE_WITH_TIMEOUT(f.form->statusPanel(2)->text(), traffic::Connected, 10000);
        f.find<QAbstractButton>("BtnLesen")->click();
        QVERIFY(f.form->configFileName().isEmpty());
        QVERIFY(f.namePanel()->text().isEmpty());
        QVERIFY(f.namePanel()->toolTip().isEmpty());
        QVERIFY(!f.action("Speichern1")->isEnabled());
    }

    void aDroppedFileIsOpened()
    {
        FileFixture f;
        const QString name = f.path(QStringLiteral("anlage.vek"));
        QVERIFY(writeFile(name, startupFileWithVersion("Version=1.0.0.1\r\n")));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(name)});
        data.setText(QUrl::fromLocalFile(name).toString());
        // Dropped on a text edit, which would otherwise take the name as text.
        auto* edit = f.find<QLineEdit>("edit_relais_verz_ein");
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &drop);
        QVERIFY(drop.isAccepted());
        QTRY_COMPARE(f.form->configFileName(), name);
        QCOMPARE(f.form->settings().number(SettingId::SE_TK_LIN), 4.5);
        QCOMPARE(edit->text(), QStringLiteral("0"));
    }

    void whichDropsAreConfigFiles_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("expected");
        const QUrl vek = QUrl::fromLocalFile(QStringLiteral("/daten/anlage.vek"));
        QTest::newRow("one .vek file") << QList<QUrl>{vek} << "/daten/anlage.vek";
        QTest::newRow("in capitals") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/daten/A.VEK"))}
                                     << "/daten/A.VEK";
        QTest::newRow("another extension")
            << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/daten/a.txt"))} << QString();
        QTest::newRow("two files") << QList<QUrl>{vek, vek} << QString();
        QTest::newRow("not a local file")
            << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.vek"))} << QString();
        QTest::newRow("no file at all") << QList<QUrl>{} << QString();
    }
    void whichDropsAreConfigFiles()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, expected);
        QMimeData data;
        if (urls.isEmpty())
            data.setText(QStringLiteral("anlage.vek"));
        else
            data.setUrls(urls);
        QCOMPARE(ConfigFileController::droppedConfigFile(&data), expected);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("error");
        QTest::newRow("no file") << QStringList{"--simulate"} << QString() << false;
        QTest::newRow("a relative name")
            << QStringList{"anlage.vek"} << QDir::current().absoluteFilePath("anlage.vek") << false;
        QTest::newRow("an absolute name")
            << QStringList{"--simulate", "/daten/anlage.vek"} << "/daten/anlage.vek" << false;
        QTest::newRow("simulation with a state file")
            << QStringList{"--simulate", "--sim-state", "zustand.txt"} << QString() << false;
        QTest::newRow("a state file without the simulation")
            << QStringList{"--sim-state", "zustand.txt"} << QString() << true;
        QTest::newRow("too many virtual transmitters") << QStringList{"--simulate=99"} << QString() << true;
        QTest::newRow("two files") << QStringList{"a.vek", "b.vek"}
                                   << QDir::current().absoluteFilePath("a.vek") << true;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(bool, error);
        QString message;
        const AppOptions options =
            appoptions::parseOptions(QStringList{QStringLiteral("ksd-devo")} + arguments, &message);
        QCOMPARE(QDir::fromNativeSeparators(options.configFile), file);
        QCOMPARE(!message.isEmpty(), error);
    }

    // Each mistake gets its own line, none hides another.
    void everyCommandLineMistakeIsReported()
    {
        QString message;
        appoptions::parseOptions(
            {"ksd-devo", "--vid", "zz", "--pid", "10000", "--sim-trace", "t.txt", "a.vek", "b.vek"},
            &message);
        QCOMPARE(message.split('\n'),
                 QStringList({"--vid erwartet eine Kennung in Hex wie 04D8, nicht „zz“.",
                              "--pid erwartet eine Kennung in Hex wie 04D8, nicht „10000“.",
                              "--sim-trace gilt nur zusammen mit --simulate.",
                              "Nur eine Konfigurationsdatei kann geöffnet werden."}));
    }
};

KSD_REGISTER_TEST(TestConfigFileCommands);
#include "tst_configfile.moc"
