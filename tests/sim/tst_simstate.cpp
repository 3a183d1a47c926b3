// The virtual transmitter's configuration kept in a file between runs, and the
// choice of backend and fault from the command line.
#include "FileFaults.h"
#include "TestRegistry.h"
#include "protocol/Fixtures.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"
#include "sim/BackendChoice.h"
#include "sim/SimHidBackend.h"
#include "sim/SimState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace protocol;
using sim::Fault;
using sim::SimHidBackend;

// Checks that a configuration survives as text, as a file and across backend objects, and that
// command-line options become the right backend. The text tests call the formatter and parser
// directly. The file tests send real requests through exchange() and then compare the file's
// bytes. A state file is read when it is given to the backend, so each test puts the file in place
// first and exchanges reports afterwards. The last tests build the backend from options, where
// fault names, the number of transmitters and state files meet. The declaration below lets a Fault
// be a column of test data.
Q_DECLARE_METATYPE(sim::Fault)

namespace {

// Differs from the example configuration, which is what a transmitter without a file starts with.
// A test that finds these values therefore knows they were stored or loaded, and not just left at
// the start.
ConfigFields otherFields()
{
    ConfigFields f = fixtures::exampleFields();
    f.generalFlags = gflag::CellConstant01 | gflag::LinearCompensation;
    f.rangeIndex = 9;
    f.zkTrim10 = 0x88;
    f.out[0] = {oflag::Inverted, 5000, 15000, 3, 250};
    return f;
}

// One request through the seam and the first reply to it; to the device with
// this path, or the first one.
TUsbReport exchange(SimHidBackend& backend, const QByteArray& request, const QString& path = {})
{
    // Without a path the default vendor and product IDs select the device, which is enough while
    // only one transmitter is simulated.
    hid::HidDevice* device =
        path.isEmpty() ? backend.open(TUSBSettings{}.VID, TUSBSettings{}.PID) : backend.openPath(path);
    // No failure is raised here. The caller gets a default report and notices the missing device
    // only through its own check of the reply.
    if (!device)
        return {};
    backend.write(device, reinterpret_cast<const unsigned char*>(request.constData()),
                  std::size_t(request.size()));
    // Zeroed first, because the result of the read is not looked at: after a time-out the report
    // is made of zeros and not of stray stack bytes.
    unsigned char buffer[64] = {};
    backend.readTimeout(device, buffer, sizeof buffer, 5000);
    // Each exchange opens and closes the device again, so a configuration written in one and read
    // in the next must be held by the backend and not by the open handle.
    backend.close(device);
    return TUsbReport::fromData(buffer, sizeof buffer);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file looks the same as an empty one. Comparing with non-empty text
    // still fails then, but absence has to be tested with QFile::exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY returns only from this helper. The failure is recorded, but the calling test runs
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes are flushed when the QFile goes out of scope, so the file is complete before the
    // caller hands its path to a backend.
    file.write(bytes);
}

} // namespace

class TestSimState : public QObject {
    Q_OBJECT

private slots:
    void formatIsReadBack()
    {
        // The exact bytes are pinned, comment line and CRC included, because a file written by one
        // run has to be readable by another. The configuration line holds 30 bytes.
        QCOMPARE(sim::formatSimState(fixtures::exampleFields()),
                 QByteArray(
                     "# KSD-2x-Devo, virtueller Transmitter: gespeicherte Konfiguration\n"
                     "Format=1\n"
                     "Konfiguration=10 05 1E 00 50 C3 00 00 10 40 9C 00 00 50 C3 00 00 00 00 03 00 00 00 00 "
                     "E8 03 00 00 00 00\n"
                     "CRC=C65F\n"));
        const auto parsed = sim::parseSimState(sim::formatSimState(otherFields()));
        QVERIFY(parsed);
        QVERIFY(*parsed == otherFields());
    }

