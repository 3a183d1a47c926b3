// Dispatch and the checks of configuration, error and measurement replies.
#include "Fixtures.h"
#include "TestRegistry.h"
#include "protocol/ReplyChecks.h"

#include <QTest>

using namespace protocol;

// addColumn and QFETCH need these types known to Qt's meta-type system. The macro has to stand
// outside any namespace and before the first use of the type, hence the qualified names.
Q_DECLARE_METATYPE(protocol::TUsbReport)
Q_DECLARE_METATYPE(protocol::ReplyKind)
Q_DECLARE_METATYPE(protocol::ReplyFailure)

namespace {

// Takes the report by value, so the caller's report stays as it was and several rows can start
// from the same good reply. Calls can be nested to change more than one byte.
TUsbReport with(TUsbReport report, int at, quint8 value)
{
    report[at] = value;
    return report;
}

// The lines logged for a passed header, in the order of the checks. The rows that get as far as
// the CRC add their own lines behind these.
const QStringList kHeaderOk = {"Länge OK", "Gerätetyp OK", "Version OK"};

} // namespace

// Starts from replies that pass and changes one thing at a time, to pin down which check fails
// first, what is logged up to then and what text the dialog gets. Configuration replies, error
// replies and measurement headers have separate check functions with different rules, so each has
// its own table.
class TestReplyChecks : public QObject {
    Q_OBJECT

private slots:
    void classify_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<ReplyKind>("kind");
        QTest::newRow("echoed request") << QByteArray("42 01 4D") << ReplyKind::NotAReply;
        // Byte 3 decides the kind, and its case matters: S is a configuration that was read, s the
        // acknowledgement of one that was written.
        QTest::newRow("S") << QByteArray("43 25 03 53") << ReplyKind::ConfigRead;
        QTest::newRow("s") << QByteArray("43 25 03 73") << ReplyKind::ConfigWritten;
        QTest::newRow("M") << QByteArray("43 1D 03 4D") << ReplyKind::Measurement;
        QTest::newRow("E") << QByteArray("43 03 03 45") << ReplyKind::Error;
        QTest::newRow("C") << QByteArray("43 03 03 43 52 43") << ReplyKind::Error;
        QTest::newRow("version text") << QByteArray("43 16 03 76") << ReplyKind::Other;
    }
    void classify()
    {
        QFETCH(QByteArray, hex);
        QFETCH(ReplyKind, kind);
        QCOMPARE(classifyReply(fixtures::report(hex)), kind);
    }

    void configReply_data()
    {
        QTest::addColumn<TUsbReport>("reply");
        QTest::addColumn<ReplyFailure>("failure");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("dialog");

        // The two replies take the same path through checkConfigReply; the first log line tells
        // them apart.
        const TUsbReport read = fixtures::exampleConfigReply('S');
        const TUsbReport ack = fixtures::exampleConfigReply('s');
        QTest::newRow("S good") << read << ReplyFailure::None
                                << QStringList{"Config lesen empfangen"} + kHeaderOk + QStringList{"CRC OK:"}
                                << QString();
        QTest::newRow("s good") << ack << ReplyFailure::None
                                << QStringList{"Config Senden empfangen"} + kHeaderOk + QStringList{"CRC OK:"}
                                << QString();
        // The checks stop at the first failure, so neither device type nor CRC is logged here. The
        // log and the dialog word the same failure differently.
        QTest::newRow("length 29") << with(ack, 1, 29) << ReplyFailure::Length
                                   << QStringList{"Config Senden empfangen",
                                                  "Länge NOK: Erwartet 37, empfangen: 29"}
                                   << "Länge nicht OK, Erwartet 37, empfangen: 29";
        QTest::newRow("device type 4")
            << with(read, 2, 4) << ReplyFailure::DeviceType
            << QStringList{"Config lesen empfangen", "Länge OK", "Gerätetyp NOK"} << "Falsche Messzelle.";
        // The version lies inside the CRC, but is judged before it.
        QTest::newRow("version 2") << with(read, 4, 2) << ReplyFailure::Version
                                   << QStringList{"Config lesen empfangen", "Länge OK", "Gerätetyp OK",
                                                  "Version NOK"}
                                   << "Versionskonflikt.";
        // The dump starts at byte 4 with the version and byte 5, followed by the thirty field
        // bytes, the two CRC bytes as they lie in the reply, and 21 zero bytes.
        const QString dump = "HEXS:010010051E0050C3000010409C000050C3000000000300000000E803000000001234" +
                             QString(21 * 2, '0');
        // Bytes 36 and 37 hold the CRC low byte first, so 12 34 is reported as 3412. The expected
        // 1ECF differs from the 0xC65F of the write frame although the fields are the same,
        // because the reply's CRC runs over bytes 4..35 and so begins with 01 00, not 03 01.
        QTest::newRow("CRC wrong") << with(with(read, 36, 0x12), 37, 0x34) << ReplyFailure::Crc
                                   << QStringList{"Config lesen empfangen"} + kHeaderOk +
                                          QStringList{"!!! CRC Fehler !!!", "CRC Soll: 1ECF",
                                                      "CRC Empfangen: 3412", dump}
                                   << "CRC Fehler. \rErwartet: 1ECF\rEmpfangen: 3412";
        // A byte the CRC covers but nothing else looks at.
        QTest::newRow("byte 5 changed")
            << with(ack, 5, 1) << ReplyFailure::Crc
            << QStringList{"Config Senden empfangen"} + kHeaderOk +
                   QStringList{"!!! CRC Fehler !!!", "CRC Soll: DE5E", "CRC Empfangen: 1ECF",
                               "HEXS:0101" + fixtures::exampleWriteFrame().mid(5, 30).toHex().toUpper() +
                                   "CF1E" + QString(42, '0')}
            << "CRC Fehler. \rErwartet: DE5E\rEmpfangen: 1ECF";
    }
    void configReply()
    {
        QFETCH(TUsbReport, reply);
        QFETCH(ReplyFailure, failure);
        QFETCH(QStringList, log);
        QFETCH(QString, dialog);
        const ReplyCheck check = checkConfigReply(reply);
        // QCOMPARE leaves the test at the first mismatch. With the log compared first, a failure
        // shows how far the checks came.
        QCOMPARE(check.logLines, log);
        QCOMPARE(check.failure, failure);
        // ok and failure have to tell the same story, as a caller may look at either one.
        QCOMPARE(check.ok, failure == ReplyFailure::None);
        QCOMPARE(check.failureText, dialog);
    }

    void errorReply_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<ReplyFailure>("failure");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("dialog");
        const QString again = "\rBitte die Konfiguration erneut senden.";
        // Length, type and version of error replies are never looked at.
        QTest::newRow("E") << QByteArray("43 00 09 45 00 00") << ReplyFailure::CommunicationError
                           << "Kommunikationsfehler"
                           << "Kommunikationsfehler" + again;
        // A C in byte 3 is a CRC error only when R and C follow in bytes 4 and 5. The next two
        // rows each break that sequence and end as unknown errors.
        QTest::newRow("C R C") << QByteArray("43 03 03 43 52 43") << ReplyFailure::ReceiverCrcError
                               << "Übertragungsproblem / CRC Fehler auf der Empfängerseite"
                               << "CRC Fehler bei der KSD." + again;
        // An unknown error shows the same dialog as a communication error; only the log line and
        // the failure value differ.
        QTest::newRow("C C R") << QByteArray("43 03 03 43 43 52") << ReplyFailure::UnknownError
                               << "Fehler unbekannt"
                               << "Kommunikationsfehler" + again;
        QTest::newRow("C R only") << QByteArray("43 03 03 43 52 00") << ReplyFailure::UnknownError
                                  << "Fehler unbekannt"
                                  << "Kommunikationsfehler" + again;
    }
    void errorReply()
    {
        QFETCH(QByteArray, hex);
        QFETCH(ReplyFailure, failure);
        QFETCH(QString, log);
        QFETCH(QString, dialog);
        const ReplyCheck check = checkErrorReply(fixtures::report(hex));
        QVERIFY(!check.ok);
        QCOMPARE(check.failure, failure);
        QCOMPARE(check.logLines, QStringList{log});
        QCOMPARE(check.failureText, dialog);
    }

    void measurementHeader_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<ReplyFailure>("failure");
        QTest::addColumn<QStringList>("log");
        // Unlike a configuration reply, a header that passes logs no OK lines, only the opening
        // one.
        QTest::newRow("good") << QByteArray("43 1D 03 4D 01") << ReplyFailure::None
                              << QStringList{"Messdaten empfangen"};
        QTest::newRow("length 28") << QByteArray("43 1C 03 4D 01") << ReplyFailure::Length
                                   << QStringList{"Messdaten empfangen",
                                                  "Länge NOK: Erwartet 29, empfangen: 28"};
        // Length and type are both wrong, but only the length is reported because it is checked
        // first.
        QTest::newRow("length 37 and type 0")
            << QByteArray("43 25 00 4D 01") << ReplyFailure::Length
            << QStringList{"Messdaten empfangen", "Länge NOK: Erwartet 29, empfangen: 37"};
        QTest::newRow("type 2") << QByteArray("43 1D 02 4D 01") << ReplyFailure::DeviceType
                                << QStringList{"Messdaten empfangen", "Gerätetyp NOK"};
        // Type 3 passes here, so the version is reached. It is checked last of the three.
        QTest::newRow("version 0") << QByteArray("43 1D 03 4D 00") << ReplyFailure::Version
                                   << QStringList{"Messdaten empfangen", "Version NOK"};
    }
    void measurementHeader()
    {
        QFETCH(QByteArray, hex);
        QFETCH(ReplyFailure, failure);
        QFETCH(QStringList, log);
        const ReplyCheck check = checkMeasurementHeader(fixtures::report(hex));
        QCOMPARE(check.logLines, log);
        QCOMPARE(check.failure, failure);
        QCOMPARE(check.ok, failure == ReplyFailure::None);
        // A bad measurement header gives no dialog text, not even on failure; the log line and the
        // failure value are all a caller gets.
        QVERIFY(check.failureText.isEmpty());
    }
};

KSD_REGISTER_TEST(TestReplyChecks);
#include "tst_replychecks.moc"
