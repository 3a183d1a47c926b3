// How fast the fuzz entries take one input: each row runs every seed of a
// target's corpus once per round. Divide the time of a round by the number of
// seeds (printed first) for the time of one execution. Run by hand:
//   ./build/bench/fuzz/bench_fuzzentries
// The libFuzzer targets add the sanitizers' cost on top.
#include "FuzzEntries.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

namespace {

using fuzzing::Target;
const auto& targets = fuzzing::Targets;

QList<QByteArray> seeds(const char* target)
{
    QList<QByteArray> all;
    const QDir dir(QStringLiteral(KSD_FUZZ_CORPUS_DIR "/") + QLatin1String(target));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all << file.readAll();
    }
    return all;
}

} // namespace

class BenchFuzzEntries : public QObject {
    Q_OBJECT
private slots:
    void corpus_data()
    {
        QTest::addColumn<int>("target");
        for (int i = 0; i < int(std::size(targets)); ++i)
            QTest::newRow(targets[i].name) << i;
    }
    void corpus()
    {
        QFETCH(int, target);
        const Target& t = targets[target];
        const QList<QByteArray> inputs = seeds(t.name);
        QVERIFY(!inputs.isEmpty());
        static QSet<int> described;
        if (!described.contains(target)) {
            described.insert(target);
            qInfo("%s: %lld seeds", t.name, static_cast<long long>(inputs.size()));
        }
        QBENCHMARK
        {
            for (const QByteArray& input : inputs)
                t.entry(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()));
        }
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchFuzzEntries bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_fuzzentries.moc"
