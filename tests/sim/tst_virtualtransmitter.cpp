// The virtual transmitter judged by the program's own checks.
#include "TestRegistry.h"
#include "protocol/Fixtures.h"
#include "protocol/Measurement.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"
#include "sim/VirtualTransmitter.h"

#include <QTest>

#include <cmath>

using namespace protocol;
using sim::Fault;
using sim::VirtualTransmitter;

// Sends requests straight to the virtual transmitter, without backend or threads, and judges the
// replies with the checks the program uses on a real device. Time is passed in as a number, so an
// hour of readings takes no waiting. send() turns a request buffer into a report and returns the
// replies, of which there may be none; judge() picks the check that fits the kind of reply. The
// tests go from normal reads and writes through faults and simulated readings to service requests
// and input that must stay unanswered. The declarations below let the two enumerations be columns
// of test data.
Q_DECLARE_METATYPE(sim::Fault)
Q_DECLARE_METATYPE(protocol::ReplyFailure)

namespace {

// The result can be empty, so a caller that takes element 0 relies on a request that is answered.
std::vector<VirtualTransmitter::Reply> send(VirtualTransmitter& t, const QByteArray& buffer, qint64 nowMs = 0)
{
    return t.handle(TUsbReport::fromSendBuffer(buffer), nowMs);
}

// What the program makes of a reply, following its dispatch by letter.
ReplyFailure judge(const TUsbReport& reply)
{
    // A measurement is checked by its header only, with no CRC, which is why a CRC fault goes
    // unnoticed there.
    switch (classifyReply(reply)) {
    case ReplyKind::ConfigRead:
    case ReplyKind::ConfigWritten:
        return checkConfigReply(reply).failure;
    case ReplyKind::Measurement:
        return checkMeasurementHeader(reply).failure;
    case ReplyKind::Error:
        return checkErrorReply(reply).failure;
    // None also stands for a reply of a kind that is not judged here, so it does not prove by
    // itself that the expected kind came back.
    default:
        return ReplyFailure::None;
    }
}

// Both outputs get values of their own, so mixing them up or dropping one on the way through the
// transmitter breaks the comparison.
ConfigFields otherFields()
{
    ConfigFields f;
    f.generalFlags = gflag::CellConstant01 | gflag::LinearCompensation;
    f.rangeIndex = 9;
    f.tkLin10 = 21;
    f.zkTrim10 = 0x88;
    f.fullScaleDevice = 20000;
    f.out[0] = {oflag::Inverted, 5000, 15000, 3, 250};
    f.out[1] = {oflag::Pulses | oflag::Pulse1kHz, 0, 20000, 0, 0};
    return f;
}

} // namespace

