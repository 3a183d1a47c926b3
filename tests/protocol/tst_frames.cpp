// CRC-16 and the request frames.
#include "Fixtures.h"
#include "TestRegistry.h"
#include "protocol/Crc16.h"
#include "protocol/Requests.h"

#include <QTest>

using namespace protocol;

// Qt Test runs the private slots as tests, and a slot with a _data twin once for each row that
// twin adds. The CRC is checked on bare byte strings first. The request builders are then compared
// with complete expected buffers and read back through TUsbReport, so building and decoding have
// to agree with fixed bytes and not only with each other.
class TestFrames : public QObject {
    Q_OBJECT

private slots:
    void crc16_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("crc");
        QTest::newRow("check value") << QByteArray("123456789") << 0x4B37;
        // With no input the CRC stays at its start value.
        QTest::newRow("empty") << QByteArray() << 0xFFFF;
        QTest::newRow("one zero byte") << QByteArray(1, '\0') << 0x40BF;
        QTest::newRow("example frame bytes 3..34") << fixtures::exampleWriteFrame().mid(3, 32) << 0xC65F;
    }
    void crc16()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, crc);
        QCOMPARE(Crc16(input), quint16(crc));
        QCOMPARE(Crc16(reinterpret_cast<const quint8*>(input.constData()), input.size()), quint16(crc));
    }

    void crcFollowedByItselfChecksToZero_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("check string") << QByteArray("123456789");
        QTest::newRow("example configuration") << fixtures::exampleWriteFrame().mid(3, 32);
        QTest::newRow("single byte") << QByteArray("\x7F");
    }
    void crcFollowedByItselfChecksToZero()
    {
        QFETCH(QByteArray, block);
        const quint16 crc = Crc16(block);
        const char low = char(crc & 0xFF);
        const char high = char(crc >> 8);
        // If both CRC bytes were equal, the swapped order below would check to zero as well, so
        // every block here has to give two different ones.
        QVERIFY(low != high);
        // Appending the CRC low byte first brings the running value back to zero.
        QCOMPARE(Crc16(block + low + high), quint16(0));
        QVERIFY(Crc16(block + high + low) != 0);
    }

    void exampleWriteRequest()
    {
        const QByteArray buffer = buildConfigWriteRequest(fixtures::exampleFields());
        QByteArray expected = QByteArray(1, '\0') + fixtures::exampleWriteFrame();
        // The builder returns the whole send buffer: one zero byte, the report, then zeros up to
        // SendBufferSize. Comparing hex text makes a failure show the bytes.
        expected.append(SendBufferSize - expected.size(), '\0');
        QCOMPARE(buffer.toHex(' '), expected.toHex(' '));
        QCOMPARE(configCrc(fixtures::exampleFields()), quint16(0xC65F));
    }

    // Every field at its own distinct value, so a swapped or shifted field shows.
    void configFieldsSurviveBothLayouts()
    {
        ConfigFields f;
        f.generalFlags = 0x1B;
        f.rangeIndex = 19;
        f.tkLin10 = 60;
        f.zkTrim10 = 0x88; // -12.0 %
        f.fullScaleDevice = 0xA1B2C3D4;
        // The switch points test sign and byte order: -1 is ff ff ff ff, 0x7FFFFFFF goes out as ff
        // ff ff 7f, and -200000 is 0xFFFCF2C0, sent as c0 f2 fc ff.
        f.out[0] = {0x19, -1, 0x7FFFFFFF, 250, 7};
        f.out[1] = {0x0A, -200000, 123456789, 1, 255};

        const TUsbReport request = TUsbReport::fromSendBuffer(buildConfigWriteRequest(f));
        // slice includes both ends, so 5..34 is thirty bytes: eight general ones, then eleven for
        // each output.
        QCOMPARE(request.slice(5, 34).toHex(' '),
                 QByteArray("1b 13 3c 88 d4 c3 b2 a1 19 ff ff ff ff ff ff ff 7f fa 07 "
                            "0a c0 f2 fc ff 15 cd 5b 07 01 ff"));
        QVERIFY(decodeConfigWrite(request) == f);

        TUsbReport reply;
        // A reply holds the same thirty bytes one place further on, at 6..35. Header and CRC are
        // not filled in, as decodeConfigReply is expected to return the fields without them.
        for (int i = 5; i <= 34; ++i)
            reply[i + 1] = request[i];
        QVERIFY(decodeConfigReply(reply) == f);
        QCOMPARE(decodeConfigReply(reply).out[1].lower, -200000);
    }

    // Each request as it goes out, and recognised as itself on the other side.
    void fixedRequests_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<RequestKind>("kind");
        // clang-format off
        QTest::newRow("measurement")        << measurementRequest()        << QByteArray("B\x01M")          << RequestKind::Measurement;
        QTest::newRow("version")            << versionRequest()            << QByteArray("B\x01v")          << RequestKind::Version;
        QTest::newRow("configuration read") << configReadRequest()         << QByteArray("B\x01RR")         << RequestKind::ConfigRead;
        QTest::newRow("measured value")     << measuredValueRequest()      << QByteArray("B\x07VEKM")       << RequestKind::MeasuredValue;
        // Hertz x 10 goes out high byte first, unlike the fields of the write request: 100 Hz is
        // 1000 or 0x03E8, sent as 03 E8.
        QTest::newRow("frequency 100 Hz")   << frequencyTestRequest(100)   << QByteArray("B\x08VEKTf\x03\xE8")      << RequestKind::FrequencyTest;
        // The explicit length 9 is needed because 30 is 0x001E: a QByteArray made from a plain C
        // string would end at the zero byte.
        QTest::newRow("frequency 3 Hz")     << frequencyTestRequest(3)     << QByteArray("B\x08VEKTf\x00\x1E", 9)   << RequestKind::FrequencyTest;
        QTest::newRow("frequency 1000 Hz")  << frequencyTestRequest(1000)  << QByteArray("B\x08VEKTf\x27\x10")      << RequestKind::FrequencyTest;
        // Only the low 16 bits of hertz x 10 travel.
        QTest::newRow("frequency 6554 Hz")  << frequencyTestRequest(6554)  << QByteArray("B\x08VEKTf\x00\x04", 9)   << RequestKind::FrequencyTest;
        // clang-format on
    }
    void fixedRequests()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QByteArray, start);
        QFETCH(RequestKind, kind);
        QByteArray expected = QByteArray(1, '\0') + start;
        expected.append(SendBufferSize - expected.size(), '\0');
        QCOMPARE(buffer.toHex(' '), expected.toHex(' '));
        QCOMPARE(classifyRequest(TUsbReport::fromSendBuffer(buffer)), kind);
    }

    void writeRequestRecognisedAndChecked()
    {
        TUsbReport request = TUsbReport::fromSendBuffer(buildConfigWriteRequest(fixtures::exampleFields()));
        QCOMPARE(classifyRequest(request), RequestKind::ConfigWrite);
        QVERIFY(writeRequestCrcOk(request));
        // Byte 20 lies within the bytes 3..34 that the CRC covers, so one flipped bit has to fail
        // the check.
        request[20] ^= 0x01;
        QVERIFY(!writeRequestCrcOk(request));
        QCOMPARE(classifyRequest(fixtures::report("42 01 52 52")), RequestKind::ConfigRead);
        // The fourth byte counts too: R R is the read request, R S is unknown. A first byte of
        // 0x43, which starts replies, is no request either.
        QCOMPARE(classifyRequest(fixtures::report("42 01 52 53")), RequestKind::Unknown);
        QCOMPARE(classifyRequest(fixtures::report("43 01 4D")), RequestKind::Unknown);
    }
};

// The moc include has to follow, since the Q_OBJECT class is declared in this .cpp and not in a
// header.
KSD_REGISTER_TEST(TestFrames);
#include "tst_frames.moc"