    // Apart from the empty and the binary text, every row spoils one thing in a text that is
    // otherwise valid, so a refusal can be traced to one rule of the format.
    void damagedTextIsRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray good = sim::formatSimState(fixtures::exampleFields());
        QByteArray other = good;
        QTest::newRow("empty") << QByteArray();
        // QByteArray::replace works in place, so each row changes a copy and leaves the good text
        // for the next.
        QTest::newRow("format 2") << QByteArray(good).replace("Format=1", "Format=2");
        QTest::newRow("unknown key") << good + "Farbe=rot\n";
        // The repeated line carries the correct value C65F, so the repetition itself must be
        // refused, not a mismatch.
        QTest::newRow("a key twice") << good + "CRC=C65F\n";
        QTest::newRow("a line without =") << good + "Konfiguration\n";
        // The pattern is tied to the CRC line so that it hits the end of the data: one of the last
        // zero bytes goes, and 30 bytes become 29.
        QTest::newRow("29 bytes") << QByteArray(good).replace(" 00 00 00 00\nCRC", " 00 00 00\nCRC");
        QTest::newRow("not hex") << QByteArray(good).replace("1E 00", "1E ZZ");
        // Still valid hex of the right length, so only the comparison with the CRC can reveal the
        // change from 05 to 06.
        QTest::newRow("a changed byte") << QByteArray(good).replace("05 1E", "06 1E");
        QTest::newRow("no CRC") << QByteArray(good).replace("CRC=C65F\n", "");
        // The length is given because the first byte is zero and would otherwise end the string at
        // once.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02", 3);
    }
    void damagedTextIsRefused()
    {
        QFETCH(QByteArray, text);
        QString reason;
        QVERIFY(!sim::parseSimState(text, &reason));
        QVERIFY(!reason.isEmpty());
    }

    // What one run writes, the next run reads; without a file the transmitter
    // starts from its start-up configuration.
    void writtenConfigurationOutlivesTheRun()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sim-state.txt");
        {
            // The inner block destroys the first backend before the file is compared and the
            // second one starts, as between two runs of the program.
            SimHidBackend first;
            QVERIFY(first.setStateFile(path));
            QVERIFY(decodeConfigReply(exchange(first, configReadRequest())) == fixtures::exampleFields());
            // Reading the configuration must not create the file; only a write does.
            QVERIFY(!QFile::exists(path));
            const TUsbReport ack = exchange(first, buildConfigWriteRequest(otherFields()));
            QVERIFY(checkConfigReply(ack).ok);
        }
        QCOMPARE(readFile(path), sim::formatSimState(otherFields()));

        SimHidBackend second;
        QVERIFY(second.setStateFile(path));
        QVERIFY(decodeConfigReply(exchange(second, configReadRequest())) == otherFields());
    }

    void damagedFileIsRefusedAndKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sim-state.txt");
        // Two configuration bytes and no CRC line: the format number is right, the rest is
        // incomplete.
        const QByteArray damaged = "Format=1\nKonfiguration=10 05\n";
        writeFile(path, damaged);
        SimHidBackend backend;
        QString error;
        QVERIFY(!backend.setStateFile(path, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY2(error.contains("beschädigt"), qPrintable(error));
        // Nothing is taken over or written back.
        const TUsbReport ack = exchange(backend, buildConfigWriteRequest(otherFields()));
        // The backend stays usable after the refusal. It accepts the write, but without a state
        // file, so the damaged file keeps its bytes for the user to look at.
        QVERIFY(checkConfigReply(ack).ok);
        QCOMPARE(readFile(path), damaged);

        QVERIFY(!backend.setStateFile(dir.path(), &error)); // a folder
    }

    // A configuration the file cannot take is refused by the transmitter, so the
    // next run does not silently miss it.
    void unwritableFileRefusesTheWrite()
    {
        QTemporaryDir dir;
        SimHidBackend backend;
        // Accepted although the folder is missing, since a file that does not exist yet is normal.
        // The trouble shows only at the first write.
        QVERIFY(backend.setStateFile(dir.filePath("missing/sim-state.txt")));
        // Has to stand before the exchange that causes the warning. QTest also fails the test if
        // the announced message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kann nicht geschrieben werden"));
        const TUsbReport reply = exchange(backend, buildConfigWriteRequest(otherFields()));
        QCOMPARE(checkErrorReply(reply).failure, ReplyFailure::CommunicationError);
        // The refused configuration must not be in effect either; otherwise the transmitter and
        // the next run would disagree.
        QVERIFY(decodeConfigReply(exchange(backend, configReadRequest())) == fixtures::exampleFields());
    }

    // A full disk keeps the state written before and is told.
    void diskFullKeepsTheOldState()
    {
        if (!FileSizeLimit::available())
            QSKIP("needs a file size limit");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sim-state.txt"));
        QString error;
        QVERIFY2(sim::saveSimState(path, fixtures::exampleFields(), &error), qPrintable(error));
        const QByteArray before = readFile(path);
        bool saved = true;
        {
            // The limit of 16 is far below the length of the text, so saving fails part-way. The
            // block lifts it again before the checks below run.
            const FileSizeLimit limit(16);
            saved = sim::saveSimState(path, otherFields(), &error);
        }
        QVERIFY(!saved);
        QVERIFY2(error.contains(QStringLiteral("sim-state.txt")), qPrintable(error));
        // This holds only if saving does not truncate the old file before the new text is
        // completely written.
        QCOMPARE(readFile(path), before);
    }

    // The names follow the pattern fault, then ":" and milliseconds for "delayed" only, then "@"
    // and a transmitter counted from 1. So "delayed:250@3" gives 250 ms for the third one, and 0
    // in the last column means that none was named.
    void faultNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("unplugged");
        QTest::addColumn<int>("transmitter");
        QTest::newRow("none") << "none" << true << Fault::None << 0 << false << 0;
        QTest::newRow("no reply") << "no-reply" << true << Fault::NoReply << 0 << false << 0;
        QTest::newRow("delayed, later than a time-out")
            << "delayed" << true << Fault::Delayed << 5000 << false << 0;
        QTest::newRow("delayed by 250 ms") << "delayed:250" << true << Fault::Delayed << 250 << false << 0;
        QTest::newRow("stores another value")
            << "stores-other-value" << true << Fault::StoresOtherValue << 0 << false << 0;
        // Being unplugged is a flag of its own and not a Fault, so the fault stays None.
        QTest::newRow("unplugged") << "unplugged" << true << Fault::None << 0 << true << 0;
        QTest::newRow("the second transmitter only")
            << "stores-other-value@2" << true << Fault::StoresOtherValue << 0 << false << 2;
        QTest::newRow("the third one delayed")
            << "delayed:250@3" << true << Fault::Delayed << 250 << false << 3;
        QTest::newRow("the first one unplugged") << "unplugged@1" << true << Fault::None << 0 << true << 1;
        // 0 is what the result holds when no transmitter is named, but it cannot be asked for.
        QTest::newRow("no transmitter 0") << "no-reply@0" << false << Fault::None << 0 << false << 0;
        QTest::newRow("no number") << "no-reply@" << false << Fault::None << 0 << false << 0;
        QTest::newRow("unknown") << "kaputt" << false << Fault::None << 0 << false << 0;
        QTest::newRow("a delay for another fault")
            << "no-reply:10" << false << Fault::None << 0 << false << 0;
        QTest::newRow("a negative delay") << "delayed:-1" << false << Fault::None << 0 << false << 0;
        QTest::newRow("letter case counts") << "No-Reply" << false << Fault::None << 0 << false << 0;
    }
    void faultNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QFETCH(Fault, fault);
        QFETCH(int, delayMs);
        QFETCH(bool, unplugged);
        QFETCH(int, transmitter);
        const auto choice = sim::faultFromName(name);
        QCOMPARE(choice.has_value(), known);
        // A refused name leaves the optional empty, so it must not be dereferenced; the remaining
        // columns of such rows are fillers.
        if (!known)
            return;
        QCOMPARE(choice->fault, fault);
        QCOMPARE(choice->delayMs, delayMs);
        QCOMPARE(choice->unplugged, unplugged);
        QCOMPARE(choice->transmitter, transmitter);
    }

    // Each virtual transmitter keeps its own configuration in a file of its own;
    // a fault meant for one leaves the others alone.
    void severalTransmittersKeepTheirOwnState()
    {
        QTemporaryDir dir;
        QString error;
        sim::SimulationOptions options;
        options.simulate = true;
        options.count = 3;
        options.statePath = dir.filePath("zustand.txt");
        options.fault = "unplugged@3";
        // The arguments are path, number of transmitters and index from 0. A single transmitter
        // uses the path as it is; among several, index 1 puts SIM-0002 before the extension, or at
        // the end if there is none.
        QCOMPARE(sim::stateFileOf(options.statePath, 1, 0), options.statePath);
        QCOMPARE(sim::stateFileOf(options.statePath, 3, 1), dir.filePath("zustand-SIM-0002.txt"));
        QCOMPARE(sim::stateFileOf("zustand", 2, 0), QStringLiteral("zustand-SIM-0001"));
        // Only the first transmitter gets a file, and it must exist before createBackend reads it.
        // The second then has to show the start-up configuration.
        writeFile(dir.filePath("zustand-SIM-0001.txt"), sim::formatSimState(otherFields()));

        const auto backend = sim::createBackend(options, {}, &error);
        QVERIFY2(backend, qPrintable(error));
        auto& simulated = dynamic_cast<SimHidBackend&>(*backend);
        QStringList serials;
        for (const hid::HidDeviceInfo& device : simulated.enumerate(TUSBSettings{}.VID, TUSBSettings{}.PID))
            serials << device.serialNumber;
        // The third transmitter is unplugged, so it is missing from the list while the other two
        // keep their serial numbers.
        QCOMPARE(serials, QStringList({"SIM-0001", "SIM-0002"}));

        const QString second = SimHidBackend::devicePath(1);
        QVERIFY(decodeConfigReply(exchange(simulated, configReadRequest(), SimHidBackend::devicePath(0))) ==
                otherFields());
        QVERIFY(decodeConfigReply(exchange(simulated, configReadRequest(), second)) ==
                fixtures::exampleFields());
        QVERIFY(checkConfigReply(exchange(simulated, buildConfigWriteRequest(otherFields()), second)).ok);
        QCOMPARE(readFile(dir.filePath("zustand-SIM-0002.txt")), sim::formatSimState(otherFields()));
        QVERIFY(!QFile::exists(dir.filePath("zustand-SIM-0003.txt")));
        // With three transmitters the given path is only the pattern for the file names and is not
        // written itself.
        QVERIFY(!QFile::exists(options.statePath));

        // The name is well formed, but there are only three transmitters, so this can be refused
        // only where the count is known. The message has to mention that count.
        options.fault = "unplugged@4";
        QVERIFY(!sim::createBackend(options, {}, &error));
        QVERIFY2(error.contains("3"), qPrintable(error));
    }

    void backendChoice()
    {
        QTemporaryDir dir;
        QString error;
        sim::SimulationOptions options;
        options.simulate = true;
        options.fault = "kaputt";
        QVERIFY(!sim::createBackend(options, {}, &error));
        QVERIFY2(error.contains("no-reply"), qPrintable(error)); // lists the known faults

        options.fault = "unplugged";
        // An unplugged transmitter is no error when the backend is made; it shows when opening
        // finds no device.
        const auto unplugged = sim::createBackend(options, {}, &error);
        QVERIFY(unplugged);
        QVERIFY(!unplugged->open(TUSBSettings{}.VID, TUSBSettings{}.PID));

        options.fault.clear();
        options.statePath = dir.filePath("state.txt");
        writeFile(options.statePath, sim::formatSimState(otherFields()));
        auto backend = sim::createBackend(options, {}, &error);
        QVERIFY(backend);
        auto* simulated = dynamic_cast<SimHidBackend*>(backend.get());
        QVERIFY(simulated);
        QVERIFY(decodeConfigReply(exchange(*simulated, configReadRequest())) == otherFields());

        writeFile(options.statePath, "Format=1\n");
        // Cleared so that a message left by an earlier call cannot satisfy the check below.
        error.clear();
        QVERIFY(!sim::createBackend(options, {}, &error));
        QVERIFY(!error.isEmpty());
    }
};

KSD_REGISTER_TEST(TestSimState);
#include "tst_simstate.moc"
