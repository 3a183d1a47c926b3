// How the hidapi backend orders the calls on one device: reads in slices that add
// up to the time-out, and which calls may run at once on which hidapi.
#include "TestRegistry.h"
#include "hid/DeviceCallGate.h"
#include "hid/HidapiBackend.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <numeric>
#include <thread>

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

enum class Section { Read, Call, Close };

void enter(hid::DeviceCallGate& gate, Section section)
{
    switch (section) {
    case Section::Read:
        gate.enterRead();
        break;
    case Section::Call:
        gate.enterCall();
        break;
    case Section::Close:
        gate.enterClose();
        break;
    }
}

void leave(hid::DeviceCallGate& gate, Section section)
{
    switch (section) {
    case Section::Read:
        gate.leaveRead();
        break;
    case Section::Call:
        gate.leaveCall();
        break;
    case Section::Close:
        gate.leaveClose();
        break;
    }
}

} // namespace

class TestDeviceCallGate : public QObject {
    Q_OBJECT

private slots:
    void readInSlices_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<std::vector<int>>("results"); // of the slices in turn, then 0
        QTest::addColumn<int>("expectedResult");
        QTest::addColumn<std::vector<int>>("expectedSlices"); // empty: any slices up to 5 ms

        QTest::newRow("report at once") << 100 << std::vector<int>{64} << 64 << std::vector<int>{5};
        QTest::newRow("report in the third slice")
            << 100 << std::vector<int>{0, 0, 64} << 64 << std::vector<int>{5, 5, 5};
        QTest::newRow("failure ends the wait")
            << 100 << std::vector<int>{0, -1} << -1 << std::vector<int>{5, 5};
        QTest::newRow("no time-out is one call") << 0 << std::vector<int>{} << 0 << std::vector<int>{0};
        QTest::newRow("time-out shorter than a slice") << 3 << std::vector<int>{} << 0 << std::vector<int>{3};
        QTest::newRow("nothing arrives") << 30 << std::vector<int>{} << 0 << std::vector<int>{};
    }

    void readInSlices()
    {
        QFETCH(int, timeout);
        QFETCH(std::vector<int>, results);
        QFETCH(int, expectedResult);
        QFETCH(std::vector<int>, expectedSlices);

        std::vector<int> slices;
        QElapsedTimer clock;
        clock.start();
        const int result = hid::readInSlices(timeout, 5, [&](int slice) {
            const std::size_t call = slices.size();
            slices.push_back(slice);
            const int sliceResult = call < results.size() ? results[call] : 0;
            // Like hid_read_timeout: nothing comes only after the whole slice.
            if (sliceResult == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(slice));
            return sliceResult;
        });

        QCOMPARE(result, expectedResult);
        if (!expectedSlices.empty()) {
            QCOMPARE(slices, expectedSlices);
        } else {
            // A loaded machine overruns slices, so how the time was split is not
            // fixed; only that no slice asks for more and the whole time passed.
            QVERIFY(
                std::all_of(slices.begin(), slices.end(), [](int slice) { return slice > 0 && slice <= 5; }));
            QVERIFY(clock.elapsed() >= timeout);
        }
    }

    void exclusion_data()
    {
        QTest::addColumn<bool>("overlapAllowed");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("mustWait");

        const auto read = static_cast<int>(Section::Read);
        const auto call = static_cast<int>(Section::Call);
        const auto close = static_cast<int>(Section::Close);
        QTest::newRow("old hidapi: write waits for a read") << false << read << call << true;
        QTest::newRow("old hidapi: read waits for a write") << false << call << read << true;
        QTest::newRow("new hidapi: write overlaps a read") << true << read << call << false;
        QTest::newRow("new hidapi: close waits for a read") << true << read << close << true;
        QTest::newRow("new hidapi: read waits for a close") << true << close << read << true;
    }

    void exclusion()
    {
        QFETCH(bool, overlapAllowed);
        QFETCH(int, held);
        QFETCH(int, asked);
        QFETCH(bool, mustWait);

        hid::DeviceCallGate gate(overlapAllowed);
        enter(gate, static_cast<Section>(held));
        auto second = std::async(std::launch::async, [&] {
            enter(gate, static_cast<Section>(asked));
            leave(gate, static_cast<Section>(asked));
        });
        if (mustWait) {
            // It cannot get through while the first call holds the gate.
            QCOMPARE(second.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
            leave(gate, static_cast<Section>(held));
            QCOMPARE(second.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        } else {
            // It gets through while the first call still holds the gate, however
            // long the machine takes to run it.
            const auto status = second.wait_for(std::chrono::seconds(30));
            leave(gate, static_cast<Section>(held));
            QCOMPARE(status, std::future_status::ready);
        }
    }

    // A reader that comes straight back for its next slice must let a waiting
    // write in first, so it cannot keep writes out.
    void writeGetsInBetweenSlices()
    {
        hid::DeviceCallGate gate(false);
        std::mutex orderMutex;
        QStringList order;
        auto note = [&](const char* what) {
            std::lock_guard lock(orderMutex);
            order << QString::fromLatin1(what);
        };
        std::promise<void> release;
        gate.enterRead();
        std::thread writer([&] {
            gate.enterCall();
            note("write");
            gate.leaveCall();
        });
        QTRY_COMPARE_WITH_TIMEOUT(gate.waitingCalls(), 1, 30000);
        std::thread reader([&] {
            gate.leaveRead();
            gate.enterRead(); // the next slice
            note("read");
            gate.leaveRead();
        });
        reader.join();
        writer.join();
        QCOMPARE(order, QStringList({QStringLiteral("write"), QStringLiteral("read")}));
    }

    // The real library with a device that is not there: no handle and nothing to explain.
    void realBackendWithoutDevice()
    {
        hid::HidapiBackend backend;
        QCOMPARE(backend.init(), 0);
        QVERIFY(!backend.open(0xFFFF, 0xFFFE));
        QCOMPARE(backend.openFailureReason(), QString());
        QCOMPARE(backend.exit(), 0);
    }
};

KSD_REGISTER_TEST(TestDeviceCallGate);
#include "tst_devicecallgate.moc"
