// The connection check's answer for each way the transmitter can be out of
// reach, against a scripted HID library and system; and the real system probe
// against a prepared /proc and udev tree.
#include "TestRegistry.h"
#include "hid/ConnectionCheck.h"
#include "hid/HostSystemProbe.h"
#include "hid/UsbPort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

// Lets the verdict travel through QTest::addColumn() and QFETCH, which keep table values by meta
// type. It has to stand at global scope, ahead of those uses.
Q_DECLARE_METATYPE(hid::ConnectionVerdict)

namespace {

// What the HID library and the system answer in one situation.
struct Situation {
    // Enumerated in this order, so a test can choose which device the check meets first.
    std::vector<hid::HidDeviceInfo> devices;
    // False refuses opens for every device; busyPaths and deniedPaths refuse single ones while
    // this stays true.
    bool opens = true;
    // Returned by openFailureReason() whatever was opened last; it is not tied to a path.
    QString failure;
    // An errno value, with 0 for access granted. It applies to any node not named in deniedPaths.
    int accessError = 0;
    // The answer for any node not named in busyPaths.
    hid::NodeHolders holders;
    QStringList rules;
    // Not read by ScriptedSystem; answers() passes it to the check as part of its input.
    bool connectedHere = false;
    QStringList busyPaths;     // listed, held by another program, do not open
    QStringList deniedPaths;   // listed, this user may not open them
    bool libraryFails = false; // hid_init fails (as under Wine), so nothing is listed
};

// Plays both roles from one Situation, so the library's and the system's answers cannot drift
// apart; the tests pass the same object twice to the check. It keeps no device state beyond the
// two counters, which show whether each successful open was paired with a close.
class ScriptedSystem final : public hid::HidBackend, public hid::SystemProbe {
public:
    explicit ScriptedSystem(Situation s) : m_situation(std::move(s)) {}

    // Counts attempts, including the refused ones.
    int opens = 0;
    int closes = 0;

    int init() override { return m_situation.libraryFails ? -1 : 0; }
    int exit() override { return 0; }
    hid::HidDevice* open(std::uint16_t vendorId, std::uint16_t productId) override
    {
        ++opens;
        // The object's own address serves as a non-null handle. Nothing looks behind it, since the
        // methods taking a handle ignore that argument.
        return m_situation.opens && !enumerate(vendorId, productId).empty()
                   ? reinterpret_cast<hid::HidDevice*>(this)
                   : nullptr;
    }
    hid::HidDevice* openPath(const QString& path) override
    {
        ++opens;
        // A path opens if it is listed, opens is true and neither path list names it; anything
        // else gives nullptr.
        for (const hid::HidDeviceInfo& d : m_situation.devices)
            if (d.path == path && m_situation.opens && !m_situation.busyPaths.contains(path) &&
                !m_situation.deniedPaths.contains(path))
                return reinterpret_cast<hid::HidDevice*>(this);
        return nullptr;
    }
    // Reading, writing and the string queries fail throughout, so a check that relied on talking
    // to the device would not reach its expected verdict by them.
    int readTimeout(hid::HidDevice*, unsigned char*, std::size_t, int) override { return -1; }
    int write(hid::HidDevice*, const unsigned char*, std::size_t) override { return -1; }
    int manufacturerString(hid::HidDevice*, wchar_t*, std::size_t) override { return -1; }
    int productString(hid::HidDevice*, wchar_t*, std::size_t) override { return -1; }
    void close(hid::HidDevice*) override { ++closes; }
    std::vector<hid::HidDeviceInfo> enumerate(std::uint16_t vendorId, std::uint16_t productId) override
    {
        std::vector<hid::HidDeviceInfo> found;
        // Zero is a wildcard, so (0, 0) lists the keyboard along with the transmitter.
        // libraryFails is not consulted here; its situation simply has no devices.
        for (const hid::HidDeviceInfo& d : m_situation.devices)
            if ((vendorId == 0 || d.vendorId == vendorId) && (productId == 0 || d.productId == productId))
                found.push_back(d);
        return found;
    }
    QString openFailureReason() override { return m_situation.failure; }

