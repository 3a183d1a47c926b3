// Every input the fuzzers keep, replayed through the same entries without
// libFuzzer: a finding that was mended stays mended.
#include "FuzzEntries.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using Entry = QString (*)(const std::uint8_t*, std::size_t);

struct Target {
    const char* folder;
    Entry entry;
};

const Target targets[] = {
    {"report", fuzzing::receivedReport},
    {"vek", fuzzing::configFile},
    {"po", fuzzing::catalogue},
    {"template", fuzzing::reportTemplate},
};

} // namespace

class TestCorpora : public QObject {
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        for (int t = 0; t < int(std::size(targets)); ++t) {
            const QDir folder(QStringLiteral(KSD_FUZZ_CORPUS_DIR "/") + QLatin1String(targets[t].folder));
            const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
            QVERIFY2(!files.isEmpty(), qPrintable(folder.path() + QStringLiteral(" holds no inputs")));
            for (const QString& file : files)
                if (file != QLatin1String(".gitattributes"))
                    QTest::addRow("%s/%s", targets[t].folder, qPrintable(file)) << t << folder.filePath(file);
        }
    }
    void replay()
    {
        QFETCH(int, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString problem = targets[target].entry(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The entries take inputs that no file holds: nothing at all, and a report
    // shorter than one.
    void emptyAndShortInputs()
    {
        const std::uint8_t none[1] = {0};
        const std::uint8_t shortReply[] = {'C', 29, 3, 'M', 1};
        for (const Target& t : targets)
            QVERIFY2(t.entry(none, 0).isEmpty(), t.folder);
        QVERIFY(fuzzing::receivedReport(shortReply, sizeof shortReply).isEmpty());
    }
};

KSD_REGISTER_TEST(TestCorpora);
#include "tst_corpora.moc"
