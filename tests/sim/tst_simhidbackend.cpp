// The HID seam over the virtual transmitter, used from two threads as the
// reader thread and the main window use it.
#include "TestRegistry.h"
#include "ThreadWait.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"
#include "sim/SimHidBackend.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

using namespace protocol;
using sim::Fault;
using sim::SimHidBackend;

namespace {

// Both identifiers come from default-constructed settings, so the tests follow a change of the
// defaults.
constexpr std::uint16_t kVid = TUSBSettings{}.VID;
constexpr std::uint16_t kPid = TUSBSettings{}.PID;

// Returns what the backend's write() returns: the number of bytes given, or -1 when the device has
// failed.
int writeRequest(SimHidBackend& backend, hid::HidDevice* device, const QByteArray& buffer)
{
    return backend.write(device, reinterpret_cast<const unsigned char*>(buffer.constData()),
                         static_cast<std::size_t>(buffer.size()));
}

// Reads as the reader thread does, 100 ms at a time, until told to stop or the
// device fails; keeps what arrives.
class Reader {
public:
    // The thread starts in the initialiser list and uses the other members at once. m_thread is
    // declared last so that they are built before it runs; moving it up would let the loop touch
    // members that do not exist yet.
    Reader(SimHidBackend& backend, hid::HidDevice* device)
        : m_thread([this, &backend, device] {
              while (!m_stop) {
                  unsigned char buffer[64];
                  // The read runs without the lock, so reports() and failed() do not have to wait
                  // up to 100 ms for it. A result of 0 is a timeout and the loop goes round again.
                  const int n = backend.readTimeout(device, buffer, sizeof buffer, 100);
                  std::lock_guard lock(m_mutex);
                  if (n < 0) {
                      m_failed = true;
                      return;
                  }
                  if (n > 0)
                      m_reports.push_back(TUsbReport::fromData(buffer, std::size_t(n)));
              }
          })
    {
    }
    // The loop looks at the flag between reads, so the join takes about one read timeout at most.
    // A thread that is still joinable when destroyed would end the program.
    ~Reader()
    {
        m_stop = true;
        m_thread.join();
    }
    std::vector<TUsbReport> reports() const
    {
        // The caller gets a copy made under the lock and can index it while the thread goes on
        // adding reports.
        std::lock_guard lock(m_mutex);
        return m_reports;
    }
    int count() const { return int(reports().size()); }
    bool failed() const
    {
        std::lock_guard lock(m_mutex);
        return m_failed;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<TUsbReport> m_reports;
    bool m_failed = false;
    // Atomic because the loop tests it without taking the lock; m_failed and m_reports are guarded
    // by the mutex instead.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A configuration read that the transmitter answers 300 ms late, on a clock
// the test moves by hand.
struct DelayedReply {
    // Declared before the backend, which works on this clock, so that it is also destroyed after
    // it.
    timing::ManualWaitClock clock;
    SimHidBackend backend;
    hid::HidDevice* device = nullptr;

    DelayedReply()
    {
        // The order matters: the clock and the fault are in place before the request is written,
        // so its reply falls due 300 ms later on the manual clock.
        backend.setClock(clock);
        device = backend.open(kVid, kPid);
        backend.setFault(Fault::Delayed, 300);
        writeRequest(backend, device, configReadRequest());
    }
    void advance(int milliseconds)
    {
        clock.advance(std::chrono::milliseconds(milliseconds));
        // Told after the clock has moved, so that a waiting read which wakes finds the new time.
        backend.timeMoved();
    }
};

} // namespace

class TestSimHidBackend : public QObject {
    Q_OBJECT

private slots:
    void opensOnlyTheTransmitter()
    {
        SimHidBackend backend;
        // One identifier is wrong at a time, which shows that both have to match.
        QVERIFY(!backend.open(kVid, kPid + 1));
        QVERIFY(!backend.open(kVid + 1, kPid));
        hid::HidDevice* device = backend.open(kVid, kPid);
        QVERIFY(device);

        wchar_t text[255];
        backend.manufacturerString(device, text, 255);
        QCOMPARE(QString::fromWCharArray(text), QString("VEK"));
        backend.productString(device, text, 255);
        QCOMPARE(QString::fromWCharArray(text), QString("KSD-2x-Devo (virtuell)"));
        // The length counts the terminator: room for 4 characters leaves "KSD" and the closing
        // zero.
        backend.productString(device, text, 4);
        QCOMPARE(QString::fromWCharArray(text), QString("KSD"));
        backend.close(device);

        backend.setPlugged(false);
        QVERIFY(!backend.open(kVid, kPid));
    }

