// Which of several transmitters the HID component connects to: the only one,
// the chosen one, or none until one is chosen; and what happens when devices
// come and go between the listing and the open.
#include "FakeHidBackend.h"
#include "TestRegistry.h"
#include "hid/TEasyHID.h"

#include <QTest>
#include <memory>

namespace {

constexpr TUsbHidBackgroundThread::Timing kQuick{5, 5, 10};

struct ChoiceRig {
    FakeHidBackend fake;
    std::unique_ptr<TEasyHID> hid = std::make_unique<TEasyHID>(fake);
    QList<QStringList> offers; // the paths of each choice handed over
    QStringList connectedPaths;
    int reports = 0;

    ChoiceRig()
    {
        QObject::connect(hid.get(), &TEasyHID::OnRecvData,
                         [this](const unsigned char*, qint64) { ++reports; });
        hid->setReaderTiming(kQuick);
        QObject::connect(hid.get(), &TEasyHID::OnDeviceChoiceNeeded,
                         [this](const std::vector<hid::HidDeviceInfo>& devices) {
                             QStringList paths;
                             for (const hid::HidDeviceInfo& device : devices)
                                 paths << device.path;
                             offers << paths;
                         });
        QObject::connect(hid.get(), &TEasyHID::OnConnectionEvent, [this](bool connected) {
            if (connected)
                connectedPaths << hid->connectedDevice().path;
        });
    }
    ~ChoiceRig() { hid.reset(); }

    void plugIn(const QStringList& paths)
    {
        for (const QString& path : paths)
            fake.plugInListed(path, QStringLiteral("SN-") + path.right(1));
    }

    // Lets the reader go a few more rounds: look at the devices while it has
    // none open, read reports while it has one.
    bool severalPassesLater()
    {
        if (hid->IsConnected()) {
            const int seen = reports;
            for (int i = 0; i < 3; ++i)
                fake.queueRead(QByteArray(64, 'C'));
            return QTest::qWaitFor([&] { return reports >= seen + 3; }, 30000);
        }
        const int seen = fake.enumerateCalls();
        return QTest::qWaitFor([&] { return fake.enumerateCalls() >= seen + 5; }, 30000);
    }
};

} // namespace

class TestDeviceChoice : public QObject {
    Q_OBJECT

private slots:
    void connectsToTheOnlyOrTheChosenOne_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("vanishing"); // gone between the listing and the open
        QTest::addColumn<QString>("connected"); // empty: none
        QTest::addColumn<QStringList>("offered");
        const QString a = QStringLiteral("/dev/hidraw1");
        const QString b = QStringLiteral("/dev/hidraw2");
        const QString c = QStringLiteral("/dev/hidraw3");
        QTest::newRow("none") << QStringList() << QString() << QString() << QString() << QStringList();
        QTest::newRow("one") << QStringList{a} << QString() << QString() << a << QStringList();
        QTest::newRow("two, none chosen")
            << QStringList{a, b} << QString() << QString() << QString() << QStringList{a, b};
        QTest::newRow("three, the second chosen")
            << QStringList{a, b, c} << b << QString() << b << QStringList();
        QTest::newRow("the only one vanishes")
            << QStringList{a} << QString() << a << QString() << QStringList();
        QTest::newRow("the chosen one vanishes, the other is taken")
            << QStringList{a, b} << a << a << b << QStringList();
        QTest::newRow("the chosen one vanishes, two are left")
            << QStringList{a, b, c} << a << a << QString() << QStringList{b, c};
    }
    void connectsToTheOnlyOrTheChosenOne()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, chosen);
        QFETCH(QString, vanishing);
        QFETCH(QString, connected);
        QFETCH(QStringList, offered);
        ChoiceRig rig;
        rig.plugIn(listed);
        if (!vanishing.isEmpty())
            rig.fake.vanishBeforeOpen(vanishing);
        if (chosen.isEmpty())
            rig.hid->Start();
        else
            rig.hid->selectDevice(chosen);

        if (!connected.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.hid->IsConnected(), 30000);
            QCOMPARE(rig.hid->connectedDevice().path, connected);
            QCOMPARE(rig.hid->connectedDevice().serialNumber, QStringLiteral("SN-") + connected.right(1));
        }
        QVERIFY(rig.severalPassesLater());
        QCOMPARE(rig.hid->IsConnected(), !connected.isEmpty());
        QCOMPARE(rig.connectedPaths, connected.isEmpty() ? QStringList() : QStringList{connected});
        // A choice is handed over once, not on every look at the devices.
        QCOMPARE(rig.offers, offered.isEmpty() ? QList<QStringList>() : QList<QStringList>{offered});
        if (chosen == vanishing)
            QCOMPARE(rig.hid->selectedDevicePath(), QString());
        QCOMPARE(rig.fake.misuse(), QStringList());
    }

    // A transmitter plugged in later never takes over; losing the chosen one
    // brings the choice back, and a single one left is taken by itself.
    void theChosenOneStaysUntilItIsUnplugged()
    {
        const QString a = QStringLiteral("/dev/hidraw1");
        const QString b = QStringLiteral("/dev/hidraw2");
        const QString c = QStringLiteral("/dev/hidraw3");
        ChoiceRig rig;
        rig.plugIn({a, b});
        rig.hid->Start();
        QTRY_COMPARE_WITH_TIMEOUT(rig.offers.size(), 1, 30000);
        QVERIFY(!rig.hid->IsConnected());

        rig.hid->selectDevice(b);
        QTRY_VERIFY_WITH_TIMEOUT(rig.hid->IsConnected(), 30000);
        QCOMPARE(rig.hid->connectedDevice().path, b);
        // Choosing the one connected changes nothing.
        rig.hid->selectDevice(b);
        QVERIFY(rig.hid->IsConnected());

        rig.plugIn({c});
        // The reader goes on reading from the chosen one.
        QVERIFY(rig.severalPassesLater());
        QCOMPARE(rig.connectedPaths, QStringList{b});
        QCOMPARE(rig.offers.size(), 1);

        rig.fake.unplugListed(b);
        QTRY_COMPARE_WITH_TIMEOUT(rig.offers.size(), 2, 30000);
        QCOMPARE(rig.offers.last(), QStringList({a, c}));
        QVERIFY(!rig.hid->IsConnected());
        QCOMPARE(rig.hid->selectedDevicePath(), QString());

        rig.fake.unplugListed(c);
        QTRY_VERIFY_WITH_TIMEOUT(rig.hid->IsConnected(), 30000);
        QCOMPARE(rig.connectedPaths, QStringList({b, a}));
        QCOMPARE(rig.fake.openedPaths(), QStringList({b, a}));
        QCOMPARE(rig.fake.misuse(), QStringList());
    }
};

KSD_REGISTER_TEST(TestDeviceChoice);
#include "tst_devicechoice.moc"
