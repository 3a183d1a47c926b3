// The real reader thread against the virtual transmitter, which is unplugged
// and plugged in again over and over while reports are written and read. The
// connection notifications must alternate, no report may be handed over twice
// or out of order, none may get lost while the transmitter stays plugged in,
// the reader must end cleanly, and memory must not grow with the cycles.
//
// KSD_SOAK_CYCLES sets the number of cycles: 100 unless set (so every test run,
// the sanitizer run included, does 100); the full soak does 1,000.
#include "TestRegistry.h"
#include "hid/TEasyHID.h"
#include "protocol/Requests.h"
#include "protocol/UsbReport.h"
#include "sim/SimHidBackend.h"

#include "../fuzz/PeakMemory.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KSD_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KSD_UNDER_SANITIZER 1
#endif
#endif

namespace {

// AddressSanitizer keeps freed memory aside for a while, and ThreadSanitizer
// keeps a history of every thread's accesses, so memory grows under either of
// them whatever the code does; AddressSanitizer looks for leaks itself.
#ifdef KSD_UNDER_SANITIZER
constexpr bool kMemoryComparable = false;
#else
constexpr bool kMemoryComparable = true;
#endif

// Reports the transmitter sends on its own, numbered, so that each one can be
// told from every other: "SOAK" and a 32-bit sequence number.
constexpr char kTag[] = "SOAK";

protocol::TUsbReport tagged(quint32 sequence)
{
    protocol::TUsbReport report;
    std::memcpy(report.data(), kTag, 4);
    std::memcpy(report.data() + 4, &sequence, sizeof sequence);
    return report;
}

// What the main thread was handed over, checked as it arrives.
struct Received {
    QString events; // "C" connected, "D" disconnected, "R" reader (re)started, "S" stopped
    qint64 lastTag = -1;
    qint64 tagged = 0;
    qint64 replies = 0; // answers to the requests written
    QStringList faults;

    void connection(bool connected) { events += connected ? QLatin1Char('C') : QLatin1Char('D'); }
    void data(const unsigned char* bytes, qint64 length)
    {
        if (length != protocol::ReportSize) {
            faults << QStringLiteral("a report of %1 bytes").arg(length);
            return;
        }
        if (std::memcmp(bytes, kTag, 4) != 0) {
            ++replies;
            return;
        }
        quint32 sequence = 0;
        std::memcpy(&sequence, bytes + 4, sizeof sequence);
        if (qint64(sequence) <= lastTag)
            faults << QStringLiteral("report %1 after report %2").arg(sequence).arg(lastTag);
        lastTag = sequence;
        ++tagged;
    }
};

// Connected and disconnected alternate; only a reader that (re)starts or stops
// may say "disconnected" again, since it starts from "not connected".
QString alternationFault(const QString& events)
{
    bool connected = false;
    bool mayRepeat = true;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const QChar e = events[i];
        if (e == QLatin1Char('R') || e == QLatin1Char('S')) {
            mayRepeat = true;
        } else if (e == QLatin1Char('C')) {
            if (connected)
                return QStringLiteral("connected twice at %1").arg(i);
            connected = true;
            mayRepeat = false;
        } else {
            if (!connected && !mayRepeat)
                return QStringLiteral("disconnected twice at %1").arg(i);
            connected = false;
            mayRepeat = false;
        }
    }
    return {};
}

// Serves the reader's hand-overs as they come until `done` holds: unlike
// QTRY_VERIFY, which looks only every 50 ms, this keeps a cycle as fast as the
// reader is.
template <typename Predicate> bool waitUntil(Predicate done)
{
    QDeadlineTimer deadline(30000);
    QTimer wake; // wakes the wait now and then when nothing else does
    wake.start(20);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int cycleCount()
{
    return qEnvironmentVariableIsSet("KSD_SOAK_CYCLES") ? qEnvironmentVariableIntValue("KSD_SOAK_CYCLES")
                                                        : 100;
}

} // namespace