    void repliesReachTheReadingThread()
    {
        SimHidBackend backend;
        hid::HidDevice* device = backend.open(kVid, kPid);
        Reader reader(backend, device);
        QCOMPARE(writeRequest(backend, device, configReadRequest()), SendBufferSize);
        QCOMPARE(writeRequest(backend, device, measurementRequest()), SendBufferSize);
        QTRY_COMPARE_WITH_TIMEOUT(reader.count(), 2, ThreadWaitMs);
        // The replies arrive in the order of the requests, the configuration first and the
        // measurement second.
        const auto reports = reader.reports();
        QVERIFY(checkConfigReply(reports[0]).ok);
        QVERIFY(checkMeasurementHeader(reports[1]).ok);
        backend.close(device);
    }

    // A write of the report number and 63 report bytes, as the HID component
    // sends it, reaches the transmitter padded with a zero.
    void shortWriteIsPadded()
    {
        SimHidBackend backend;
        hid::HidDevice* device = backend.open(kVid, kPid);
        // Cutting the request to 64 bytes leaves off its last one. The return value is the length
        // handed in, not the padded one.
        QCOMPARE(writeRequest(backend, device, configReadRequest().left(64)), 64);
        unsigned char buffer[64];
        QCOMPARE(backend.readTimeout(device, buffer, sizeof buffer, 1000), 64);
        // Byte 3 of a reply tells what it answers: 'S' for the configuration read here, 'M' for a
        // measurement in the tests below.
        QCOMPARE(buffer[3], 'S');
    }

    void readWaitsForItsTimeout()
    {
        SimHidBackend backend;
        hid::HidDevice* device = backend.open(kVid, kPid);
        unsigned char buffer[64];
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(backend.readTimeout(device, buffer, sizeof buffer, 80), 0);
        // The 5 ms below the timeout allow for the coarseness of the timers. The second read, with
        // a timeout of 0, just polls and also reports 0 for nothing there.
        QVERIFY(clock.elapsed() >= 75);
        QCOMPARE(backend.readTimeout(device, buffer, sizeof buffer, 0), 0);
    }

    // On a clock moved by hand: the reply is there neither a moment early nor
    // late, however slow the machine is.
    void delayedReplyArrivesLate()
    {
        DelayedReply rig;
        unsigned char buffer[64];
        // Reading with a timeout of 0 leaves the manual clock to decide: nothing at 0 ms, nothing
        // at 299 ms, the full 64 bytes at 300 ms.
        QCOMPARE(rig.backend.readTimeout(rig.device, buffer, sizeof buffer, 0), 0);
        rig.advance(299);
        QCOMPARE(rig.backend.readTimeout(rig.device, buffer, sizeof buffer, 0), 0);
        rig.advance(1);
        QCOMPARE(rig.backend.readTimeout(rig.device, buffer, sizeof buffer, 0), 64);
        QCOMPARE(buffer[3], 'S');
    }

