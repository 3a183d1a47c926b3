#pragma once
// The checks the program runs on a received report, as data: what to log, in
// order, and what the transfer dialog should show. The caller writes the lines
// and drives the dialog; nothing here touches a window.
#include "protocol/UsbReport.h"

#include <QString>
#include <QStringList>

namespace protocol {

enum class ReplyKind {
    NotAReply,     // byte 0 is not "C": logged, nothing else
    ConfigRead,    // "S"
    ConfigWritten, // "s"
    Measurement,   // "M"
    Error,         // "E", or "C" with the receiver's complaint in bytes 4, 5
    Other,         // any other letter: logged, nothing else
};

ReplyKind classifyReply(const TUsbReport& report);

enum class ReplyFailure {
    None,
    Length,
    DeviceType,
    Version,
    Crc,
    CommunicationError, // "E"
    ReceiverCrcError,   // "C" "R" "C"
    UnknownError,       // any other "C"
};

struct ReplyCheck {
    bool ok = false;
    ReplyFailure failure = ReplyFailure::None;
    QStringList logLines;
    // For the transfer dialog; empty when ok and for measurement replies, which
    // never report to it. Lines are joined by "\r".
    QString failureText;
};

// "S" and "s": header and CRC. On success the last line is "CRC OK:"; for "S"
// the caller then applies decodeConfigReply().
ReplyCheck checkConfigReply(const TUsbReport& reply);

// "E" and "C": never ok; one log line and the dialog's text.
ReplyCheck checkErrorReply(const TUsbReport& reply);

// "M": header only. The failure lines end the handling; nothing goes to the dialog.
ReplyCheck checkMeasurementHeader(const TUsbReport& reply);

// The CRC a configuration reply ("S", "s") must carry in bytes 36, 37: CRC-16
// over bytes 4..35.
quint16 configReplyCrc(const TUsbReport& reply);
// Stores that CRC, low byte first, as the transmitter does.
void sealConfigReply(TUsbReport& reply);

} // namespace protocol