class TestUnplugSoak : public QObject {
    Q_OBJECT
private slots:
    void eventsAlternate_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<bool>("sound");
        QTest::newRow("plugged in and out") << "RDCDCD" << true;
        QTest::newRow("restart while away") << "RDCDRDCD" << true;
        QTest::newRow("stop") << "RDCS" << true;
        QTest::newRow("connected twice") << "RDCC" << false;
        QTest::newRow("disconnected twice") << "RDCDD" << false;
    }
    // The rule the soak applies, on its own.
    void eventsAlternate()
    {
        QFETCH(QString, events);
        QFETCH(bool, sound);
        QCOMPARE(alternationFault(events).isEmpty(), sound);
    }

    void unplugAndPlugInAgain()
    {
        const int cycles = cycleCount();
        constexpr int awaited = 5;  // reports sent and waited for in each cycle
        constexpr int trailing = 3; // sent right before the unplug, lost or not
        sim::SimHidBackend backend;
        Received received;
        quint32 nextTag = 0;
        qint64 written = 0;
        qint64 residentAfterWarmUp = 0;
        {
            TEasyHID hid(backend);
            hid.setReaderTiming({1, 2, 20});
            connect(&hid, &TEasyHID::OnConnectionEvent, this, [&](bool c) { received.connection(c); });
            connect(&hid, &TEasyHID::OnRecvData, this,
                    [&](const unsigned char* data, qint64 length) { received.data(data, length); });
            received.events += QLatin1Char('R');
            hid.Start();

            for (int cycle = 0; cycle < cycles; ++cycle) {
                const auto where = [&] {
                    return QStringLiteral("cycle %1 %2")
                        .arg(cycle)
                        .arg(received.faults.join(QLatin1String("; ")));
                };
                QVERIFY2(waitUntil([&] { return hid.IsConnected(); }), qPrintable(where()));

                // While it stays plugged in, everything sent arrives, once and in
                // order, and every request is answered.
                const qint64 repliesBefore = received.replies;
                qint64 requests = 0;
                for (int i = 0; i < awaited; ++i) {
                    backend.injectReport(tagged(nextTag++));
                    if (hid.WriteReport(protocol::measurementRequest()) > 0)
                        ++requests;
                }
                QCOMPARE(requests, awaited);
                written += requests;
                QVERIFY2(waitUntil([&] {
                             return received.lastTag == qint64(nextTag) - 1 &&
                                    received.replies >= repliesBefore + requests;
                         }),
                         qPrintable(where()));

                // Unplugged while reports are on their way and more are written.
                for (int i = 0; i < trailing; ++i) {
                    backend.injectReport(tagged(nextTag++));
                    if (hid.WriteReport(protocol::measurementRequest()) > 0)
                        ++written;
                }
                backend.setPlugged(false);
                if (hid.WriteReport(protocol::measurementRequest()) > 0)
                    ++written;
                QVERIFY2(waitUntil([&] { return !hid.IsConnected(); }), qPrintable(where()));
                // Now and then the reader is restarted while the transmitter is away.
                if (cycle % 10 == 9) {
                    received.events += QLatin1Char('R');
                    hid.SetReading(true);
                }
                backend.setPlugged(true);
                if (cycle == cycles / 10)
                    residentAfterWarmUp = peakmemory::resident();
            }
            QVERIFY(waitUntil([&] { return hid.IsConnected(); }));
            received.events += QLatin1Char('S');
        } // the reader stops here, and says "disconnected" once more

        QVERIFY2(received.faults.isEmpty(), qPrintable(received.faults.join(QLatin1Char('\n'))));
        QVERIFY2(alternationFault(received.events).isEmpty(),
                 qPrintable(alternationFault(received.events) + QLatin1Char('\n') + received.events));
        QCOMPARE(received.events.count(QLatin1Char('C')), cycles + 1);
        QVERIFY(received.events.endsWith(QLatin1String("SD")));
        // Each request is answered at most once; the ones before an unplug may be lost.
        QVERIFY2(received.replies <= written,
                 qPrintable(QStringLiteral("%1 replies to %2 requests").arg(received.replies).arg(written)));
        QVERIFY(received.tagged >= qint64(cycles) * awaited);
        qInfo("%d cycles: %lld of %u reports and %lld replies to %lld requests handed over", cycles,
              received.tagged, nextTag, received.replies, written);

        if (kMemoryComparable && peakmemory::available() && cycles >= 100) {
            const qint64 growth = peakmemory::resident() - residentAfterWarmUp;
            qInfo("memory grew by %lld KiB after the warm-up", growth / 1024);
            QVERIFY2(growth < 4 * 1024 * 1024, qPrintable(QString::number(growth)));
        }
    }
};

KSD_REGISTER_TEST(TestUnplugSoak);
#include "tst_soak.moc"