    // A read that waits wakes when the clock reaches the reply, not before.
    void waitingReadWakesWhenTheClockMoves()
    {
        DelayedReply rig;
        // The start value -2 differs from the failure, timeout and length results used here (-1, 0
        // and 64), so it means that the read has not returned.
        std::atomic<int> got{-2};
        std::thread reader([&] {
            unsigned char buffer[64];
            got = rig.backend.readTimeout(rig.device, buffer, sizeof buffer, 1000);
        });
        rig.advance(200);
        QCOMPARE(got.load(), -2);
        // This makes 300 ms in all and the reply is due. It does not matter if the thread starts
        // reading late, because the reply is then already there.
        rig.advance(100);
        reader.join();
        QCOMPARE(got.load(), 64);
    }

    void unplugFailsTheOpenDevice()
    {
        SimHidBackend backend;
        hid::HidDevice* device = backend.open(kVid, kPid);
        {
            // The inner block ends the reader and joins its thread before the test reads from the
            // same handle itself.
            Reader reader(backend, device);
            writeRequest(backend, device, measurementRequest());
            QTRY_COMPARE_WITH_TIMEOUT(reader.count(), 1, ThreadWaitMs);
            backend.setPlugged(false);
            QTRY_VERIFY_WITH_TIMEOUT(reader.failed(), ThreadWaitMs);
        }
        QCOMPARE(writeRequest(backend, device, measurementRequest()), -1);

        // Plugged back in, the old handle stays dead; a fresh open works.
        backend.setPlugged(true);
        unsigned char buffer[64];
        QCOMPARE(backend.readTimeout(device, buffer, sizeof buffer, 10), -1);
        backend.close(device);
        hid::HidDevice* again = backend.open(kVid, kPid);
        QVERIFY(again);
        QCOMPARE(writeRequest(backend, again, measurementRequest()), SendBufferSize);
        QCOMPARE(backend.readTimeout(again, buffer, sizeof buffer, 1000), 64);
        QCOMPARE(buffer[3], 'M');
    }

    // A blocked read must not sleep through the unplugging.
    void unplugWakesABlockedRead()
    {
        SimHidBackend backend;
        hid::HidDevice* device = backend.open(kVid, kPid);
        // Starts at 1, which is neither the expected -1 nor a timeout, so an early return would be
        // noticed. The read's timeout of -1 waits without limit, so the unplugging has to end it.
        std::atomic<int> result{1};
        std::thread reader([&] {
            unsigned char buffer[64];
            result = backend.readTimeout(device, buffer, sizeof buffer, -1);
        });
        QTest::qWait(50);
        QCOMPARE(result.load(), 1);
        backend.setPlugged(false);
        QTRY_COMPARE_WITH_TIMEOUT(result.load(), -1, 1000);
        reader.join();
    }

    void undeliveredRepliesAreLostWithTheDevice()
    {
        SimHidBackend backend;
        hid::HidDevice* device = backend.open(kVid, kPid);
        backend.setFault(Fault::Delayed, 100);
        writeRequest(backend, device, measurementRequest());
        backend.setPlugged(false);
        backend.setPlugged(true);
        backend.close(device);
        device = backend.open(kVid, kPid);
        unsigned char buffer[64];
        // Waiting 300 ms is well past the 100 ms delay, so a reply that had survived the
        // unplugging would turn up here.
        QCOMPARE(backend.readTimeout(device, buffer, sizeof buffer, 300), 0);
    }

    void traceHasOneLinePerReport()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("trace.txt");
        SimHidBackend backend;
        QString error;
        QVERIFY(backend.setTraceFile(path, &error));
        hid::HidDevice* device = backend.open(kVid, kPid);
        writeRequest(backend, device, measurementRequest());
        unsigned char buffer[64];
        QCOMPARE(backend.readTimeout(device, buffer, sizeof buffer, 1000), 64);

        // Flushed per line: readable while tracing goes on.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // A time stamp with milliseconds, the direction, then 64 bytes in hex. The report number
        // in front of a written request is not among them, so a request line starts with its first
        // report byte.
        const QRegularExpression line(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} (->|<-)( [0-9A-F]{2}){64}$)");
        for (const QString& l : lines)
            QVERIFY2(line.match(l).hasMatch(), qPrintable(l));
        QVERIFY(lines[0].contains(" -> 42 01 4D 00"));
        QVERIFY(lines[1].contains(" <- 43 1D 03 4D 01"));
    }

