// TEasyHID and its reader thread against a scripted device: what the main
// thread sees, in which order, and that the device handle is never used after
// it was closed.
#include "FakeHidBackend.h"
#include "TestRegistry.h"
#include "ThreadWait.h"
#include "hid/HandOver.h"
#include "hid/TEasyHID.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>

namespace {

const QString kRunning = QStringLiteral("easy HID USB Running... away");
const QString kStarting = QStringLiteral("ReadThread wird nun gestartet");
const QString kDeviceOpen = QStringLiteral("device is open, now going to read data from it");

QByteArray report(unsigned char first)
{
    QByteArray bytes(64, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(first + i * 3);
    return bytes;
}

struct ConnectionEvent {
    bool connected;
    bool handleOpen;  // the device's handle at the moment of the event
    bool isConnected; // the component's view during the handler
};

// The component on a fake device, with everything it tells the main thread recorded.
// Shorter than the program's delays, so the tests do not idle; the order of
// events is the same.
constexpr TUsbHidBackgroundThread::Timing kRigTiming{50, 20, 20};

struct Rig {
    FakeHidBackend fake;
    std::unique_ptr<TEasyHID> hid = std::make_unique<TEasyHID>(fake);
    QStringList statuses;
    QList<bool> statusHandleOpen;
    QList<ConnectionEvent> events;
    QList<QByteArray> reports;
    QStringList texts;
    int wrongThread = 0;

    Rig()
    {
        hid->setReaderTiming(kRigTiming);
        fake.setStrings(QStringLiteral("Ä-Werk"), QStringLiteral("Leitfähigkeit 2x"));
        QObject::connect(hid.get(), &TEasyHID::OnShowStatus, [this](const QString& status) {
            checkThread();
            statuses << status;
            statusHandleOpen << fake.deviceOpen();
        });
        // hid is already empty while the component is being destroyed; the sender is not.
        QObject::connect(
            hid.get(), &TEasyHID::OnConnectionEvent, [this, component = hid.get()](bool connected) {
                checkThread();
                events << ConnectionEvent{connected, fake.deviceOpen(), component->IsConnected()};
            });
        QObject::connect(hid.get(), &TEasyHID::OnRecvData, [this](const unsigned char* data, qint64 length) {
            checkThread();
            reports << QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
        });
        textConnection = QObject::connect(hid.get(), &TEasyHID::OnRecvText, [this](const QString& text) {
            checkThread();
            texts << text;
        });
    }

    QMetaObject::Connection textConnection;

    // The component says goodbye (one more disconnection) while it is destroyed,
    // so it must go while the records are still there.
    ~Rig() { hid.reset(); }

    void checkThread()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++wrongThread;
    }

    QList<bool> states() const
    {
        QList<bool> result;
        for (const ConnectionEvent& event : events)
            result << event.connected;
        return result;
    }

    bool connectedNow() const { return !events.isEmpty() && events.last().connected; }
};

} // namespace