    bool hasDeviceNodes() const override { return true; }
    int accessError(const QString& node) override
    {
        // A denied path answers EACCES even if the general accessError is 0, which lets one device
        // be forbidden among usable ones.
        return m_situation.deniedPaths.contains(node) ? EACCES : m_situation.accessError;
    }
    hid::NodeHolders processesHolding(const QString& node) override
    {
        // Each busy path gets the same invented holder; other nodes fall back to the situation's
        // holders.
        if (m_situation.busyPaths.contains(node))
            return {{{4711, QStringLiteral("ksd-devo")}}, false};
        return m_situation.holders;
    }
    QStringList udevRulesFor(std::uint16_t, std::uint16_t) override { return m_situation.rules; }
    QString userName() override { return QStringLiteral("techniker"); }
    QStringList userGroups() override { return {QStringLiteral("techniker"), QStringLiteral("plugdev")}; }

private:
    Situation m_situation;
};

// The manufacturer is the same for every device, the keyboard included, which is why the expected
// report names it there as well.
hid::HidDeviceInfo device(const char* path, std::uint16_t vid, std::uint16_t pid, const char* product)
{
    hid::HidDeviceInfo d;
    d.path = QString::fromLatin1(path);
    d.vendorId = vid;
    d.productId = pid;
    d.manufacturer = QStringLiteral("VEK");
    d.product = QString::fromLatin1(product);
    return d;
}

// Carries the identifiers the check looks for with a default TUSBSettings, as the expected texts
// with 04d8:003f show.
const hid::HidDeviceInfo kTransmitter = device("/dev/hidraw3", 0x04d8, 0x003f, "KSD-2x-Devo");
const hid::HidDeviceInfo kKeyboard = device("/dev/hidraw0", 0x046d, 0xc31c, "USB Keyboard");
// Must appear in the report character for character, quoting included, because a user is meant to
// paste it into a shell. Changing the rule line means changing it here too.
const QString kRuleCommand = QStringLiteral(
    "echo 'SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"04d8\", ATTRS{idProduct}==\"003f\", TAG+=\"uaccess\"' | "
    "sudo tee /etc/udev/rules.d/70-ksd-devo.rules");

// Builds the situations afresh on each call. answers_data() picks them by position in the returned
// list, so a new one belongs at the end, or the indices in the table have to be renumbered.
QList<Situation> situations()
{
    Situation permission;
    permission.devices = {kKeyboard, kTransmitter};
    permission.opens = false;
    permission.failure = QStringLiteral("/dev/hidraw3: keine Berechtigung zum Lesen und Schreiben");
    permission.accessError = EACCES;

    // Differs from permission by the installed rule alone, so any change in the advice comes from
    // that.
    Situation permissionWithRule = permission;
    permissionWithRule.rules = {QStringLiteral("/usr/lib/udev/rules.d/70-ksd-devo.rules")};

    // accessError stays 0 here: the rights are fine, and the named holder is what separates this
    // from failed below.
    Situation busy;
    busy.devices = {kTransmitter};
    busy.opens = false;
    busy.failure = QStringLiteral("/dev/hidraw3: Device or resource busy");
    busy.holders.processes = {{4711, QStringLiteral("ksd-devo")}};

    Situation failed;
    failed.devices = {kTransmitter};
    failed.opens = false;
    failed.failure = QStringLiteral("/dev/hidraw3: Input/output error");
    // No holder is known, but the search was incomplete, so the report has to admit that some
    // processes may be hidden.
    failed.holders.incomplete = true;

    Situation none;
    none.devices = {kKeyboard};

    Situation nothingAtAll;

    Situation wrongIds;
    // The product name equals the transmitter's and the product identifier differs, 0040 instead
    // of 003f. The keyboard beside it checks that an unrelated device is not suggested.
    wrongIds.devices = {kKeyboard, device("/dev/hidraw5", 0x04d8, 0x0040, "KSD-2x-Devo")};

    // The device opens although another process holds it, so the verdict stays Openable and the
    // holder becomes a warning.
    Situation sharedWithAnother;
    sharedWithAnother.devices = {kTransmitter};
    sharedWithAnother.holders.processes = {{815, QStringLiteral("python3")}};

    Situation connected;
    connected.devices = {kTransmitter};
    connected.connectedHere = true;

    Situation noLibrary;
    noLibrary.libraryFails = true;

    // Positions run from 0 for permission to 9 for noLibrary.
    return {permission, permissionWithRule, busy,      failed,   none, nothingAtAll,
            wrongIds,   sharedWithAnother,  connected, noLibrary};
}

} // namespace

