/*
 * Sorts a received report by its letter and judges it, collecting the outcome in a ReplyCheck
 * instead of acting on it. Configuration and measurement replies share checkHeader(), which stops
 * at the first mismatch; only the configuration reply then has its CRC verified. Error replies
 * skip both steps, since they are failures by definition. classifyReply() tells the caller which
 * of the check functions fits, and these do not repeat its test of the start byte.
 */
#include "protocol/ReplyChecks.h"

#include "common/HexDump.h"
#include "common/NumberFormat.h"
#include "common/ResourceStrings.h"
#include "protocol/Crc16.h"

namespace protocol {

namespace {

constexpr int CrcFirst = ConfigReplyCrcFirst;
constexpr int CrcLow = ConfigReplyCrcLow;
constexpr int CrcHigh = ConfigReplyCrcHigh;
// The dump after a CRC failure shows more than the covered bytes, so that a
// shifted frame can be recognised in the log.
constexpr int CrcDumpLast = 58;

// Takes the check by value and returns it extended, so lines already logged for passed steps stay
// in front of the failure line. Passing {} starts with an empty log.
ReplyCheck fail(ReplyCheck check, ReplyFailure failure, const QString& logLine, const QString& text)
{
    check.ok = false;
    check.failure = failure;
    check.logLines << logLine;
    check.failureText = text;
    return check;
}

// How much a header check reports: a configuration reply logs every passed
// step and gives the dialog a text; a measurement reply only logs a failure.
enum class HeaderReport { Dialog, LogFailureOnly };

// Length byte, device type and protocol version, in that order. On a failure
// `check` holds it and false is returned.
bool checkHeader(ReplyCheck& check, const TUsbReport& reply, int expectedLength, HeaderReport report)
{
    // Without the dialog, the passed steps go unlogged and failureText is left empty; the tests
    // and the failure codes are the same.
    const bool dialog = report == HeaderReport::Dialog;
    const int length = reply[pos::Length];
    // Length comes first and ends the check, so a reply that is wrong in several ways is reported
    // as a length failure only.
    if (length != expectedLength) {
        check = fail(
            check, ReplyFailure::Length,
            QStringLiteral("Länge NOK: Erwartet %1, empfangen: ").arg(numfmt::formatInteger(expectedLength)) +
                numfmt::formatInteger(length),
            dialog ? rs::rslangenotok() + numfmt::formatInteger(length) : QString());
        return false;
    }
    if (dialog)
        check.logLines << QStringLiteral("Länge OK");

    if (reply[pos::DeviceType] != DeviceTypeCode) {
        check = fail(check, ReplyFailure::DeviceType, QStringLiteral("Gerätetyp NOK"),
                     dialog ? rs::rsfalschemesszelle() : QString());
        return false;
    }
    if (dialog)
        check.logLines << QStringLiteral("Gerätetyp OK");

    if (reply[pos::Version] != ProtocolVersion) {
        check = fail(check, ReplyFailure::Version, QStringLiteral("Version NOK"),
                     dialog ? rs::rsversionskonflikt() : QString());
        return false;
    }
    if (dialog)
        check.logLines << QStringLiteral("Version OK");
    return true;
}

} // namespace

quint16 configReplyCrc(const TUsbReport& reply)
{
    // The length 36 - 4 = 32 covers bytes 4..35 and leaves out the CRC's own two bytes.
    return Crc16(reply.data() + CrcFirst, CrcLow - CrcFirst);
}

void sealConfigReply(TUsbReport& reply)
{
    // Call this after the last change to bytes 4..35. The CRC lies outside the range it covers, so
    // sealing an unchanged reply again stores the same value.
    reply.putU16(CrcLow, configReplyCrc(reply));
}

ReplyKind classifyReply(const TUsbReport& report)
{
    // The letter counts only behind the right start byte; without this test a foreign report with
    // a fitting second value would pass as a reply.
    if (report[pos::Start] != ReplyStart)
        return ReplyKind::NotAReply;
    switch (report[pos::Letter]) {
    case letter::ConfigRead:
        return ReplyKind::ConfigRead;
    case letter::ConfigWritten:
        return ReplyKind::ConfigWritten;
    case letter::Measurement:
        return ReplyKind::Measurement;
    case letter::Error:
    case letter::CrcOrUnknownError:
        return ReplyKind::Error;
    default:
        return ReplyKind::Other;
    }
}

ReplyCheck checkConfigReply(const TUsbReport& reply)
{
    ReplyCheck check;
    check.logLines << (reply[pos::Letter] == letter::ConfigRead ? QStringLiteral("Config lesen empfangen")
                                                                : QStringLiteral("Config Senden empfangen"));

    // A failed header returns before the CRC is looked at; check.ok is already false then.
    if (!checkHeader(check, reply, ConfigReplyLength, HeaderReport::Dialog))
        return check;

    // Runs over 34 bytes, the covered 32 plus the stored CRC, low byte first. The remainder is 0
    // exactly when the stored value matches, so the expected CRC has to be worked out only for the
    // failure report.
    if (Crc16(reply.data() + CrcFirst, CrcHigh - CrcFirst + 1) != 0) {
        const quint16 expected = configReplyCrc(reply);
        // Low byte first: 0x34 in byte 36 and 0x12 in byte 37 read as 0x1234.
        const quint16 received = static_cast<quint16>(reply[CrcHigh] * 256 + reply[CrcLow]);
        check.ok = false;
        check.failure = ReplyFailure::Crc;
        check.logLines << QStringLiteral("!!! CRC Fehler !!!")
                       << QStringLiteral("CRC Soll: ") + hexdump::hex4(expected)
                       << QStringLiteral("CRC Empfangen: ") + hexdump::hex4(received)
                       << hexdump::hexStringLine(reply.slice(CrcFirst, CrcDumpLast));
        check.failureText = rs::rscrc1() + QLatin1Char('\r') + rs::rscrc2() + hexdump::hex4(expected) +
                            QLatin1Char('\r') + rs::rscrc3() + hexdump::hex4(received);
        return check;
    }
    check.logLines << QStringLiteral("CRC OK:");
    check.ok = true;
    return check;
}

ReplyCheck checkErrorReply(const TUsbReport& reply)
{
    const QString again = QLatin1Char('\r') + rs::rserneutsenden();
    // The letter "E" decides alone; the detail bytes are consulted only for the other error
    // letter.
    if (reply[pos::Letter] == letter::Error)
        return fail({}, ReplyFailure::CommunicationError, rs::rskommunikationsfehler(),
                    rs::rskommunikationsfehler() + again);
    // Both detail bytes must match; one alone falls through to the unknown error.
    if (reply[ErrorDetail] == ReceiverCrcDetail[0] && reply[ErrorDetail + 1] == ReceiverCrcDetail[1])
        return fail({}, ReplyFailure::ReceiverCrcError,
                    QStringLiteral("Übertragungsproblem / CRC Fehler auf der Empfängerseite"),
                    rs::rscrc() + again);
    // The dialog shows the same text as for "E"; only the failure code and the log line tell the
    // two apart.
    return fail({}, ReplyFailure::UnknownError, QStringLiteral("Fehler unbekannt"),
                rs::rskommunikationsfehler() + again);
}

ReplyCheck checkMeasurementHeader(const TUsbReport& reply)
{
    ReplyCheck check;
    check.logLines << QStringLiteral("Messdaten empfangen");
    if (!checkHeader(check, reply, MeasurementReplyLength, HeaderReport::LogFailureOnly))
        return check;
    // Reaching this point vouches for length, device type and version only. The reply's value CRC
    // is not examined.
    check.ok = true;
    return check;
}

} // namespace protocol
