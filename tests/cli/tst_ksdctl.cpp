// ksdctl run as a process against the virtual transmitter, each test with a
// state file of its own, so that what one run writes the next run reads.
#include "FileFaults.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The start-up settings, whose write request is the example frame.
const QString kExampleFrame =
    QStringLiteral("42 24 57 03 01 10 05 1E 00 50 C3 00 00 10 40 9C 00 00 50 C3 00 00 00 00 "
                   "03 00 00 00 00 E8 03 00 00 00 00 5F C6");

// A fixture that cannot be opened comes back as an empty array rather than stopping the run, so a
// wrong data directory shows up in the tests that use the text. startupWith() stops the program in
// that case, because no key can be found in an empty text.
QByteArray fixture(const QString& name)
{
    // The directory macro has to expand to a string literal, since it is joined with the next
    // literal at compile time.
    QFile file(QStringLiteral(KSD_TEST_DATA_DIR "/vek/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The start-up file with some keys given other values.
QByteArray startupWith(const QList<std::pair<QByteArray, QByteArray>>& changes)
{
    // Changes are applied one after the other, each to the result of the one before, and each
    // replaces every occurrence of its pattern. A key that stands in several sections, such as
    // "VerzEin=0", changes in all of them; to reach one section the pattern must include text
    // found only there, for instance its "[RELAIS1]" header.
    QByteArray text = fixture(QStringLiteral("startup.vek"));
    for (const auto& [from, to] : changes) {
        // Without this stop a pattern that no longer matches would leave the file as it was, and
        // the test would go on with the plain start-up settings.
        if (!text.contains(from))
            qFatal("startup.vek holds no \"%s\"", from.constData());
        text.replace(from, to);
    }
    return text;
}

// What one finished process left behind. A default-constructed Run stands for a process that did
// not start or had to be killed.
struct Run {
    // The tests expect exit codes from 0 to 12, so -1 fails every comparison and marks a run that
    // hung, crashed or never started.
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes; // as written, a byte-order mark included
};

// One temporary directory and the means to run the program in it. Runs made through the same
// object find each other's files, which is how a written state or journal is read back; a new
// object starts with an empty directory. The methods are const because they change the disk and
// not the object.
class Ksdctl {
public:
    // Only builds the name and creates nothing. An empty name gives the directory itself without a
    // trailing slash, which badInputIsRefused() uses for its {dir} placeholder.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // No helper creates this file. It appears when the program stores a configuration, so tests
    // take its absence as proof that nothing was written to the transmitter.
    QString statePath() const { return path(QStringLiteral("sim-state.txt")); }

    // Replaces an earlier file of the same name and returns the full path, ready to be used as an
    // argument. The QFile is closed on return, so the bytes are on disk before a process is
    // started to read them.
    QString file(const QString& name, const QByteArray& bytes) const
    {
        QFile out(path(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(out.fileName()));
        return out.fileName();
    }

    // Starts the program, waits for it to end and collects both output streams. Arguments go out
    // as a list without a shell, so spaces and umlauts in them need no quoting.
    Run run(const QStringList& arguments) const
    {
        QProcess process;
        // Relative names given to the program, such as "neu.vek" after -o, land in the temporary
        // directory, where path() finds them.
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(KSDCTL_PATH), arguments);
        // Generous: only a hung run ever comes near it.
        if (!process.waitForFinished(120000)) {
            // After kill() the process still has to be waited for, or the QProcess would be
            // destroyed while its child is running. A program that could not be started also comes
            // through here, since waitForFinished() returns false for it at once.
            process.kill();
            process.waitForFinished();
            return {};
        }
        // Reading empties the channel, so the bytes are taken once and used for both the decoded
        // text and outBytes. Decoding drops a leading byte-order mark, so only the raw bytes can
        // show that one was written.
        const QByteArray out = process.readAllStandardOutput();
        // After a crash exitCode() has no meaning, hence the -1 in its place.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError()), out};
    }

    // Against the virtual transmitter and its state file.
    Run sim(const QStringList& arguments) const
    {
        // The simulation options stand in front of the caller's arguments, so a test can add
        // further options such as --sim-fault and then the command. Tests that need several
        // transmitters or no state file call run() with options of their own.
        return run(QStringList{QStringLiteral("--simulate"), QStringLiteral("--sim-state"), statePath()} +
                   arguments);
    }

private:
    // Removed with everything in it when the object goes out of scope, also when a failed check
    // leaves the test function early.
    QTemporaryDir m_dir;
};

// The text attached to failed checks. Both streams are filled in by a single two-argument arg()
// call: with chained calls a "%3" printed by the program would be taken for a placeholder and
// replaced by the error text.
QString show(const Run& run)
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(run.exitCode).arg(run.out, run.err);
}

// Splits at LF and drops the empty piece after a final line end: "a\nb\n" gives two lines, not
// three. A last line without a line end is kept, and a CR stays at the end of its line. A file
// that cannot be opened gives an empty list, which the size checks in the tests then report.
QList<QByteArray> linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Adds to the end without a line end of its own, which lets a test leave a half-written last line
// in a journal.
void appendBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        qFatal("cannot append to %s", qPrintable(path));
}

} // namespace

