// Every input the fuzzers keep, replayed through the same entries without
// libFuzzer: a finding that was mended stays mended.
#include "FuzzEntries.h"
#include "SettingsDomain.h"
#include "TestRegistry.h"
#include "config/EditingRules.h"
#include "protocol/Crc16.h"
#include "protocol/SettingsFrame.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using fuzzing::Target;
// The test rows carry an index into this table, so a row's target number and its name come from
// the same entry.
const auto& targets = fuzzing::Targets;

} // namespace

// An entry returns an empty string when it finds nothing to complain about, otherwise a text that
// becomes the failure message. The replayed files, the hand-made frames and the tiny inputs are
// judged by that convention.
class TestCorpora : public QObject {
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        for (int t = 0; t < int(std::size(targets)); ++t) {
            const QDir folder(QStringLiteral(KSD_FUZZ_CORPUS_DIR "/") + QLatin1String(targets[t].name));
            // Hidden files are listed because a kept input may have a name starting with a dot.
            // That also brings in .gitattributes, which the loop has to skip. Sorting by name
            // keeps the row order stable.
            const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
            // A missing folder gives an empty list as well, so a target without its corpus fails
            // here instead of adding no rows.
            QVERIFY2(!files.isEmpty(), qPrintable(folder.path() + QStringLiteral(" holds no inputs")));
            for (const QString& file : files)
                if (file != QLatin1String(".gitattributes"))
                    QTest::addRow("%s/%s", targets[t].name, qPrintable(file)) << t << folder.filePath(file);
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

    // The oracle of the ".vek" entry: a write request whose bytes are all inside
    // their domains passes, one byte outside fails it, whatever the CRC says.
    void frameOracle_data()
    {
        QTest::addColumn<int>("position"); // report byte; -1 for none
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("inside");
        // Position -1 leaves the frame as built, which shows that a refusal in the other rows
        // comes from the changed byte alone.
        QTest::newRow("the start-up frame") << -1 << 0 << true;
        QTest::newRow("range 0xFF") << 6 << 0xFF << false;
        QTest::newRow("range 20") << 6 << 20 << false;
        QTest::newRow("two cell constants") << 5 << 0x16 << false;
        QTest::newRow("compensation 6.1") << 7 << 61 << false;
        QTest::newRow("trim -12.1") << 8 << 0x87 << false;
        QTest::newRow("output function 2") << 13 << 0x14 << false;
        // 250 and 251 lie on either side of the limit for a delay byte.
        QTest::newRow("delay 250") << 22 << 250 << true;
        QTest::newRow("delay 251") << 23 << 251 << false;
        QTest::newRow("a byte after the CRC") << 40 << 1 << false;
    }
    void frameOracle()
    {
        QFETCH(int, position);
        QFETCH(int, value);
        QFETCH(bool, inside);
        config::Settings settings;
        config::EditingRules rules(settings);
        rules.updateRange();
        QByteArray frame = protocol::BuildConfigFrame(settings, rules, {}).sendBuffer;
        QVERIFY(!frame.isEmpty());
        if (position >= 0) {
            // The buffer has one byte in front of the report, so report byte n is at index n + 1.
            frame[1 + position] = static_cast<char>(value);
            // The CRC covers report bytes 3 to 34 and is stored low byte first in bytes 35 and 36.
            // Recomputing it after the change leaves the byte's value as the only reason to refuse
            // the frame. Byte 40 lies behind the CRC and needs no new one.
            if (position < 35) {
                const quint16 crc = protocol::Crc16(frame.mid(1 + 3, 32));
                frame[1 + 35] = static_cast<char>(crc & 0xFF);
                frame[1 + 36] = static_cast<char>(crc >> 8);
            }
        }
        const QString problem = fuzzing::frameOutsideDomain(frame);
        QVERIFY2(problem.isEmpty() == inside, qPrintable(problem));
    }

    // The entries take inputs that no file holds: nothing at all, and a report
    // shorter than one.
    void emptyAndShortInputs()
    {
        // An array needs at least one element, so the empty input is a valid pointer with length
        // 0.
        const std::uint8_t none[1] = {0};
        const std::uint8_t shortReply[] = {'C', 29, 3, 'M', 1};
        for (const Target& t : targets)
            QVERIFY2(t.entry(none, 0).isEmpty(), t.name);
        QVERIFY(fuzzing::receivedReport(shortReply, sizeof shortReply).isEmpty());
    }
};

KSD_REGISTER_TEST(TestCorpora);
#include "tst_corpora.moc"
