// How long the reader thread waits for one notification: queued to the main
// thread, run there, and the reader woken again. Run by hand:
//   ./build/bench/hid/bench_handover
// Prints the median and the 90th percentile; the hand-over must stay well below
// the 100 ms read time-out, and below 200 µs for one report to be cheap.
#include "SingleDeviceBackend.h"
#include "common/ReportLength.h"
#include "hid/HandOver.h"
#include "hid/TEasyHID.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Summary {
    double medianUs;
    double p90Us;
};

Summary summarise(std::vector<double> microseconds)
{
    std::sort(microseconds.begin(), microseconds.end());
    return {microseconds[microseconds.size() / 2], microseconds[microseconds.size() * 9 / 10]};
}

// A device that always has the next report ready, so the reader's pace is set by
// the hand-overs alone.
class EndlessReports final : public SingleDeviceBackend {
public:
    explicit EndlessReports(int reports) : m_remaining(reports) {}
    int readTimeout(hid::HidDevice*, unsigned char* data, std::size_t length, int milliseconds) override
    {
        std::lock_guard lock(m_mutex);
        m_stamps.push_back(Clock::now());
        if (m_remaining == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            return 0;
        }
        --m_remaining;
        std::memset(data, 'C', length);
        return static_cast<int>(length);
    }

    std::vector<Clock::time_point> stamps() const
    {
        std::lock_guard lock(m_mutex);
        return m_stamps;
    }

private:
    mutable std::mutex m_mutex;
    int m_remaining;
    std::vector<Clock::time_point> m_stamps;
};

} // namespace

class BenchHandOver : public QObject {
    Q_OBJECT

private slots:
    // One data notification, as the reader hands a report over: the main thread
    // copies the report, the reader goes on.
    void dataHandOverRoundTrip()
    {
        constexpr int kRounds = 5000;
        hid::HandOver handOver;
        unsigned char readBuffer[usb::ReportLength] = {};
        unsigned char received[usb::ReportLength] = {};
        std::vector<double> microseconds;
        microseconds.reserve(kRounds);
        QEventLoop loop;

        handOver.readerStarting();
        std::thread reader([&] {
            for (int i = 0; i < kRounds; ++i) {
                readBuffer[0] = static_cast<unsigned char>(i);
                const auto start = Clock::now();
                handOver.call([&, data = &readBuffer[0]] { std::memcpy(received, data, sizeof received); });
                microseconds.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
            handOver.readerEnded();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        reader.join();

        const Summary summary = summarise(microseconds);
        qInfo("data hand-over round trip: median %.1f us, 90%% %.1f us over %d rounds", summary.medianUs,
              summary.p90Us, kRounds);
        QCOMPARE(received[0], static_cast<unsigned char>(kRounds - 1));
        QVERIFY(summary.medianUs < 200.0);
    }

    // One report through the whole component: read, data notification, next read
    // (the text notification has no listener here, so the reader skips it).
    void reportThroughTheComponent()
    {
        constexpr int kReports = 2000;
        EndlessReports device(kReports);
        TEasyHID hid(device);
        int reports = 0;
        // A real event loop: QTest's waits sleep between their rounds and would be measured instead.
        QEventLoop loop;
        QObject::connect(&hid, &TEasyHID::OnRecvData, [&](const unsigned char*, qint64) {
            if (++reports == kReports)
                loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        hid.Start();
        loop.exec();
        hid.SetReading(false);
        QCOMPARE(reports, kReports);

        const std::vector<Clock::time_point> stamps = device.stamps();
        std::vector<double> microseconds;
        for (std::size_t i = 1; i < static_cast<std::size_t>(kReports); ++i)
            microseconds.push_back(
                std::chrono::duration<double, std::micro>(stamps[i] - stamps[i - 1]).count());
        const Summary summary = summarise(microseconds);
        qInfo("one report through TEasyHID: median %.1f us, 90%% %.1f us over %d reports", summary.medianUs,
              summary.p90Us, kReports);
    }
};

QTEST_GUILESS_MAIN(BenchHandOver)
#include "bench_handover.moc"