class TestEasyHid : public QObject {
    Q_OBJECT

private slots:
    void withoutDeviceOneDisconnectionThenSilence()
    {
        Rig rig;
        rig.hid->Start();
        QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), 1, ThreadWaitMs);
        QCOMPARE(rig.events[0].connected, false);

        // The reader keeps looking; in the meantime nobody hears of it.
        QTRY_VERIFY_WITH_TIMEOUT(rig.fake.openCalls() >= 3, 30000);
        QCOMPARE(rig.events.size(), 1);
        QCOMPARE(rig.statuses, QStringList({kStarting, kRunning}));
        QVERIFY(!rig.hid->IsConnected());
        QCOMPARE(rig.fake.openedIds().mid(0, 2), QList<std::uint16_t>({0x04D8, 0x003F}));
        QCOMPARE(rig.wrongThread, 0);
    }

    // The reader's delays go by its clock: nothing is reported before the start
    // delay has passed, and a device that is there is opened only once the retry
    // delay has passed, to the millisecond.
    void delaysGoByTheReaderClock()
    {
        Rig rig;
        timing::ManualWaitClock clock;
        rig.hid->setReaderClock(clock);
        rig.fake.plugIn();
        rig.hid->Start();

        const auto step = [&](int milliseconds) {
            const int waits = clock.waitsBegun();
            clock.advance(std::chrono::milliseconds(milliseconds));
            rig.hid->readerTimeMoved();
            return waits;
        };
        // Until the reader waits again, or has gone on to what follows the wait.
        const auto settled = [&](int waitsBefore, qsizetype eventsBefore) {
            return clock.waitsBegun() > waitsBefore || rig.events.size() > eventsBefore;
        };

        QTRY_VERIFY_WITH_TIMEOUT(clock.waitsBegun() == 1, ThreadWaitMs);
        QVERIFY(rig.events.isEmpty());
        int waits = step(kRigTiming.startDelayMs - 1);
        QTRY_VERIFY_WITH_TIMEOUT(settled(waits, 0), ThreadWaitMs);
        QVERIFY2(rig.events.isEmpty(), "nothing before the start delay has passed");

        waits = step(1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), 1, ThreadWaitMs);
        QCOMPARE(rig.events[0].connected, false);
        QTRY_VERIFY_WITH_TIMEOUT(clock.waitsBegun() > waits, ThreadWaitMs);
        QCOMPARE(rig.fake.openCalls(), 0);

        waits = step(kRigTiming.retryDelayMs - 1);
        QTRY_VERIFY_WITH_TIMEOUT(settled(waits, 1), ThreadWaitMs);
        QCOMPARE(rig.fake.openCalls(), 0);
        QCOMPARE(rig.events.size(), 1);

        step(1);
        QTRY_VERIFY_WITH_TIMEOUT(rig.connectedNow(), ThreadWaitMs);
        QCOMPARE(rig.fake.openCalls(), 1);
        QCOMPARE(rig.wrongThread, 0);
    }

    void pluggingInConnects()
    {
        QString productInHandler;
        Rig rig;
        connect(rig.hid.get(), &TEasyHID::OnConnectionEvent, this, [&](bool connected) {
            if (connected)
                productInHandler = rig.hid->GetProductString();
        });
        rig.hid->USBSettings().VID = 0x1234;
        rig.hid->USBSettings().PID = 0xABCD;
        rig.hid->Start();
        QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), 1, ThreadWaitMs);
        rig.fake.plugIn();
        QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), 2, ThreadWaitMs);

        QCOMPARE(rig.states(), QList<bool>({false, true}));
        QVERIFY(rig.hid->IsConnected());
        QCOMPARE(rig.statuses,
                 QStringList({kStarting, kRunning, kDeviceOpen, QStringLiteral("Manufacturer: Ä-Werk"),
                              QStringLiteral("Product: Leitfähigkeit 2x")}));
        QCOMPARE(productInHandler, QStringLiteral("Leitfähigkeit 2x"));
        QCOMPARE(rig.fake.openedIds().mid(0, 2), QList<std::uint16_t>({0x1234, 0xABCD}));
        QCOMPARE(rig.wrongThread, 0);
    }

    void unpluggingReportsBeforeClosingAndSearchesAgain()
    {
        Rig rig;
        rig.fake.plugIn();
        rig.hid->Start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.connectedNow(), ThreadWaitMs);
        for (unsigned char first : {1, 2, 3})
            rig.fake.queueRead(report(first));
        QTRY_COMPARE_WITH_TIMEOUT(rig.reports.size(), 3, ThreadWaitMs);

        rig.fake.unplug();
        QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), 3, ThreadWaitMs);
        const QString lost = QStringLiteral("3, -1 : Device link broken / unpluged");
        QCOMPARE(rig.statuses.last(), lost);
        QVERIFY2(rig.statusHandleOpen.last(), "the loss is reported before the handle is closed");
        QCOMPARE(rig.events.last().connected, false);
        QVERIFY2(rig.events.last().handleOpen, "the disconnection is handed over before the close");
        QVERIFY(!rig.events.last().isConnected);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.fake.deviceOpen(), ThreadWaitMs);

        const int openCallsWhenLost = rig.fake.openCalls();
        QTRY_VERIFY_WITH_TIMEOUT(rig.fake.openCalls() > openCallsWhenLost, ThreadWaitMs);
        rig.fake.plugIn();
        QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), 4, ThreadWaitMs);
        QVERIFY(rig.hid->IsConnected());

        // The count of reports goes on from where it was.
        // The device stays plugged in, so the reader may find it again at once:
        // what counts is the disconnection in the sequence, not the state now.
        rig.fake.queueRead(report(4));
        rig.fake.queueReadFailure();
        QTRY_VERIFY_WITH_TIMEOUT(rig.events.size() >= 5, ThreadWaitMs);
        QCOMPARE(rig.reports.size(), 4);
        QVERIFY(rig.statuses.contains(QStringLiteral("4, -1 : Device link broken / unpluged")));
        QCOMPARE(rig.states().mid(0, 5), QList<bool>({false, true, false, true, false}));
        QCOMPARE(rig.fake.misuse(), QStringList());
    }

    void readResults_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("expectedStatuses");
        QTest::addColumn<QList<QByteArray>>("expectedReports");

        QByteArray withZeros(64, '\0');
        withZeros[0] = 'C';
        withZeros[63] = 'Z';
        QTest::newRow("full report with zero bytes")
            << QList<QByteArray>{withZeros} << QStringList() << QList<QByteArray>{withZeros};
        QTest::newRow("three bytes") << QList<QByteArray>{QByteArray::fromHex("010aff")}
                                     << QStringList{QStringLiteral("0, 3 : Read not ok 01 0A FF")}
                                     << QList<QByteArray>();
        QTest::newRow("one zero byte")
            << QList<QByteArray>{QByteArray(1, '\0')} << QStringList{QStringLiteral("0, 1 : Read not ok 00")}
            << QList<QByteArray>();
        const QByteArray almost = report(0x10).left(63);
        QTest::newRow("one byte short")
            << QList<QByteArray>{almost}
            << QStringList{QStringLiteral("0, 63 : Read not ok") +
                           QString::fromLatin1(almost.toHex(' ').toUpper().prepend(' '))}
            << QList<QByteArray>();
        QTest::newRow("short read after a full one")
            << QList<QByteArray>{report(1), QByteArray::fromHex("010aff")}
            << QStringList{QStringLiteral("1, 3 : Read not ok 01 0A FF")} << QList<QByteArray>{report(1)};
    }

    void readResults()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, expectedStatuses);
        QFETCH(QList<QByteArray>, expectedReports);

        Rig rig;
        rig.fake.plugIn();
        rig.hid->Start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.connectedNow(), ThreadWaitMs);
        const qsizetype statusesBefore = rig.statuses.size();
        for (const QByteArray& bytes : reads)
            rig.fake.queueRead(bytes);
        // Notifications come in order and a report's text is its last, so once the text
        // of this one is in, everything before it has been handed over.
        const QByteArray sentinel(64, '\xEE');
        rig.fake.queueRead(sentinel);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.texts.isEmpty() && rig.texts.last() == QString::fromLatin1(sentinel),
                                 ThreadWaitMs);
        QCOMPARE(rig.reports.takeLast(), sentinel);
        rig.texts.removeLast();

        QCOMPARE(rig.statuses.mid(statusesBefore), expectedStatuses);
        QCOMPARE(rig.reports, expectedReports);
        QCOMPARE(rig.texts.size(), expectedReports.size());
        for (qsizetype i = 0; i < expectedReports.size(); ++i) {
            QCOMPARE(rig.texts[i].size(), 64);
            QCOMPARE(rig.texts[i], QString::fromLatin1(expectedReports[i]));
        }
        QCOMPARE(rig.states(), QList<bool>({false, true}));
        QCOMPARE(rig.wrongThread, 0);
    }

    // Every hand-over is a round trip the reader waits for; the report's text is
    // one only while something listens to it.
    void textIsHandedOverOnlyToAListener_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("handOversPerReport");
        QTest::newRow("listened to") << true << 2;
        QTest::newRow("nobody listens") << false << 1;
    }

    void textIsHandedOverOnlyToAListener()
    {
        QFETCH(bool, listening);
        QFETCH(int, handOversPerReport);

        struct HandOverCounter : QObject {
            int calls = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                calls += event->type() == QEvent::MetaCall;
                return false;
            }
        } counter;
        Rig rig;
        if (!listening)
            QObject::disconnect(rig.textConnection);
        rig.fake.plugIn();
        rig.hid->Start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.connectedNow(), ThreadWaitMs);
        rig.hid->findChild<hid::HandOver*>()->installEventFilter(&counter);

        const QList<QByteArray> sent{report(1), report(2), report(3)};
        for (const QByteArray& bytes : sent)
            rig.fake.queueRead(bytes);
        // Lost device: a status text and the disconnection come after everything before them.
        rig.fake.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.connectedNow(), ThreadWaitMs);

        QCOMPARE(rig.reports, sent);
        QCOMPARE(rig.texts.size(), listening ? sent.size() : 0);
        QCOMPARE(counter.calls, int(sent.size()) * handOversPerReport + 2);
    }

    void startingTwiceReplacesTheReader()
    {
        Rig rig;
        rig.fake.plugIn();
        rig.hid->Start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.connectedNow(), ThreadWaitMs);
        rig.statuses.clear();
        rig.fake.clearReaderThreads();

        rig.hid->Start();
        // The old reader closed the device when it ended, so there is nothing left to kill,
        // and replacing it raises no disconnection of its own.
        QCOMPARE(rig.statuses,
                 QStringList({QStringLiteral("ReadThread läuft schon und wird erst beendet."), kStarting}));
        QCOMPARE(rig.states(), QList<bool>({false, true}));
        QVERIFY(!rig.fake.deviceOpen());

        QTRY_COMPARE_WITH_TIMEOUT(rig.states(), QList<bool>({false, true, false, true}), ThreadWaitMs);
        QCOMPARE(rig.fake.readerThreads().size(), std::size_t(1));
        QCOMPARE(rig.fake.misuse(), QStringList());
    }

    void stopping_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("searching") << QStringLiteral("searching");
        QTest::newRow("connected") << QStringLiteral("connected");
        // The reader has opened the device and waits for the main thread to take its
        // first notification when the stop is asked for.
        QTest::newRow("hand-over in flight") << QStringLiteral("hand-over in flight");
    }

    void stopping()
    {
        QFETCH(QString, phase);
        Rig rig;
        if (phase == QLatin1String("searching")) {
            rig.hid->Start();
            QTRY_VERIFY_WITH_TIMEOUT(rig.fake.openCalls() >= 1, ThreadWaitMs);
        } else if (phase == QLatin1String("connected")) {
            rig.fake.plugIn();
            rig.hid->Start();
            QTRY_VERIFY_WITH_TIMEOUT(rig.connectedNow(), ThreadWaitMs);
        } else {
            rig.hid->Start();
            QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), 1, ThreadWaitMs);
            // Not a QTRY from here on: the main thread must not serve the reader
            // before the stop, so the reader waits with its first notification.
            rig.fake.plugIn();
            QVERIFY(rig.fake.waitForDeviceOpen(30000));
        }

        // How long a stop takes is measured by bench_handover; here it must end.
        rig.hid->SetReading(false);

        QVERIFY(!rig.fake.deviceOpen());
        QVERIFY(!rig.hid->IsConnected());
        QCOMPARE(rig.events.last().connected, false);
        if (phase == QLatin1String("hand-over in flight")) {
            QVERIFY(rig.statuses.contains(kDeviceOpen));
            QCOMPARE(rig.states(), QList<bool>({false, true, false}));
        }
        const qsizetype eventsAfterStop = rig.events.size();
        QCoreApplication::processEvents();
        QCOMPARE(rig.events.size(), eventsAfterStop);
        QCOMPARE(rig.fake.misuse(), QStringList());
        QCOMPARE(rig.wrongThread, 0);
    }

    void stoppingFromInsideAHandler()
    {
        Rig rig;
        connect(rig.hid.get(), &TEasyHID::OnConnectionEvent, this, [&](bool connected) {
            if (connected)
                rig.hid->SetReading(false);
        });
        rig.fake.plugIn();
        rig.hid->Start();
        QTRY_COMPARE_WITH_TIMEOUT(rig.states(), QList<bool>({false, true, false}), ThreadWaitMs);
        QVERIFY(!rig.fake.deviceOpen());
        QVERIFY(!rig.hid->IsConnected());
        QCOMPARE(rig.fake.misuse(), QStringList());
    }

    void destroyingWhileConnected()
    {
        Rig rig;
        rig.fake.plugIn();
        rig.hid->Start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.connectedNow(), ThreadWaitMs);

        rig.hid.reset();
        QCOMPARE(rig.states(), QList<bool>({false, true, false}));
        QVERIFY(!rig.fake.deviceOpen());
        QCOMPARE(rig.fake.closeCalls(), 1);
        QCOMPARE(rig.fake.misuse(), QStringList());
    }

    void permissionProblemIsToldOnce()
    {
        Rig rig;
        const QString reason = QStringLiteral("/dev/hidraw3: keine Berechtigung");
        rig.fake.plugIn();
        rig.fake.denyOpen(reason);
        rig.hid->Start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.fake.openCalls() >= 3, 30000);
        QCOMPARE(rig.statuses.filter(reason).size(), 1);
        // The line points to the menu item that explains what to do.
        QVERIFY(
            rig.statuses.filter(reason).first().endsWith(QStringLiteral(" – Hilfe → Verbindung prüfen…")));
        QCOMPARE(rig.states(), QList<bool>({false}));

        rig.fake.denyOpen(QString());
        QTRY_VERIFY_WITH_TIMEOUT(rig.connectedNow(), ThreadWaitMs);
    }

    void writeReport_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<qint64>("expectedResult");
        QTest::newRow("no device") << false << qint64(-1);
        QTest::newRow("connected") << true << qint64(65);
    }

    void writeReport()
    {
        QFETCH(bool, connected);
        QFETCH(qint64, expectedResult);
        Rig rig;
        if (connected) {
            rig.fake.plugIn();
            rig.hid->Start();
            QTRY_VERIFY_WITH_TIMEOUT(rig.connectedNow(), ThreadWaitMs);
        }
        QByteArray buffer(1 + TEasyHID::OutputReportByteLength, '\0');
        for (int i = 1; i <= TEasyHID::OutputReportByteLength; ++i)
            buffer[i] = static_cast<char>(0x40 + i);

        QCOMPARE(rig.hid->WriteReport(buffer), expectedResult);
        // Anything but a whole report is refused before it reaches the library.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a report")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a report")));
        QCOMPARE(rig.hid->WriteReport(buffer.left(TEasyHID::OutputReportByteLength)), qint64(-1));
        QCOMPARE(rig.hid->WriteReport(buffer + '\0'), qint64(-1));
        const QList<QByteArray> expectedWrites = connected ? QList<QByteArray>{buffer} : QList<QByteArray>();
        QCOMPARE(rig.fake.writes(), expectedWrites);
    }

    // The main thread keeps writing while the device comes and goes; no write may
    // reach a handle the reader has closed.
    void writesNeverMeetAClosedHandle()
    {
        Rig rig;
        rig.fake.plugIn();
        rig.hid->Start();
        QTRY_VERIFY_WITH_TIMEOUT(rig.connectedNow(), ThreadWaitMs);

        std::atomic<bool> done = false;
        std::thread plugger([&] {
            for (int cycle = 0; cycle < 4; ++cycle) {
                rig.fake.unplug();
                while (rig.fake.deviceOpen())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                rig.fake.plugIn();
                while (!rig.fake.deviceOpen())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            done = true;
        });
        const QByteArray buffer(1 + TEasyHID::OutputReportByteLength, '\0');
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 20000) {
            rig.hid->WriteReport(buffer);
            QCoreApplication::processEvents();
        }
        plugger.join();
        QVERIFY(done);
        QVERIFY(!rig.fake.writes().isEmpty());
        QCOMPARE(rig.fake.misuse(), QStringList());
    }
};

KSD_REGISTER_TEST(TestEasyHid);
#include "tst_easyhid.moc"