// Qt Test calls each private slot as a test, and a slot with a partner ending in _data once for
// every row of that partner. Every test function makes its own Ksdctl, so no test depends on
// another having run before it.
class TestKsdctl : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a file, extra options, the frame expected on standard output and the notes
    // expected on standard error. The switch points in the frames are four bytes, low byte first,
    // in tenths of a µS: 4000 becomes 40000, written 40 9C 00 00, and 190 mS becomes 1900000,
    // written E0 FD 1C 00.
    void frameOfAFile_data()
    {
        // Column names and types must match the QFETCH lines of the test function; a mismatch is
        // found only when the test runs, not by the compiler.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("told"); // on standard error, in this order
        // The empty list of notes is a check too: this file must go through without a word on
        // standard error.
        QTest::newRow("the example settings")
            << fixture("startup.vek") << QStringList{} << kExampleFrame << QStringList{};
        // The switch points end as the editing rules leave them, 190 and 200 mS,
        // which is said and has to be accepted.
        QTest::newRow("range 200mS clamps the switch points")
            << startupWith({{"Messbereich=5", "Messbereich=0"}}) << QStringList{"--accept-changes"}
            << QStringLiteral(
                   "42 24 57 03 01 10 00 1E 00 80 84 1E 00 10 E0 FD 1C 00 80 84 1E 00 00 00 03 00 00 00 "
                   "00 40 42 0F 00 00 00 A4 87")
            << QStringList{"Nicht wie in der Datei übernommen:",
                           "  [RELAIS1] von: in der Datei „4000“, übernommen: 190",
                           "  [RELAIS1] bis: in der Datei „5000“, übernommen: 200"};
        // The scale ends at 5000, so 6000 is taken as 5000. In the frame both switch points then
        // read 50 C3 00 00, which is 50000 or ten times 5000, and the two closing bytes differ
        // from those of the example frame as well.
        QTest::newRow("a switch point above the scale, accepted")
            << startupWith({{"von=4000", "von=6000"}}) << QStringList{"--accept-changes"}
            << QStringLiteral("42 24 57 03 01 10 05 1E 00 50 C3 00 00 10 50 C3 00 00 50 C3 00 00 00 00 03 00 "
                              "00 00 00 E8 03 00 00 00 00 D5 F5")
            << QStringList{"  [RELAIS1] von: in der Datei „6000“, übernommen: 5000"};
        // Loaded all the same; the warning goes to stderr, the line stays alone.
        QTest::newRow("another program version")
            << startupWith({{"Version=1.0.0.1", "Version=0.9"}}) << QStringList{} << kExampleFrame
            << QStringList{"Die Version der Konfig stimmt nicht"};
    }
    void frameOfAFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, options);
        QFETCH(QString, frame);
        QFETCH(QStringList, told);
        Ksdctl ksdctl;
        // The options stand between the command and the file name. No simulation options are
        // given, as the frame is worked out from the file.
        const Run run =
            ksdctl.run(QStringList{"frame"} + options + QStringList{ksdctl.file("anlage.vek", file)});
        QVERIFY2(run.exitCode == 0, qPrintable(show(run)));
        // The whole output is compared, so a note that slipped onto standard output would fail
        // here even if the frame were right.
        QCOMPARE(run.out, frame + QLatin1Char('\n'));
        // Each search starts where the previous hit began, which is what enforces the order. A
        // part that is not found gives -1 and ends the test before that value could serve as a
        // starting point.
        qsizetype from = 0;
        for (const QString& part : told) {
            from = run.err.indexOf(part, from);
            QVERIFY2(from >= 0, qPrintable(part + QStringLiteral("\n") + show(run)));
        }
        // Checks both directions: a row with notes must have some error output, and a row without
        // notes must have none.
        QCOMPARE(run.err.isEmpty(), told.isEmpty());
    }

    // What "write" puts into the transmitter, "read -o" brings back, and that
    // file gives the very same frame.
    void writeIsReadBackAsTheSameSettings()
    {
        Ksdctl ksdctl;
        // Every changed value differs from its start-up value, so a setting lost on the way shows.
        // The last pattern begins with the section header and therefore changes output 1 alone,
        // and it spells out the CR LF line ends of the file, without which it would not match.
        const QString written = ksdctl.file(
            "anlage.vek",
            startupWith({{"Messbereich=5", "Messbereich=9"},
                         {"Zellenkonstante=0", "Zellenkonstante=1"},
                         {"ZKabw=0", "ZKabw=-1,5"},
                         {"[RELAIS1]\r\nquelle=0\r\nFunktion=0\r\nvon=4000\r\nbis=5000\r\nVerzEin=0\r\n"
                          "VerzAus=0\r\nInvertiert=0",
                          "[RELAIS1]\r\nquelle=0\r\nFunktion=0\r\nvon=120\r\nbis=180\r\nVerzEin=3\r\n"
                          "VerzAus=250\r\nInvertiert=1"}}));
        const Run write = ksdctl.sim({"write", written});
        QVERIFY2(write.exitCode == 0, qPrintable(show(write)));
        // Exit code 0 alone would not show that the comparison after writing took place; this
        // sentence is its result.
        QVERIFY2(write.out.contains("alle Einstellungen stimmen überein"), qPrintable(show(write)));

        // A second process, which knows the settings only from the state file left by the first.
        // The name has no suffix and the file is expected as "zurück.vek", so the suffix is added
        // by the program, here to a name with an umlaut.
        const Run read = ksdctl.sim({"read", "-o", "zurück"});
        QVERIFY2(read.exitCode == 0, qPrintable(show(read)));
        QVERIFY(QFile::exists(ksdctl.path("zurück.vek")));

        // Frames are compared rather than file texts, so the test asks for equal settings and not
        // for files spelled alike.
        const Run original = ksdctl.run({"frame", written});
        const Run back = ksdctl.run({"frame", ksdctl.path("zurück.vek")});
        QVERIFY2(back.exitCode == 0, qPrintable(show(back)));
        QCOMPARE(back.out, original.out);
        // Guards the comparison above: if the changes were ignored everywhere, both frames would
        // be the start-up frame and would still agree.
        QVERIFY(original.out != kExampleFrame + QLatin1Char('\n'));

        const Run table = ksdctl.sim({"read"});
        QVERIFY2(table.exitCode == 0, qPrintable(show(table)));
        // Labels, padding and decimal comma are matched to the letter. The values are those
        // written above, so "von=120" has to come back as "120,0 µS" and "Invertiert=1" as "ja".
        for (const QString& row : {QStringLiteral("Mesbereich Auswahl:     200µS"),
                                   QStringLiteral("Zellkonstante:          ZK 01"),
                                   QStringLiteral("ZK Abgleich:            -1,5 %"),
                                   QStringLiteral("von:                    120,0 µS"),
                                   QStringLiteral("Ausschaltverzögerung:   250 Sekunden"),
                                   QStringLiteral("Invertiert:             ja")})
            QVERIFY2(table.out.contains(row), qPrintable(row + "\n" + table.out));
    }

    // A transmitter in its start-up state saves as the window saves its own
    // start-up settings.
    void readSavesAsTheWindowSaves()
    {
        Ksdctl ksdctl;
        // There is no state file yet, so the virtual transmitter answers with its start-up
        // settings.
        const Run read = ksdctl.sim({"read", "-o", "neu.vek"});
        QVERIFY2(read.exitCode == 0, qPrintable(show(read)));
        QFile saved(ksdctl.path("neu.vek"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // A comparison byte for byte, so line ends and the order of the keys count as much as the
        // values.
        QCOMPARE(saved.readAll(), fixture("startup.vek"));
        QVERIFY(!QFile::exists(ksdctl.statePath())); // reading stores nothing
    }

    // Faults of the transmitter or the connection, grouped by exit code: 3 for no device, 4 for no
    // usable reply in time, 5 for an error reply, 6 for a CRC error on either side, 8 for a value
    // that reads back differently, and 9 for a reply of the wrong length, device type or version.
    void faultsGiveTheirExitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // The rows are built before the test function has made its directory, so they carry a
        // placeholder that is replaced by the real path later.
        const QString file = QStringLiteral("{startup}");
        QTest::newRow("no device") << QStringList{"--sim-fault", "unplugged", "write", file} << 3
                                   << "ksdctl write: Kein Transmitter gefunden (USB 04D8:003F).\n"
                                      "  „ksdctl doctor“ sagt, woran es liegt.";
        QTest::newRow("no device to list")
            << QStringList{"--sim-fault", "unplugged", "list"} << 3 << "Kein passendes HID-Gerät";
        // The short time-out keeps the rows that wait for a missing reply quick.
        QTest::newRow("no reply") << QStringList{"--sim-fault", "no-reply", "--timeout", "200", "write", file}
                                  << 4 << "Schreiben: Die Zeit ist abgelaufen. Verbindungsproblem.";
        QTest::newRow("no reply to the version request")
            << QStringList{"--sim-fault", "no-reply", "--timeout", "200", "version"} << 4 << "abgelaufen";
        // The delay of 60000 is far beyond the time-out of 200, so the reply cannot arrive in time
        // even on a slow machine.
        QTest::newRow("late reply") << QStringList{"--sim-fault", "delayed:60000", "--timeout", "200", "read"}
                                    << 4 << "abgelaufen";
        // Reads shorter than a report are no replies, as in the window.
        QTest::newRow("short reports")
            << QStringList{"--sim-fault", "short-report", "--timeout", "200", "read"} << 4 << "abgelaufen";
        QTest::newRow("error reply")
            << QStringList{"--sim-fault", "error-reply", "write", file} << 5
            << "Schreiben: Kommunikationsfehler\n  Bitte die Konfiguration erneut senden.";
        QTest::newRow("unknown error")
            << QStringList{"--sim-fault", "unknown-error", "read"} << 5 << "Kommunikationsfehler";
        QTest::newRow("CRC error at the transmitter")
            << QStringList{"--sim-fault", "receiver-crc", "write", file} << 6 << "CRC Fehler bei der KSD.";
        // The message is cut off after "Erwartet: " because the check looks for a part of the
        // text; the values that follow are left open.
        QTest::newRow("CRC error in the reply")
            << QStringList{"--sim-fault", "bad-crc", "read"} << 6 << "CRC Fehler. \n  Erwartet: ";
        // The write itself is accepted and the fault shows only when the settings are read back: 0
        // was sent and 1 is found.
        QTest::newRow("verify mismatch")
            << QStringList{"--sim-fault", "stores-other-value", "write", file} << 8
            << "Optokoppler 1, Einschaltverzögerung: geschrieben 0 Sekunden, gelesen 1 Sekunden";
        QTest::newRow("wrong length") << QStringList{"--sim-fault", "wrong-length", "read"} << 9
                                      << "Länge nicht OK, Erwartet 37, empfangen: 38";
        QTest::newRow("wrong device type")
            << QStringList{"--sim-fault", "wrong-device-type", "write", file} << 9 << "Falsche Messzelle.";
        QTest::newRow("wrong version")
            << QStringList{"--sim-fault", "wrong-version", "read"} << 9 << "Versionskonflikt.";
        // Measurements have a length check and a wording of their own: 29 bytes expected here
        // against 37 for the configuration, with one byte too many in both cases.
        QTest::newRow("wrong length of a measurement")
            << QStringList{"--sim-fault", "wrong-length", "live", "--count", "1"} << 9
            << "Länge NOK: Erwartet 29, empfangen: 30";
    }
    void faultsGiveTheirExitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        Ksdctl ksdctl;
        // QFETCH makes a local copy, so the placeholder can be replaced in place. Rows without it
        // pass through unchanged.
        arguments.replaceInStrings("{startup}", ksdctl.file("anlage.vek", fixture("startup.vek")));
        const Run run = ksdctl.sim(arguments);
        QVERIFY2(run.exitCode == exitCode, qPrintable(show(run)));
        QVERIFY2(run.err.contains(message), qPrintable(show(run)));
        // On failure standard output stays empty, so a script that reads it never takes an error
        // text for a result.
        QVERIFY2(run.out.isEmpty(), qPrintable(show(run)));
    }

    // Input refused before anything is stored: exit code 2 for a wrong command line, 7 for a file
    // that cannot be used and 1 for an output file that cannot be written. Names in braces are
    // filled in by the test function.
    void badInputIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << 2 << "Kein Befehl angegeben.";
        QTest::newRow("unknown command") << QStringList{"lesen"} << 2 << "Unbekannter Befehl „lesen“";
        QTest::newRow("no file") << QStringList{"frame"} << 2 << "Aufruf: ksdctl frame DATEI.vek";
        QTest::newRow("another command's option") << QStringList{"read", "--csv"} << 2 << "nur für „live“";
        QTest::newRow("simulation option without --simulate")
            << QStringList{"--sim-state", "x", "read"} << 2 << "--sim-state gilt nur zusammen mit --simulate";
        // One above the upper limit of 1000, the nearest value that has to be refused.
        QTest::newRow("test frequency too high")
            << QStringList{"--simulate", "freq", "1001"} << 2 << "3 bis 1000 Hz";
        QTest::newRow("time-out of zero") << QStringList{"--timeout", "0", "read"} << 2 << "--timeout";
        QTest::newRow("bad vendor id") << QStringList{"--vid", "xyz", "list"} << 2 << "--vid";
        // The message is expected to contain the name of a valid fault, so the refusal has to tell
        // which ones there are.
        QTest::newRow("unknown fault")
            << QStringList{"--simulate", "--sim-fault", "kaputt", "read"} << 2 << "no-reply";
        QTest::newRow("missing file") << QStringList{"frame", "{dir}/fehlt.vek"} << 7 << "gibt es nicht";
        QTest::newRow("another device's file")
            << QStringList{"frame", "{other}"} << 7 << "Nicht unterstütztes Gerät Anderes";
        QTest::newRow("a delay that cannot be sent")
            << QStringList{"--simulate", "--sim-state", "{state}", "write", "{badDelay}"} << 7
            << "Optokoppler 1, Ausschaltverzögerung: \"abc\"";
        // The file named here does not exist, yet the exit code is 2 and not 7: the conflict
        // between the options is reported before the file is missed.
        QTest::newRow("--all with --device")
            << QStringList{"--device", "SIM-0001", "write", "--all", "{dir}/a.vek"} << 2
            << "--all und --device schließen einander aus";
        QTest::newRow("no transmitters") << QStringList{"--simulate=0", "list"} << 2 << "--simulate=N";
        QTest::newRow("damaged state file")
            << QStringList{"--simulate", "--sim-state", "{damaged}", "read"} << 7 << "beschädigt";
        // A file the settings do not take as written is used only when told so.
        QTest::newRow("a changed value")
            << QStringList{"--simulate", "--sim-state", "{state}", "write", "{von6000}"} << 7
            << "Nicht wie in der Datei übernommen:\n  [RELAIS1] von: in der Datei „6000“, übernommen: "
               "5000\nksdctl write: Die Datei wird nicht verwendet";
        // Here the value -1 is reported as a difference from the file, without --accept-changes; a
        // later row shows that accepting it does not help.
        QTest::newRow("a range the list does not have")
            << QStringList{"frame", "{noRange}"} << 7 << "  Messbereich: nichts ausgewählt";
        // An empty range list never goes out, accepted or not.
        QTest::newRow("a range the list does not have, accepted")
            << QStringList{"--simulate", "--sim-state", "{state}", "write", "--accept-changes", "{noRange}"}
            << 7 << "ksdctl write: Messbereich: nichts ausgewählt.";
        QTest::newRow("accepting changes is for files")
            << QStringList{"read", "--accept-changes"} << 2 << "nur für „frame“, „write“";
        // The file's reason in German, not the transmitter's refusal of the write.
        QTest::newRow("state file that cannot be written")
            << QStringList{"--simulate", "--sim-state", "{dir}/fehlt/zustand.txt", "write", "{startup}"} << 7
            << "kann nicht geschrieben werden: Datei oder Ordner nicht vorhanden";
        // Exit code 1, unlike the 7 for input and state files: the reading went well and only the
        // saving fails, as the folder "fehlt" is not there.
        QTest::newRow("an output file that cannot be written, the reason in German")
            << QStringList{"--simulate", "read", "-o", "{dir}/fehlt/neu.vek"} << 1
            << "gespeichert werden:\n  Datei oder Ordner nicht vorhanden";
    }
    // Prepares every special file for every row, whether the row uses it or not, and runs the
    // arguments once. Rows bring their own simulation options, since several of them test exactly
    // those; that is why run() is used and not sim().
    void badInputIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        Ksdctl ksdctl;
        const QByteArray damaged = "Format=1\nKonfiguration=00\n";
        arguments.replaceInStrings("{dir}", ksdctl.path(QString()));
        arguments.replaceInStrings("{state}", ksdctl.statePath());
        arguments.replaceInStrings("{other}", ksdctl.file("other.vek", "[Prog]\r\nType=Anderes\r\n"));
        // The pattern runs on to "Out1k=1" to single out one section, as the delay line alone may
        // stand in others too. The expected message names output 1.
        arguments.replaceInStrings(
            "{badDelay}",
            ksdctl.file("delay.vek", startupWith({{"VerzAus=0\r\nInvertiert=0\r\nOut1k=1",
                                                   "VerzAus=abc\r\nInvertiert=0\r\nOut1k=1"}})));
        arguments.replaceInStrings("{damaged}", ksdctl.file("damaged.txt", damaged));
        arguments.replaceInStrings("{von6000}",
                                   ksdctl.file("von.vek", startupWith({{"von=4000", "von=6000"}})));
        arguments.replaceInStrings(
            "{noRange}", ksdctl.file("bereich.vek", startupWith({{"Messbereich=5", "Messbereich=-1"}})));
        arguments.replaceInStrings("{startup}", ksdctl.file("anlage.vek", fixture("startup.vek")));
        const Run run = ksdctl.run(arguments);
        QVERIFY2(run.exitCode == exitCode, qPrintable(show(run)));
        QVERIFY2(run.err.contains(message), qPrintable(show(run)));
        QVERIFY2(run.out.isEmpty(), qPrintable(show(run)));
        // Nothing reached the transmitter, and a damaged file stays as it was.
        QVERIFY(!QFile::exists(ksdctl.statePath()));
        // The file is written for every row, so it can be opened here without asking which row is
        // running.
        QFile state(ksdctl.path("damaged.txt"));
        QVERIFY(state.open(QIODevice::ReadOnly));
        QCOMPARE(state.readAll(), damaged);
    }

    void liveReadings()
    {
        Ksdctl ksdctl;
        // An interval of 100 is the lowest the help text allows, which keeps the test short.
        const Run lines = ksdctl.sim({"live", "--count", "2", "--interval", "100"});
        QVERIFY2(lines.exitCode == 0, qPrintable(show(lines)));
        // A whole temperature keeps its decimal, as the window shows it.
        const QRegularExpression line(
            "^\\d\\d:\\d\\d:\\d\\d  Temperatur: [\\d.]+,\\d °C  Widerstand: [\\d.]+,\\d Ohm  "
            "Leitwert unkompensiert: [\\d.]+,\\d{3} µS  Leitwert kompensiert: [\\d.]+,\\d{3} µS  Int. Shunt: "
            "\\d+$");
        // Exactly as many lines as --count asked for, with nothing printed before or after them.
        const QStringList shown = lines.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(shown.size(), 2);
        for (const QString& text : shown)
            QVERIFY2(line.match(text).hasMatch(), qPrintable(text));

        const Run csv = ksdctl.sim({"live", "--csv", "--count", "2", "--interval", "100"});
        QVERIFY2(csv.exitCode == 0, qPrintable(show(csv)));
        // The window's recording format: byte-order mark, header, CR LF, the
        // time with its offset from UTC.
        QVERIFY2(csv.outBytes.startsWith(
                     "\xEF\xBB\xBF"
                     "Zeit;Leitwert kompensiert (\xC2\xB5S);Leitwert unkompensiert (\xC2\xB5S);"
                     "Temperatur (\xC2\xB0"
                     "C);Widerstand (Ohm)\r\n"),
                 qPrintable(csv.out));
        // Split at CR LF, not at LF, so rows ending in a bare LF would run together and the count
        // below would be wrong.
        const QStringList rows = csv.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The header and two readings.
        QCOMPARE(rows.size(), 3);
        // The numbers are plain digits with a decimal comma, while the text form above also allows
        // points between the digits. The offset must be written out like +01:00; a "Z" for UTC
        // would not match.
        const QRegularExpression row("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d;"
                                     "\\d+,\\d{3};\\d+,\\d{3};\\d+,\\d;\\d+,\\d$");
        QVERIFY2(row.match(rows[1]).hasMatch(), qPrintable(rows[1]));
        QVERIFY2(row.match(rows[2]).hasMatch(), qPrintable(rows[2]));
    }

    // The service requests go out as the window sends them.
    void serviceRequests()
    {
        Ksdctl ksdctl;
        // Both runs below name the same trace file and it is read once after the second, so the
        // test also needs the second run to add to the trace and not replace it.
        const QString trace = ksdctl.path("trace.txt");
        const Run freq = ksdctl.sim({"--sim-trace", trace, "freq", "100"});
        QVERIFY2(freq.exitCode == 0, qPrintable(show(freq)));
        QCOMPARE(freq.out, "Testfrequenz 100 Hz gesendet.\n");
        const Run version = ksdctl.sim({"--sim-trace", trace, "version"});
        QVERIFY2(version.exitCode == 0, qPrintable(show(version)));
        QVERIFY2(version.out.startsWith("Version: KSD-2x-Devo sim 1.0\n"), qPrintable(version.out));

        QFile file(trace);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sent = QString::fromUtf8(file.readAll());
        // The frequency goes out in tenths of a hertz, high byte first: 100 Hz becomes 1000, which
        // is 03 E8. The switch points in the configuration frame have the opposite byte order.
        QVERIFY2(sent.contains("-> 42 08 56 45 4B 54 66 03 E8 00 00"), qPrintable(sent));
        QVERIFY2(sent.contains("-> 42 01 76 00"), qPrintable(sent));

        const Run list = ksdctl.sim({"list"});
        QCOMPARE(list.exitCode, 0);
        // Path, serial number and name are separated by tabs, one transmitter to a line. The first
        // two are the values --device accepts.
        QCOMPARE(list.out, "virtuell:ksd-2x-devo\tSIM-0001\tKSD-2x-Devo (virtuell)\n");
    }

    // With several transmitters a command talks to the one --device names, by
    // path or serial number, and to none without it.
    void deviceIsChosenByPathOrSerial_data()
    {
        // The last column lists the serial numbers whose state file must exist afterwards; the
        // files of the others must be missing.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("written"); // the transmitters whose configuration was stored
        QTest::newRow("by path") << QStringList{"--device", "virtuell:ksd-2x-devo-2", "write",
                                                "--accept-changes", "{file}"}
                                 << 0 << "alle Einstellungen stimmen überein" << QStringList{"SIM-0002"};
        QTest::newRow("by serial") << QStringList{"--device", "SIM-0003", "write", "--accept-changes",
                                                  "{file}"}
                                   << 0 << "alle Einstellungen stimmen überein" << QStringList{"SIM-0003"};
        // Code 10 is kept apart from 3: transmitters are there, but none was chosen. The message
        // lists them with path and serial number, so that the user can copy either into --device.
        QTest::newRow("several, none chosen")
            << QStringList{"write", "--accept-changes", "{file}"} << 10
            << "3 Transmitter angeschlossen; mit --device PFAD oder --device SERIENNUMMER einen wählen (oder "
               "write --all):\n  virtuell:ksd-2x-devo  SIM-0001  KSD-2x-Devo (virtuell)\n  "
               "virtuell:ksd-2x-devo-2  SIM-0002  KSD-2x-Devo (virtuell)\n  virtuell:ksd-2x-devo-3  SIM-0003"
            << QStringList();
        // Reading has to be refused as well, although it changes nothing, since it could show the
        // settings of the wrong transmitter.
        QTest::newRow("several, none chosen, reading")
            << QStringList{"read"} << 10 << "SIM-0002" << QStringList();
        // The same exit code as for no device at all, but the message lists what is connected.
        QTest::newRow("no such transmitter")
            << QStringList{"--device", "SIM-0009", "read"} << 3
            << "Kein Transmitter mit dem Pfad oder der Seriennummer „SIM-0009“.\n  Angeschlossen sind:\n  "
               "virtuell:ksd-2x-devo  SIM-0001"
            << QStringList();
    }
    void deviceIsChosenByPathOrSerial()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(QStringList, written);
        Ksdctl ksdctl;
        // The delay of output 2 is not taken as written; the file counts as
        // accepted so that only the choice of transmitter decides.
        arguments.replaceInStrings("{file}",
                                   ksdctl.file("anlage.vek", startupWith({{"VerzEin=0", "VerzEin=7"}})));
        // Built on run(), because sim() would pass a plain --simulate with its single transmitter.
        const Run run =
            ksdctl.run(QStringList{"--simulate=3", "--sim-state", ksdctl.statePath()} + arguments);
        QVERIFY2(run.exitCode == exitCode, qPrintable(show(run)));
        // The message of a successful write is on standard output, a refusal on standard error.
        QVERIFY2((exitCode == 0 ? run.out : run.err).contains(message), qPrintable(show(run)));
        // With several transmitters each has a state file of its own, the serial number set before
        // the suffix: sim-state.txt becomes sim-state-SIM-0002.txt. Checking all three shows that
        // the chosen one was written and that the others were left alone.
        for (const QString serial : {"SIM-0001", "SIM-0002", "SIM-0003"})
            QCOMPARE(QFile::exists(ksdctl.path("sim-state-" + serial + ".txt")), written.contains(serial));
    }

    // Every transmitter connected is written and checked in turn; a table says
    // how each went, and the exit status is 0 only when all went well.
    void writeAllCommissionsEveryTransmitter()
    {
        Ksdctl ksdctl;
        const QString file = ksdctl.file("anlage.vek", fixture("startup.vek"));
        const QStringList sim{"--simulate=3", "--sim-state", ksdctl.statePath()};
        const Run list = ksdctl.run(sim + QStringList{"list"});
        QCOMPARE(list.out.split('\n', Qt::SkipEmptyParts).size(), 3);

        // The "@2" puts the fault on the second transmitter only. The third must still be written
        // after it, and one deviation is enough for exit code 8.
        const Run failing =
            ksdctl.run(sim + QStringList{"--sim-fault", "stores-other-value@2", "write", "--all", file});
        QVERIFY2(failing.exitCode == 8, qPrintable(show(failing)));
        // Columns are as wide as their longest entry plus two spaces. The longest name, "SIM-0002
        // (virtuell:ksd-2x-devo-2)", has 33 characters, which makes 35; "Gerät" has 5, hence the
        // 30 spaces after it.
        QCOMPARE(failing.out.split('\n', Qt::SkipEmptyParts),
                 QStringList(
                     {"Gerät" + QString(30, ' ') + "Ergebnis    Unterschiede",
                      "SIM-0001 (virtuell:ksd-2x-devo)    OK          -",
                      "SIM-0002 (virtuell:ksd-2x-devo-2)  abweichend  Optokoppler 1, Einschaltverzögerung: "
                      "geschrieben 0 Sekunden, gelesen 1 Sekunden",
                      "SIM-0003 (virtuell:ksd-2x-devo-3)  OK          -"}));
        QVERIFY2(failing.err.contains("1 von 3 Transmittern nicht in Ordnung."), qPrintable(show(failing)));

        // Run again on the same state files, now without the fault, so the wrong value left in
        // transmitter 2 has to be overwritten for this to succeed.
        const Run all = ksdctl.run(sim + QStringList{"write", "--all", file});
        QVERIFY2(all.exitCode == 0, qPrintable(show(all)));
        QCOMPARE(all.out.count("  OK  "), 3);
        QVERIFY(all.err.isEmpty());
    }

    // Every transmitter of "write --all" gets its entry with what it held and
    // holds; verify, show and export read them back.
    void journalRecordsEveryWrite()
    {
        Ksdctl ksdctl;
        const QString file = ksdctl.file("anlage.vek", startupWith({{"von=4000", "von=4200"}}));
        const QString journal = ksdctl.path("j.jsonl");
        const QStringList sim{"--simulate=3", "--sim-state", ksdctl.statePath()};
        // Writes one entry for each of the three transmitters. The second run adds three more to
        // the same journal, so entries 0 to 2 belong to this run and 3 to 5 to the next.
        const Run first = ksdctl.run(
            sim + QStringList{"--journal", journal, "--operator", "Anna Ö", "write", "--all", file});
        QVERIFY2(first.exitCode == 0, qPrintable(show(first)));
        const Run second =
            ksdctl.run(sim + QStringList{"--sim-fault", "stores-other-value@2", "--journal", journal, "--tag",
                                         "Becken 7", "write", "--all", file});
        QVERIFY2(second.exitCode == 8, qPrintable(show(second)));

        const QList<QByteArray> lines = linesOf(journal);
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines[0].contains("\"serial\":\"SIM-0001\""));
        QVERIFY(lines[0].contains("\"operator\":\"Anna Ö\""));
        // No --tag was given, so the tag is the name of the settings file without its suffix. The
        // second run gives one and overrides it.
        QVERIFY(lines[0].contains("\"tag\":\"anlage\""));
        QVERIFY(lines[0].contains("\"result\":\"verified\""));
        // The virtual transmitters started with the start-up settings: only the
        // changed switch point differs between as found and as left.
        QVERIFY2(lines[0].contains("\"changed\":[\"Optokoppler 1 – von:\"]"), lines[0].constData());
        // The second run finds transmitter 1 as the first run left it, so there is nothing to list
        // as changed.
        QVERIFY(lines[3].contains("\"changed\":[]"));
        QVERIFY(lines[4].contains("\"tag\":\"Becken 7\""));
        // Index 4 is transmitter 2 in the second run, the one with the fault.
        QVERIFY(lines[4].contains("\"result\":\"differs\""));
        QVERIFY2(lines[4].contains("\"notAsSent\":[\"Optokoppler 1 – Einschaltverzögerung:\"]"),
                 lines[4].constData());

        const Run verify = ksdctl.run({"journal", "verify", journal});
        QVERIFY2(verify.exitCode == 0, qPrintable(show(verify)));
        QVERIFY(verify.out.contains("6"));

        const Run last = ksdctl.run({"journal", "show", journal, "--last"});
        QVERIFY2(last.exitCode == 0, qPrintable(show(last)));
        // The heading stands once in each certificate, so counting it counts the certificates.
        QCOMPARE(last.out.count("Inbetriebnahme-Protokoll"), 1);
        QVERIFY(last.out.contains("SIM-0003"));
        QVERIFY(last.out.contains("4200,0 µS"));
        // Transmitter 2 has one entry from each run, hence two certificates, of which the second
        // carries the deviation.
        const Run serial = ksdctl.run({"journal", "show", journal, "--serial", "SIM-0002"});
        QCOMPARE(serial.out.count("Inbetriebnahme-Protokoll"), 2);
        QVERIFY(serial.out.contains("abweichend: Optokoppler 1 – Einschaltverzögerung:"));

        const QString csv = ksdctl.path("j.csv");
        const Run exported = ksdctl.run({"journal", "export", "--csv", journal, "-o", csv});
        QVERIFY2(exported.exitCode == 0, qPrintable(show(exported)));
        const QList<QByteArray> rows = linesOf(csv);
        // A header line and six entries. The header moves every entry down by one, so row 5 is
        // journal entry 4, the deviating write.
        QCOMPARE(rows.size(), 7);
        QVERIFY(rows[0].startsWith("\xEF\xBB\xBF"));
        QVERIFY(rows[5].contains(";SIM-0002;") && rows[5].contains(";abweichend;"));
    }

    // A write that fails is recorded with the step and the reason; the exit
    // status is the one without a journal.
    void journalRecordsFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no reply") << "no-reply" << 4 << "Die Zeit ist abgelaufen.";
        QTest::newRow("error reply") << "error-reply" << 5 << "Kommunikationsfehler";
        QTest::newRow("CRC at the transmitter") << "receiver-crc" << 6 << "CRC Fehler bei der KSD.";
        QTest::newRow("wrong device type") << "wrong-device-type" << 9 << "Falsche Messzelle.";
    }
    void journalRecordsFailures()
    {
        QFETCH(QString, fault);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        Ksdctl ksdctl;
        const QString file = ksdctl.file("anlage.vek", fixture("startup.vek"));
        const QString journal = ksdctl.path("j.jsonl");
        const Run run =
            ksdctl.sim({"--sim-fault", fault, "--timeout", "200", "--journal", journal, "write", file});
        QVERIFY2(run.exitCode == exitCode, qPrintable(show(run)));
        const QList<QByteArray> lines = linesOf(journal);
        // A failed write leaves an entry as well, and exactly one.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains("\"result\":\"failed\""));
        // These faults already strike at the step named asFound, which deals with what the
        // transmitter held before the write, so that is the step the entry has to name.
        QVERIFY(lines[0].contains("\"step\":\"asFound\""));
        QVERIFY2(QString::fromUtf8(lines[0]).contains(reason), lines[0].constData());
    }

    // "verify" names the first bad entry and says so in its exit status.
    void journalVerifyFindsChanges()
    {
        Ksdctl ksdctl;
        const QString file = ksdctl.file("anlage.vek", fixture("startup.vek"));
        const QString journal = ksdctl.path("j.jsonl");
        const Run written = ksdctl.run({"--simulate=3", "--sim-state", ksdctl.statePath(), "--journal",
                                        journal, "write", "--all", file});
        QVERIFY2(written.exitCode == 0, qPrintable(show(written)));
        QList<QByteArray> lines = linesOf(journal);
        QCOMPARE(lines.size(), 3);
        // The replacement is as long as the original and leaves the line well formed, so the entry
        // can be caught only by its content.
        lines[1].replace("SIM-0002", "SIM-0009");
        // linesOf() took off the final line end, so it is put back here. The copy then differs
        // from the journal in the serial number alone and is not reported as cut short.
        const QString changed = ksdctl.file("changed.jsonl", lines.join('\n') + '\n');
        const Run verify = ksdctl.run({"journal", "verify", changed});
        QVERIFY2(verify.exitCode == 11, qPrintable(show(verify)));
        // Lines are counted from 1, so lines[1] is "Zeile 2".
        QVERIFY2(verify.err.contains("Zeile 2"), qPrintable(show(verify)));

        // The first 50 bytes of an entry without a line end, as an interrupted write would leave
        // them. They go into the untouched original, where three complete lines make this the
        // fourth.
        appendBytes(journal, lines[2].left(50));
        const Run torn = ksdctl.run({"journal", "verify", journal});
        QVERIFY2(torn.exitCode == 11, qPrintable(show(torn)));
        QVERIFY2(torn.err.contains("Zeile 4 ist unvollständig"), qPrintable(show(torn)));
        // The certificates are still there, with the warning.
        const Run shown = ksdctl.run({"journal", "show", "--last", journal});
        // Showing the journal returns the same status as verifying it, yet the last complete
        // entry, that of SIM-0003, is still printed.
        QCOMPARE(shown.exitCode, 11);
        QVERIFY(shown.out.contains("SIM-0003"));
    }

    // Nothing is sent while the journal cannot take an entry; a write the
    // journal could not record after all is told loudly, with its own status.
    void journalThatCannotBeWritten()
    {
        Ksdctl ksdctl;
        const QString file = ksdctl.file("anlage.vek", fixture("startup.vek"));
        // The folder is missing, so the journal cannot be created. The check on the state file
        // below confirms the claim in the message that nothing was sent.
        const Run missingFolder = ksdctl.sim({"--journal", ksdctl.path("fehlt/j.jsonl"), "write", file});
        QVERIFY2(missingFolder.exitCode == 1, qPrintable(show(missingFolder)));
        QVERIFY2(missingFolder.err.contains("fehlt") && missingFolder.err.contains("nichts gesendet"),
                 qPrintable(show(missingFolder)));
        QVERIFY(!QFile::exists(ksdctl.statePath()));

        // Skipping ends the test function here; the missing-folder case above has been checked by
        // then on every system.
        if (!FileSizeLimit::available())
            QSKIP("no file-size limit on this system");
        const QString journal = ksdctl.path("j.jsonl");
        {
            // The block ends the life of the limit object before the test goes on to write files
            // of its own.
            const FileSizeLimit full;
            const Run refused = ksdctl.sim({"--journal", journal, "write", file});
            QVERIFY2(refused.exitCode == 1, qPrintable(show(refused)));
            QVERIFY2(refused.err.contains("nichts gesendet"), qPrintable(show(refused)));
        }
        QVERIFY(!QFile::exists(ksdctl.statePath()));

        // A journal whose disk takes a probe but not the entry: the transmitter
        // (without a state file, which the limit would refuse too) is written.
        const Run first = ksdctl.run({"--simulate", "--journal", journal, "write", file});
        QVERIFY2(first.exitCode == 0, qPrintable(show(first)));
        appendBytes(journal, QByteArray(70 * 1024, 'x'));
        const qint64 size = QFileInfo(journal).size();
        // Declared outside the block so that the result can be checked after the limit object is
        // gone.
        Run unrecorded;
        {
            // Leaves room for 100 bytes beyond the present size. That is enough for the probe
            // before sending but not for a whole entry, so the failure comes only after the
            // transmitter has been written.
            const FileSizeLimit full(static_cast<rlim_t>(size + 100));
            unrecorded = ksdctl.run({"--simulate", "--journal", journal, "write", file});
        }
        // Code 12 and not 1: with 1 nothing was sent, while here the transmitter holds new
        // settings that the journal does not show.
        QVERIFY2(unrecorded.exitCode == 12, qPrintable(show(unrecorded)));
        QVERIFY2(unrecorded.err.contains("ACHTUNG") && unrecorded.err.contains("fehlt im Journal"),
                 qPrintable(show(unrecorded)));
        QVERIFY(unrecorded.err.contains("j.jsonl"));
    }

    // The connection check as text; its exit status says whether the
    // transmitter can be used.
    void doctorTellsWhetherTheTransmitterIsThere()
    {
        Ksdctl ksdctl;
        const Run there = ksdctl.sim({"doctor"});
        QVERIFY2(there.exitCode == 0, qPrintable(show(there)));
        QVERIFY2(there.out.contains("KSD-2x-Devo (virtuell)"), qPrintable(there.out));
        // The window's languages and report templates are none of ksdctl's business.
        QVERIFY2(!there.out.contains("Sprachdateien") && !there.out.contains("Berichtsvorlagen"),
                 qPrintable(there.out));
        // Unlike the other commands, doctor still reports on standard output when it fails,
        // because the findings are its result.
        const Run gone = ksdctl.sim({"--sim-fault", "unplugged", "doctor"});
        QVERIFY2(gone.exitCode == 3, qPrintable(show(gone)));
        QVERIFY2(!gone.out.isEmpty(), qPrintable(show(gone)));
    }

    void helpAndVersion()
    {
        Ksdctl ksdctl;
        const Run help = ksdctl.run({"--help"});
        QCOMPARE(help.exitCode, 0);
        // Each command has to start a line of the help text after two spaces; a mention inside a
        // sentence does not count.
        for (const char* command :
             {"frame", "read", "write", "live", "version", "freq", "list", "doctor", "journal"})
            QVERIFY2(help.out.contains(QStringLiteral("\n  ") + QLatin1String(command)), command);
        // Every exit code from 0 to 12 needs its own line in the help text. A new code has to be
        // added there and the bound raised here.
        for (int code = 0; code <= 12; ++code)
            QVERIFY2(help.out.contains(QStringLiteral("\n  %1  ").arg(code)),
                     qPrintable(QString::number(code)));
        QVERIFY(!help.out.contains("sim-fault")); // for tests only

        const Run commandHelp = ksdctl.run({"live", "--help"});
        QCOMPARE(commandHelp.exitCode, 0);
        QVERIFY(commandHelp.out.contains("--interval"));
        QVERIFY2(help.out.contains("mindestens 100"), qPrintable(help.out));
        // The help of a single command leaves out options that belong to others; --output has no
        // use for live.
        QVERIFY(!commandHelp.out.contains("--output"));

        const Run version = ksdctl.run({"--version"});
        QCOMPARE(version.exitCode, 0);
        // The expected text takes the version from the build, so a new version number needs no
        // change here.
        QCOMPARE(version.out, QStringLiteral("ksdctl " KSD_VERSION_STRING "\n"));
    }
};

// The .moc file has to be included after the class because a class with Q_OBJECT is defined in
// this source file and not in a header.
KSD_REGISTER_TEST(TestKsdctl);
#include "tst_ksdctl.moc"
