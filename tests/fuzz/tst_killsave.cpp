// A program killed in the middle of a save must leave every file it was
// writing as one complete version: a ".vek" configuration and a saved log the
// old or the new one, never a mixture and never empty; a CSV recording with
// every line that was written, at most the line in progress cut short.
//
// The save loop (save_loop.cpp) saves in a loop and is killed (SIGKILL on
// Unix) at random moments. KSD_KILL_ROUNDS sets the number of kills (30 unless
// set; 200 for the full check), KSD_KILL_SEED repeats the moments of a run.
#include "SaveVersions.h"
#include "TestRegistry.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// What the loop had said before it was killed.
struct Progress {
    int vekBegun = 0; // the version of the last begun save, 0 when none
    int logBegun = 0;
    int csvWritten = 0; // the last line written
    QByteArray during;  // the operation of the last line: "vek", "log" or "csv"
};

Progress readProgress(const QByteArray& output)
{
    Progress p;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words[0] == "begin" && words[1] == "vek")
            p.vekBegun = words[2].toInt();
        else if (words.size() == 3 && words[0] == "begin" && words[1] == "log")
            p.logBegun = words[2].toInt();
        else if (words.size() == 2 && words[0] == "csv")
            p.csvWritten = words[1].toInt();
        else
            continue;
        p.during = words.size() == 3 ? words[1] : words[0];
    }
    return p;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The version a saved log holds, from its first line.
int logVersion(const QByteArray& bytes)
{
    const QByteArray prefix("Version ");
    if (!bytes.startsWith(prefix))
        return -1;
    return bytes.mid(prefix.size(), bytes.indexOf(',') - prefix.size()).toInt();
}

} // namespace

class TestKillDuringSave : public QObject {
    Q_OBJECT
    QTemporaryDir m_scratch;
    QHash<int, QByteArray> m_configBytes;

    const QByteArray& configBytes(int k)
    {
        auto it = m_configBytes.find(k);
        if (it == m_configBytes.end())
            it = m_configBytes.insert(k, saveversions::configBytes(m_scratch.path(), k));
        return *it;
    }

private slots:
    void savedFilesSurviveAKill()
    {
        const int rounds = qEnvironmentVariableIsSet("KSD_KILL_ROUNDS")
                               ? qEnvironmentVariableIntValue("KSD_KILL_ROUNDS")
                               : 30;
        const quint32 seed = qEnvironmentVariableIsSet("KSD_KILL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("KSD_KILL_SEED"))
                                 : QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const QByteArray repeat = "KSD_KILL_SEED=" + QByteArray::number(seed);
        QHash<QByteArray, int> killedDuring;

        for (int round = 0; round < rounds; ++round) {
            const QByteArray where = repeat + ", round " + QByteArray::number(round) + ": ";
            QTemporaryDir dir;
            QProcess loop;
            loop.start(QStringLiteral(KSD_SAVE_LOOP), {dir.path()});
            QVERIFY2(loop.waitForStarted(60000), qPrintable(loop.errorString()));
            // The kill comes at a random moment of the saves of one file or the
            // other: once the loop has begun them, within about the time they
            // take (ten saves of the configuration in a row, then one of the log,
            // which takes some more, and the recording's line).
            const bool atLog = random.bounded(2) == 1;
            const QByteArray begun = atLog ? "begin log " : "begin vek ";
            QByteArray output;
            while (!output.contains(begun)) {
                QVERIFY2(loop.waitForReadyRead(60000), (where + loop.readAllStandardError()).constData());
                output += loop.readAllStandardOutput();
            }
            QThread::usleep(random.bounded(atLog ? 30000 : 10000));
            loop.kill();
            QVERIFY(loop.waitForFinished(60000));
            output += loop.readAllStandardOutput();
            QVERIFY2(loop.exitStatus() == QProcess::CrashExit,
                     (where + loop.readAllStandardError()).constData());
            const Progress progress = readProgress(output);
            ++killedDuring[progress.during.isEmpty() ? QByteArray("start") : progress.during];

            // The configuration: the version saved before the last begun save,
            // or the one it was writing.
            const QByteArray vek = contents(dir.filePath(saveversions::VekName));
            const config::LoadedConfigFile loaded =
                config::loadConfigFile(dir.filePath(saveversions::VekName), saveversions::ProgramVersion);
            QVERIFY2(loaded.ok(), (where + loaded.message.toUtf8() + "\n" + vek).constData());
            const int vekVersion = saveversions::configVersion(loaded.values);
            QVERIFY2(vekVersion == progress.vekBegun || vekVersion == progress.vekBegun - 1 ||
                         (vekVersion == 0 && progress.vekBegun == 0),
                     (where + "version " + QByteArray::number(vekVersion) + " while saving " +
                      QByteArray::number(progress.vekBegun))
                         .constData());
            QVERIFY2(vek == configBytes(vekVersion), (where + vek).constData());

            // The saved log, likewise.
            const QByteArray log = contents(dir.filePath(saveversions::LogName));
            const int version = logVersion(log);
            QVERIFY2(version == progress.logBegun || version == progress.logBegun - 1 ||
                         (version == 0 && progress.logBegun == 0),
                     (where + "log version " + QByteArray::number(version) + " while saving " +
                      QByteArray::number(progress.logBegun) + ", " + QByteArray::number(log.size()) +
                      " bytes")
                         .constData());
            QVERIFY2(log == saveversions::logBytes(version),
                     (where + "log of version " + QByteArray::number(version) + " has " +
                      QByteArray::number(log.size()) + " bytes")
                         .constData());

            // The recording: the header, then every line written, in order; the
            // line being written may be there, whole or in part.
            const QByteArray csv = contents(dir.filePath(saveversions::CsvName));
            QByteArray expected = saveversions::csvHead();
            for (int k = 0; k <= progress.csvWritten; ++k)
                expected += saveversions::csvLine(k);
            QVERIFY2(csv.startsWith(expected), (where + "recording:\n" + csv.right(400)).constData());
            QVERIFY2(saveversions::csvLine(progress.csvWritten + 1).startsWith(csv.mid(expected.size())),
                     (where + "recording ends in:\n" + csv.right(400)).constData());
        }
        QStringList summary;
        for (auto it = killedDuring.cbegin(); it != killedDuring.cend(); ++it)
            summary << QStringLiteral("%1 %2").arg(QString::fromLatin1(it.key())).arg(it.value());
        summary.sort();
        qInfo("%d kills (%s), during: %s", rounds, repeat.constData(), qPrintable(summary.join(", ")));
    }
};

KSD_REGISTER_TEST(TestKillDuringSave);
#include "tst_killsave.moc"