    void unwritableTraceIsReported()
    {
        QTemporaryDir dir;
        SimHidBackend backend;
        QString error;
        // The folder "missing" is not created, so the file cannot be opened.
        const QString path = dir.filePath("missing/trace.txt");
        QVERIFY(!backend.setTraceFile(path, &error));
        QVERIFY2(error.contains(path), qPrintable(error));
    }

    // Listed exactly while plugged in, by its own identifiers or any (0).
    void enumerationFollowsThePlug()
    {
        SimHidBackend backend;
        QCOMPARE(backend.enumerate(0, 0).size(), std::size_t(1));
        const hid::HidDeviceInfo info = backend.enumerate(kVid, kPid).front();
        QCOMPARE(info.product, SimHidBackend::product());
        QCOMPARE(info.path, SimHidBackend::devicePath());
        QVERIFY(backend.enumerate(kVid, kPid + 1).empty());
        backend.setPlugged(false);
        QVERIFY(backend.enumerate(0, 0).empty());
    }

    // Several transmitters are told apart by path and serial number; each one
    // answers on its own handle only, and one that went after it was listed
    // does not open.
    void severalTransmittersOpenByPath_data()
    {
        QTest::addColumn<int>("count");
        for (int count : {0, 1, 2, 3})
            QTest::addRow("%d", count) << count;
    }
    void severalTransmittersOpenByPath()
    {
        QFETCH(int, count);
        SimHidBackend backend;
        // A new backend already has transmitter 0, so the loop adds count - 1 more: for a count of
        // 3 it gets the indices 1 and 2. A count of 0 is made by unplugging the one that is there.
        for (int i = 1; i < count; ++i)
            QCOMPARE(backend.addTransmitter(), std::size_t(i));
        if (count == 0)
            backend.setPlugged(false);
        const std::vector<hid::HidDeviceInfo> listed = backend.enumerate(kVid, kPid);
        QCOMPARE(listed.size(), std::size_t(count));
        QSet<QString> serials;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            QCOMPARE(listed[i].path, SimHidBackend::devicePath(i));
            QCOMPARE(listed[i].port, SimHidBackend::portName(i));
            serials.insert(listed[i].serialNumber);
        }
        // Two equal serial numbers would fall together in the set and make it smaller than the
        // count.
        QCOMPARE(serials.size(), count);
        QCOMPARE(backend.open(kVid, kPid) != nullptr, count > 0);
        QVERIFY(!backend.openPath(QStringLiteral("virtuell:gibt-es-nicht")));
        if (count == 0)
            return;

        // The last one listed is unplugged before it is opened.
        backend.setPlugged(false, listed.size() - 1);
        // The path comes from the list made before the unplugging, as for a user who picks a
        // device that has just gone.
        QVERIFY(!backend.openPath(listed.back().path));
        // Two transmitters must still be plugged in for the rest. With 3 listed and the last one
        // gone, 0 and 1 remain.
        if (count < 3)
            return;
        hid::HidDevice* first = backend.openPath(listed[0].path);
        hid::HidDevice* second = backend.openPath(listed[1].path);
        QVERIFY(first && second);
        QCOMPARE(writeRequest(backend, second, protocol::measuredValueRequest()), 65);
        unsigned char buffer[64];
        // The request went to the second handle, so the first one must stay silent for its 50 ms.
        // The 5000 ms on the next read are an upper limit, as it returns when the reply comes.
        QCOMPARE(backend.readTimeout(first, buffer, sizeof buffer, 50), 0);
        QCOMPARE(backend.readTimeout(second, buffer, sizeof buffer, 5000), 64);
        backend.close(first);
        backend.close(second);
    }
};

KSD_REGISTER_TEST(TestSimHidBackend);
#include "tst_simhidbackend.moc"