class TestConnectionCheck : public QObject {
    Q_OBJECT
private slots:
    void answers_data()
    {
        // The table holds an index rather than a Situation, which saves registering that struct as
        // a meta type.
        QTest::addColumn<int>("situation");
        QTest::addColumn<hid::ConnectionVerdict>("verdict");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("neverSays");
        using V = hid::ConnectionVerdict;
        // The keyboard is also connected here, yet the full device list must stay out of the
        // report because the transmitter was found.
        QTest::newRow("permission denied, no rule")
            << 0 << V::PermissionDenied
            << QStringList{"der Benutzer techniker darf /dev/hidraw3 nicht öffnen",
                           kRuleCommand,
                           "sudo udevadm trigger --subsystem-match=hidraw",
                           "Das Paket ksd-devo installiert sie mit",
                           "udev-Regel für 04d8:003f: nicht installiert",
                           "Gerätedatei /dev/hidraw3: keine Berechtigung",
                           "Gruppen: techniker, plugdev"}
            << QStringList{"Alle HID-Geräte"};
        // With the rule in place the advice is to reload and replug, so the command that writes
        // the rule file must be gone.
        QTest::newRow("permission denied, rule installed")
            << 1 << V::PermissionDenied
            << QStringList{"Die udev-Regel ist installiert (/usr/lib/udev/rules.d/70-ksd-devo.rules), wirkt "
                           "aber "
                           "noch nicht",
                           "aus- und wieder einstecken", "sudo udevadm control --reload-rules"}
            << QStringList{"sudo tee"};
        // Another program is the cause, so no command needing root may be suggested.
        QTest::newRow("device busy")
            << 2 << V::Busy
            << QStringList{"von einem anderen Programm belegt: ksd-devo (PID 4711)",
                           "Andere Programme, die das Gerät geöffnet haben: ksd-devo (PID 4711)"}
            << QStringList{"sudo"};
        QTest::newRow("another failure")
            << 3 << V::OpenFailed
            << QStringList{"lässt sich aber nicht öffnen: /dev/hidraw3: Input/output error",
                           "fuser -v /dev/hidraw3", "ohne root nicht zu sehen"}
            << QStringList{"sudo tee"};
        // The keyboard is listed but does not resemble the transmitter, so no start command with
        // other identifiers is offered.
        QTest::newRow("no device, all listed")
            << 4 << V::NotFound
            << QStringList{"Kein HID-Gerät mit den Kennungen 04d8:003f gefunden",
                           "Alle HID-Geräte des Systems:",
                           "/dev/hidraw0 (046d:c31c, Hersteller: VEK, Produkt: USB Keyboard)"}
            << QStringList{"Gerätedatei", "--vid"};
        // The expected text includes the line break and indent, so the word for none has to be the
        // entry below the heading.
        QTest::newRow("no HID device at all")
            << 5 << V::NotFound << QStringList{"Alle HID-Geräte des Systems:\n    keine"} << QStringList{};
        // The suggested command takes over the similar device's identifiers, 04d8 and 0040, and
        // not the keyboard's 046d.
        QTest::newRow("wrong identifiers")
            << 6 << V::WrongIdentifiers
            << QStringList{"aber ein ähnliches mit anderen Kennungen", "ksd-devo --vid 04d8 --pid 0040",
                           "/dev/hidraw0 (046d:c31c"}
            << QStringList{"--vid 046d"};
        QTest::newRow("opens, but another program has it too")
            << 7 << V::Openable
            << QStringList{"lässt sich öffnen",
                           "Achtung: Auch python3 (PID 815) hat den Messumformer geöffnet"}
            << QStringList{"sudo"};
        QTest::newRow("connected in this program")
            << 8 << V::ConnectedHere << QStringList{"mit diesem Programm verbunden"}
            << QStringList{"Achtung"};
        // Shares the verdict NotFound with a missing device, so the texts have to tell the two
        // apart: nothing may be said about cables or identifiers when the library could not even
        // look.
        QTest::newRow("HID library does not start")
            << 9 << V::NotFound
            << QStringList{"Die HID-Bibliothek (hidapi) lässt sich auf diesem System nicht starten",
                           "mit --simulate ausprobieren"}
            << QStringList{"Kein HID-Gerät mit den Kennungen", "USB-Kabel"};
    }
    // Runs one row: the situation goes into a ScriptedSystem, the check produces findings, and the
    // formatted report is searched for the wanted and unwanted phrases. The open and close
    // counters are compared as well, since a correct report could still come from a check that
    // left the device open.
    void answers()
    {
        QFETCH(int, situation);
        QFETCH(hid::ConnectionVerdict, verdict);
        QFETCH(QStringList, says);
        QFETCH(QStringList, neverSays);
        const Situation s = situations().at(situation);
        ScriptedSystem system(s);
        const hid::ConnectionCheckInput input{
            TUSBSettings{}, QStringLiteral("1.0.0.1"), false, s.connectedHere, true, {}};

        const hid::ConnectionFindings findings = hid::checkConnection(system, system, input);
        QCOMPARE(findings.verdict, verdict);
        // The transmitter is opened at most once to try, and never left open.
        QCOMPARE(system.opens, s.connectedHere || findings.matching.empty() ? 0 : 1);
        // Closing is due only after an open that succeeded. In the busy row, for example, opens is
        // 1 and closes is 0.
        QCOMPARE(system.closes, findings.verdict == hid::ConnectionVerdict::Openable ? 1 : 0);

        const QString report = hid::formatConnectionReport(findings);
        // On failure the message holds the missing phrase followed by the whole report, so the
        // actual wording can be read from the test log.
        for (const QString& text : says)
            QVERIFY2(report.contains(text), qPrintable(text + QStringLiteral("\n---\n") + report));
        for (const QString& text : neverSays)
            QVERIFY2(!report.contains(text), qPrintable(text + QStringLiteral("\n---\n") + report));
        // The text stops after "Qt " because the version number depends on the installed library.
        QVERIFY(report.contains(QStringLiteral("Versionen: ksd-devo 1.0.0.1, Qt ")));
    }