class TestVirtualTransmitter : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheProgramsDefaults()
    {
        VirtualTransmitter t;
        const auto replies = send(t, configReadRequest());
        QCOMPARE(replies.size(), std::size_t(1));
        // The whole report is compared, CRC included. Hex text makes a failure readable byte by
        // byte.
        QCOMPARE(replies[0].report.toByteArray().toHex(' '),
                 fixtures::exampleConfigReply('S').toByteArray().toHex(' '));

        const auto measured = send(t, measurementRequest());
        QCOMPARE(measured.size(), std::size_t(1));
        QVERIFY(checkMeasurementHeader(measured[0].report).ok);
        // A measurement carries the CRC of the configuration in effect, so the program can tell
        // from a reading whether its settings are still the ones in the device.
        QVERIFY(configCrcMatches(decodeMeasurement(measured[0].report),
                                 buildConfigWriteRequest(fixtures::exampleFields())));
    }

    void writeIsStoredAndReported()
    {
        VirtualTransmitter t;
        const ConfigFields fields = otherFields();
        const auto ack = send(t, buildConfigWriteRequest(fields));
        QCOMPARE(ack.size(), std::size_t(1));
        // A lower-case letter marks the answer to a write; the answer to a read carries "S" in the
        // same place.
        QCOMPARE(ack[0].report[3], quint8('s'));
        QVERIFY(checkConfigReply(ack[0].report).ok);
        QVERIFY(decodeConfigReply(ack[0].report) == fields);

        const auto read = send(t, configReadRequest());
        QVERIFY(checkConfigReply(read[0].report).ok);
        QVERIFY(decodeConfigReply(read[0].report) == fields);

        const Measurement m = decodeMeasurement(send(t, measurementRequest())[0].report);
        QVERIFY(configCrcMatches(m, buildConfigWriteRequest(fields)));
        // The opposite case shows that the match above depends on the stored configuration and
        // does not simply hold for any.
        QVERIFY(!configCrcMatches(m, buildConfigWriteRequest(fixtures::exampleFields())));
    }

    void writeWithWrongCrcIsRefused()
    {
        VirtualTransmitter t;
        TUsbReport request = TUsbReport::fromSendBuffer(buildConfigWriteRequest(otherFields()));
        // Flipping the lowest bit turns range index 9 into 8, while the CRC in the request still
        // belongs to 9.
        request[6] ^= 0x01; // range index changed after the CRC was made
        const auto replies = t.handle(request, 0);
        QCOMPARE(replies.size(), std::size_t(1));
        QCOMPARE(replies[0].report.slice(3, 5), QByteArray("CRC"));
        // This failure means that the transmitter found the request damaged. ReplyFailure::Crc is
        // the other direction: the program finds the reply damaged.
        QCOMPARE(judge(replies[0].report), ReplyFailure::ReceiverCrcError);
        // A refused write leaves the start-up configuration untouched.
        QVERIFY(t.configuration() == fixtures::exampleFields());
    }

    // The last two columns are independent: one is what the program makes of the reply, the other
    // whether the transmitter took over the configuration. A write can be stored although its
    // reply is rejected.
    void faults_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("replies");
        QTest::addColumn<ReplyFailure>("failure");
        QTest::addColumn<bool>("stored");

        const QByteArray read = configReadRequest();
        const QByteArray write = buildConfigWriteRequest(otherFields());
        const QByteArray measure = measurementRequest();
        QTest::newRow("none, write") << Fault::None << write << 1 << ReplyFailure::None << true;
        QTest::newRow("no reply, read") << Fault::NoReply << read << 0 << ReplyFailure::None << false;
        QTest::newRow("no reply, write") << Fault::NoReply << write << 0 << ReplyFailure::None << false;
        QTest::newRow("no reply, measure") << Fault::NoReply << measure << 0 << ReplyFailure::None << false;
        QTest::newRow("delayed, write") << Fault::Delayed << write << 1 << ReplyFailure::None << true;
        QTest::newRow("length, read") << Fault::WrongLength << read << 1 << ReplyFailure::Length << false;
        QTest::newRow("length, measure")
            << Fault::WrongLength << measure << 1 << ReplyFailure::Length << false;
        // The configuration is stored and only the reply is spoiled, so the program sees a failure
        // although the device has changed.
        QTest::newRow("type, write") << Fault::WrongDeviceType << write << 1 << ReplyFailure::DeviceType
                                     << true;
        QTest::newRow("type, measure")
            << Fault::WrongDeviceType << measure << 1 << ReplyFailure::DeviceType << false;
        QTest::newRow("version, read") << Fault::WrongVersion << read << 1 << ReplyFailure::Version << false;
        QTest::newRow("version, measure")
            << Fault::WrongVersion << measure << 1 << ReplyFailure::Version << false;
        QTest::newRow("bad CRC, read") << Fault::BadCrc << read << 1 << ReplyFailure::Crc << false;
        QTest::newRow("bad CRC, write") << Fault::BadCrc << write << 1 << ReplyFailure::Crc << true;
        // Judged as None because a measurement's CRC is not part of the header check.
        QTest::newRow("bad CRC, measure") << Fault::BadCrc << measure << 1 << ReplyFailure::None << false;
        QTest::newRow("E, read") << Fault::ErrorReply << read << 1 << ReplyFailure::CommunicationError
                                 << false;
        // Unlike the spoiled replies above, an error reply means that the write was not carried
        // out.
        QTest::newRow("E, write") << Fault::ErrorReply << write << 1 << ReplyFailure::CommunicationError
                                  << false;
        QTest::newRow("E, measure") << Fault::ErrorReply << measure << 1 << ReplyFailure::None << false;
        QTest::newRow("unknown C, write")
            << Fault::UnknownError << write << 1 << ReplyFailure::UnknownError << false;
    }
    void faults()
    {
        QFETCH(Fault, fault);
        QFETCH(QByteArray, request);
        QFETCH(int, replies);
        QFETCH(ReplyFailure, failure);
        QFETCH(bool, stored);
        VirtualTransmitter t;
        // The delay is passed with every fault, but only Delayed may use it; the check on delayMs
        // below expects 0 for the others.
        t.setFault(fault, 1500);
        const auto out = send(t, request);
        QCOMPARE(int(out.size()), replies);
        // With NoReply the list is empty and there is no first element to look at.
        if (replies > 0) {
            QCOMPARE(judge(out[0].report), failure);
            QCOMPARE(out[0].delayMs, fault == Fault::Delayed ? 1500 : 0);
        }
        // Reads and measurements leave the start-up configuration in place, so their rows expect
        // false.
        QCOMPARE(t.configuration() == otherFields(), stored);

        // Switched off again, the transmitter answers correctly at once.
        t.setFault(Fault::None);
        // The same request on the same object shows that a fault leaves nothing behind, whether or
        // not the first attempt was stored.
        const auto after = send(t, request);
        QCOMPARE(after.size(), std::size_t(1));
        QCOMPARE(judge(after[0].report), ReplyFailure::None);
    }

    // Full scale is in nanosiemens, so 200 mS is 200e6. The cell constant is 1 when neither cell
    // constant flag is set, and has to agree with the flags, since the resistance check is
    // calculated from it.
    void readingsArePlausible_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("flags");
        QTest::addColumn<double>("fullScaleNs");
        QTest::addColumn<double>("cellConstant");
        QTest::newRow("200mS, ZK 1, 20 °C linear") << 0 << int(gflag::LinearCompensation) << 200e6 << 1.0;
        QTest::newRow("5.000µS, ZK 1") << 5 << int(gflag::Reference25) << 5e6 << 1.0;
        QTest::newRow("200µS, ZK 01") << 9 << int(gflag::CellConstant01) << 200e3 << 0.1;
        QTest::newRow("50µS, ZK 001") << 11 << int(gflag::CellConstant001) << 50e3 << 0.01;
        QTest::newRow("100nS, ZK 001")
            << 19 << int(gflag::CellConstant001 | gflag::Reference25) << 100.0 << 0.01;
    }
    void readingsArePlausible()
    {
        QFETCH(int, range);
        QFETCH(int, flags);
        QFETCH(double, fullScaleNs);
        QFETCH(double, cellConstant);
        VirtualTransmitter t(7);
        ConfigFields f = fixtures::exampleFields();
        f.rangeIndex = quint8(range);
        f.generalFlags = quint8(flags);
        // Set directly and not through a write request, as only the readings matter here.
        t.setConfiguration(f);

        // Below every permitted temperature, so it marks that there is no earlier reading to
        // compare with.
        double lastTemp = -1;
        // One simulated hour in steps of a second, 3600 measurements, so slow drifts are seen as
        // well as jumps between neighbours.
        for (qint64 ms = 0; ms < 3600 * 1000; ms += 1000) {
            const Measurement m = decodeMeasurement(send(t, measurementRequest(), ms)[0].report);
            const double temp = m.temperature();
            QVERIFY2(temp >= 20.0 && temp <= 30.0, qPrintable(QString::number(temp)));
            if (lastTemp >= 0)
                QVERIFY2(std::abs(temp - lastTemp) < 0.5, "temperature jumps");
            lastTemp = temp;
            QVERIFY(m.lfCompensatedNs > 0 && m.lfCompensatedNs <= fullScaleNs);
            QVERIFY(m.lfUncompensatedNs > 0 && m.lfUncompensatedNs <= fullScaleNs);
            // R = K / kappa, to the rounding of the two fields.
            const double ohm = cellConstant / (m.lfUncompensatedNs * 1e-9);
            // 0.06 covers rounding to a tenth of an Ohm. The second term is what 1 nS of rounding
            // does to the resistance: at 100 nS and a cell constant of 0.01, 100,000 Ohm may be
            // off by 1000.
            QVERIFY2(std::abs(m.ohmRaw / 10.0 - ohm) <= 0.06 + ohm / m.lfUncompensatedNs,
                     qPrintable(QStringLiteral("%1 Ohm for %2 nS").arg(m.ohmRaw).arg(m.lfUncompensatedNs)));
        }
    }

    // Equal seeds must give equal reports at equal times, so a simulated run can be repeated.
    // Another seed has to differ at each of the three moments.
    void readingsFollowTheSeed()
    {
        VirtualTransmitter a(3), b(3), c(4);
        for (qint64 ms : {0, 1000, 2000}) {
            const TUsbReport ra = send(a, measurementRequest(), ms)[0].report;
            QCOMPARE(send(b, measurementRequest(), ms)[0].report.toByteArray(), ra.toByteArray());
            QVERIFY(send(c, measurementRequest(), ms)[0].report.toByteArray() != ra.toByteArray());
        }
    }

    // None of these may look like a reply the program acts on: an acknowledgement
    // with "M" in byte 3 would be taken for a measurement.
    void serviceRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("replyStart");
        // The second byte counts what follows it: 0x16 is 22, for three bytes and the 19
        // characters of the version text.
        QTest::newRow("version") << versionRequest() << QByteArray("C\x16\x03v\x01KSD-2x-Devo sim 1.0");
        // 250 Hz is sent in tenths, 2500 or 0x09C4, high byte first. The literal is split before
        // "A" because that letter would otherwise be read as part of the hex escape.
        QTest::newRow("frequency") << frequencyTestRequest(250)
                                   << QByteArray("C\x06\x03"
                                                 "A\x01T\x09\xC4");
        QTest::newRow("measured value") << measuredValueRequest()
                                        << QByteArray("C\x04\x03"
                                                      "A\x01M");
    }
    void serviceRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, replyStart);
        VirtualTransmitter t;
        const auto replies = send(t, request);
        QCOMPARE(replies.size(), std::size_t(1));
        // Only the start is compared; what fills the rest of the report is left open.
        QCOMPARE(replies[0].report.toByteArray().left(replyStart.size()), replyStart);
        QCOMPARE(classifyReply(replies[0].report), ReplyKind::Other);
    }

    void frequencyIsRemembered()
    {
        VirtualTransmitter t;
        // -1 means that no test frequency has been requested yet.
        QCOMPARE(t.testFrequencyTenthHz(), -1);
        send(t, frequencyTestRequest(1000));
        // The request takes Hertz and the transmitter keeps tenths, so 1000 becomes 10000.
        QCOMPARE(t.testFrequencyTenthHz(), 10000);
    }

    void garbageIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::newRow("reply echoed back") << fixtures::exampleConfigReply('S').toByteArray();
        QTest::newRow("all zero") << QByteArray(64, '\0');
        QTest::newRow("unknown command") << QByteArray("B\x01Z");
        // Resembles a read request but has one R too few, so matching on the first letter alone
        // would wrongly answer it.
        QTest::newRow("read with one R") << QByteArray("B\x01R");
    }
    void garbageIsIgnored()
    {
        QFETCH(QByteArray, report);
        VirtualTransmitter t;
        // Silence is expected, not an error reply. The bytes are taken as the report itself and do
        // not go through send(), which expects a send buffer.
        QVERIFY(t.handle(TUsbReport::fromByteArray(report), 0).empty());
    }
};

KSD_REGISTER_TEST(TestVirtualTransmitter);
#include "tst_virtualtransmitter.moc"
