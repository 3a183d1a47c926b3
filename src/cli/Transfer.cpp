#include "Transfer.h"

#include "protocol/Requests.h"
#include "protocol/SettingsFrame.h"

namespace cli {

namespace {

// The reply to a configuration request: the error reply's or the checks' failure,
// or ok.
Status checkedReply(const DeviceLink& link, const DeviceLink::Exchange& exchange)
{
    if (exchange.outcome != DeviceLink::Outcome::Replied)
        return link.statusOf(exchange.outcome);
    if (protocol::classifyReply(exchange.reply) == protocol::ReplyKind::Error)
        return statusOf(protocol::checkErrorReply(exchange.reply));
    return statusOf(protocol::checkConfigReply(exchange.reply));
}

} // namespace

Status statusOf(const protocol::ReplyCheck& check)
{
    if (check.ok)
        return {};
    // The dialog's lines, one per line here; a check that tells no dialog (a
    // measurement reply) says it in its last log line.
    QString text = check.failureText;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty() && !check.logLines.isEmpty())
        text = check.logLines.last();
    switch (check.failure) {
    case protocol::ReplyFailure::None:
        break;
    case protocol::ReplyFailure::Length:
    case protocol::ReplyFailure::DeviceType:
    case protocol::ReplyFailure::Version:
        return failure(ExitCode::UnexpectedReply, text);
    case protocol::ReplyFailure::Crc:
    case protocol::ReplyFailure::ReceiverCrcError:
        return failure(ExitCode::Crc, text);
    case protocol::ReplyFailure::CommunicationError:
    case protocol::ReplyFailure::UnknownError:
        return failure(ExitCode::ErrorReply, text);
    }
    return failure(ExitCode::UnexpectedReply, text);
}

Status readConfiguration(DeviceLink& link, protocol::TUsbReport* reply)
{
    const DeviceLink::Exchange exchange =
        link.exchange(protocol::configReadRequest(), protocol::letter::ConfigRead);
    Status status = checkedReply(link, exchange);
    if (!status.ok())
        return status;
    // A configuration the lists cannot show is not taken over at all, as in the window.
    const QString unsupported = protocol::unsupportedReadReply(exchange.reply);
    if (!unsupported.isEmpty())
        return failure(ExitCode::UnexpectedReply, unsupported);
    *reply = exchange.reply;
    return {};
}

Status writeConfiguration(DeviceLink& link, const QByteArray& sendBuffer)
{
    return checkedReply(link, link.exchange(sendBuffer, protocol::letter::ConfigWritten));
}

} // namespace cli