    // Several transmitters: each one is listed with what it is to this program.
    void everyTransmitterWithItsState_data()
    {
        QTest::addColumn<bool>("connectedHere");
        QTest::addColumn<hid::ConnectionVerdict>("verdict");
        QTest::addColumn<int>("opens");
        // Three opens for four devices: the connected one is known to work and is not tried again.
        QTest::newRow("one of them connected here") << true << hid::ConnectionVerdict::ConnectedHere << 3;
        // Not the first, which is busy, but the one that can be used.
        QTest::newRow("none connected") << false << hid::ConnectionVerdict::Openable << 4;
    }
    void everyTransmitterWithItsState()
    {
        QFETCH(bool, connectedHere);
        QFETCH(hid::ConnectionVerdict, verdict);
        QFETCH(int, opens);
        // The port ends in the last character of the serial, so "A3" sits at port 1-3 and each
        // device can be told apart by both values.
        const auto transmitter = [](const char* path, const char* serial) {
            hid::HidDeviceInfo d = device(path, 0x04d8, 0x003f, "KSD-2x-Devo");
            d.serialNumber = QString::fromLatin1(serial);
            d.port = QStringLiteral("1-") + QString::fromLatin1(serial).right(1);
            return d;
        };
        Situation s;
        // The busy device comes first and the paths are unsorted, so a check that looked at the
        // first device alone would report the wrong verdict.
        s.devices = {transmitter("/dev/hidraw5", "A3"), transmitter("/dev/hidraw3", "A1"),
                     transmitter("/dev/hidraw4", "A2"), transmitter("/dev/hidraw6", "A4")};
        s.busyPaths = {QStringLiteral("/dev/hidraw5")};
        s.deniedPaths = {QStringLiteral("/dev/hidraw6")};
        ScriptedSystem system(s);
        // The last value names the connected device's path. It is set in both rows, and the second
        // row expects it to have no effect while connectedHere is false.
        const hid::ConnectionCheckInput input{TUSBSettings{}, QStringLiteral("1.0.0.1"),
                                              false,          connectedHere,
                                              true,           QStringLiteral("/dev/hidraw3")};

        const hid::ConnectionFindings findings = hid::checkConnection(system, system, input);
        QCOMPARE(findings.verdict, verdict);
        QCOMPARE(system.opens, opens);
        // Of the tried devices hidraw5 is busy and hidraw6 denied. That leaves hidraw4 to close
        // when hidraw3 is connected here, and both hidraw3 and hidraw4 otherwise.
        QCOMPARE(system.closes, connectedHere ? 1 : 2);
        const QString report = hid::formatConnectionReport(findings);
        const QString kind =
            QStringLiteral(" (04d8:003f, Hersteller: VEK, Produkt: KSD-2x-Devo), Seriennummer ");
        // Each line is searched with its indent before and a line break after, so the state must
        // end the line. The order of the devices is not checked.
        for (const QString& line :
             {QStringLiteral("/dev/hidraw5") + kind + QStringLiteral("A3, USB-Anschluss 1-3: belegt"),
              QStringLiteral("/dev/hidraw3") + kind +
                  (connectedHere ? QStringLiteral("A1, USB-Anschluss 1-1: mit diesem Programm verbunden")
                                 : QStringLiteral("A1, USB-Anschluss 1-1: benutzbar")),
              QStringLiteral("/dev/hidraw4") + kind + QStringLiteral("A2, USB-Anschluss 1-2: benutzbar"),
              QStringLiteral("/dev/hidraw6") + kind +
                  QStringLiteral("A4, USB-Anschluss 1-4: keine Berechtigung")})
            QVERIFY2(report.contains(QStringLiteral("\n    ") + line + QLatin1Char('\n')),
                     qPrintable(line + QStringLiteral("\n---\n") + report));
    }

    // The USB port of a hidraw node, read from where sysfs links it.
    void usbPortOfANode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("port");
        // The expected port is the device's own directory 1-1.2, neither the hub 1-1 above it nor
        // the interface 1-1.2:1.0 below it.
        QTest::newRow("behind a hub") << "/dev/hidraw3"
                                      << "1-1.2";
        QTest::newRow("not on USB") << "/dev/hidraw4"
                                    << "";
        QTest::newRow("no such node") << "/dev/hidraw9"
                                      << "";
        // A name outside /dev/hidraw, as a virtual device has, must give an empty port rather than
        // an error.
        QTest::newRow("not a hidraw node") << "virtuell:ksd-2x-devo"
                                           << "";
    }
    void usbPortOfANode()
    {
        QFETCH(QString, node);
        QFETCH(QString, port);
        QTemporaryDir sys;
        // Imitates the nesting of sysfs: controller, root hub, hub, device, interface, and finally
        // the HID device the link points to.
        const QString usb = sys.filePath(
            QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.2/1-1.2:1.0/0003:04D8:003F.0005"));
        // A HID device on I2C has no USB directory in its path, so there is no port to find.
        const QString i2c = sys.filePath(QStringLiteral("devices/platform/i2c-1/0018:06CB:7E7E.0001"));
        // The class folders must exist before the links below can be created inside them.
        QVERIFY(QDir().mkpath(usb) && QDir().mkpath(i2c) &&
                QDir().mkpath(sys.filePath("class/hidraw/hidraw3")) &&
                QDir().mkpath(sys.filePath("class/hidraw/hidraw4")));
        QVERIFY(QFile::link(usb, sys.filePath("class/hidraw/hidraw3/device")));
        QVERIFY(QFile::link(i2c, sys.filePath("class/hidraw/hidraw4/device")));
        // The temporary folder replaces /sys, so the result does not depend on the devices of the
        // test machine.
        QCOMPARE(hid::usbPortOfNode(node, sys.path()), port);
    }

    // Guards against identifiers written into the texts: with 1234:abcd configured, both the
    // summary and the suggested rule must use them, and 04d8:003f may appear as the default.
    void otherIdentifiersAreUsedThroughout()
    {
        Situation s;
        s.devices = {device("/dev/hidraw7", 0x1234, 0xabcd, "Messumformer")};
        s.opens = false;
        s.accessError = EACCES;
        ScriptedSystem system(s);
        // connectionReport() takes the same three arguments as checkConnection() but returns the
        // finished text.
        const QString report = hid::connectionReport(
            system, system,
            {TUSBSettings{0x1234, 0xabcd}, QStringLiteral("1.0.0.1"), false, false, true, {}});
        QVERIFY(report.contains(QStringLiteral("1234:abcd, abweichend von der Vorgabe 04d8:003f")));
        QVERIFY(report.contains(QStringLiteral("ATTRS{idVendor}==\"1234\", ATTRS{idProduct}==\"abcd\"")));
    }

    void packagedRuleIsTheOneTheCheckRecommends()
    {
        // KSD_PACKAGING_DIR has to be a string literal, because it is joined with the rest of the
        // path at compile time.
        QFile rules(QStringLiteral(KSD_PACKAGING_DIR "/linux/70-ksd-devo.rules"));
        QVERIFY(rules.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList ruleLines;
        // Comments and blank lines are skipped, so the packaged file may be documented freely.
        for (const QString& line : QString::fromUtf8(rules.readAll()).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
                ruleLines << line.trimmed();
        // The whole list is compared, so a second rule in the package fails the test just as a
        // differing one does.
        QCOMPARE(ruleLines, QStringList{hid::udevRuleLine(0x04d8, 0x003f)});
    }

    // The real probe on a prepared tree: /proc with processes and their open
    // files, and udev's rule folders.
    void probeFindsTheProcessesHoldingTheNode()
    {
        QTemporaryDir root;
        const QDir tree(root.path());
        // Builds one process folder: comm with its name, and one link per open file, numbered from
        // 0. For 4711 that makes fd/0 point to /dev/null and fd/1 to /dev/hidraw3.
        const auto process = [&](const QString& pid, const QString& name, const QStringList& targets) {
            QVERIFY(tree.mkpath(QStringLiteral("proc/%1/fd").arg(pid)));
            QFile comm(tree.filePath(QStringLiteral("proc/%1/comm").arg(pid)));
            QVERIFY(comm.open(QIODevice::WriteOnly));
            // The line break imitates the kernel's comm file; the probe has to drop it for the
            // name to compare equal below.
            comm.write(name.toUtf8() + '\n');
            for (int fd = 0; fd < targets.size(); ++fd)
                QVERIFY(QFile::link(targets[fd],
                                    tree.filePath(QStringLiteral("proc/%1/fd/%2").arg(pid).arg(fd))));
        };
        process(QStringLiteral("4711"), QStringLiteral("ksd-devo"),
                {QStringLiteral("/dev/null"), QStringLiteral("/dev/hidraw3")});
        // hidraw30 begins with the wanted name, so a comparison by prefix would wrongly count this
        // process.
        process(QStringLiteral("4712"), QStringLiteral("bash"), {QStringLiteral("/dev/hidraw30")});
        // The test's own process id: the probe must leave out the program it runs in, although
        // that holds the node too.
        process(QString::number(QCoreApplication::applicationPid()), QStringLiteral("self"),
                {QStringLiteral("/dev/hidraw3")});
        // /proc also contains folders that are not processes, and the probe has to pass over them.
        QVERIFY(tree.mkpath(QStringLiteral("proc/sys")));

        hid::HostSystemProbe probe(root.path());
        const hid::NodeHolders holders = probe.processesHolding(QStringLiteral("/dev/hidraw3"));
        // Three processes were prepared and one may remain, after the similar name and the own
        // process are dropped.
        QCOMPARE(holders.processes.size(), std::size_t(1));
        QCOMPARE(holders.processes.front().pid, qint64(4711));
        QCOMPARE(holders.processes.front().name, QStringLiteral("ksd-devo"));
    }

    void probeFindsTheRulesInEffect()
    {
        QTemporaryDir root;
        const QDir tree(root.path());
        // Paths are relative to the temporary root; missing folders are created on the way.
        const auto rule = [&](const QString& path, const QByteArray& text) {
            QVERIFY(tree.mkpath(QFileInfo(tree.filePath(path)).path()));
            QFile file(tree.filePath(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        const QByteArray ours = hid::udevRuleLine(0x04d8, 0x003f).toUtf8() + '\n';
        rule(QStringLiteral("usr/lib/udev/rules.d/70-ksd-devo.rules"), ours);
        // Spelled differently, continued over two lines: still ours.
        rule(QStringLiteral("usr/local/lib/udev/rules.d/60-own.rules"),
             "SUBSYSTEM==\"hidraw\", ATTRS{idVendor} == \"04D8\", \\\n  ATTRS{idProduct}==\"003F\", "
             "MODE=\"0666\"\n");
        // Every device of the vendor.
        rule(QStringLiteral("etc/udev/rules.d/50-vendor.rules"),
             "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"04d8\", MODE=\"0666\"\n");
        // Contains the exact rule, but behind a comment sign, so it must not count.
        rule(QStringLiteral("etc/udev/rules.d/40-comment.rules"), "# " + ours);
        // Same vendor but product 0040, so this rule does not cover 003f.
        rule(QStringLiteral("etc/udev/rules.d/45-other.rules"),
             "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"04d8\", ATTRS{idProduct}==\"0040\", MODE=\"0666\"\n");
        // A file of the same name in /etc hides the packaged one.
        rule(QStringLiteral("etc/udev/rules.d/70-ksd-devo.rules"), "");

        hid::HostSystemProbe probe(root.path());
        // Paths come back without the temporary root and ordered by file name across the folders,
        // 50 before 60. The packaged rule is absent because the empty file in /etc takes its
        // place.
        QCOMPARE(
            probe.udevRulesFor(0x04d8, 0x003f),
            (QStringList{"/etc/udev/rules.d/50-vendor.rules", "/usr/local/lib/udev/rules.d/60-own.rules"}));

        // With the empty file gone the packaged rule counts again. The same probe object is asked,
        // so it has to read the folders anew on each call.
        QVERIFY(QFile::remove(tree.filePath(QStringLiteral("etc/udev/rules.d/70-ksd-devo.rules"))));
        QVERIFY(probe.udevRulesFor(0x04d8, 0x003f)
                    .contains(QStringLiteral("/usr/lib/udev/rules.d/70-ksd-devo.rules")));
    }
};

KSD_REGISTER_TEST(TestConnectionCheck);
#include "tst_connectioncheck.moc"
