// ksdctl version and ksdctl freq HZ: the two service requests. The transmitter's
// answers to them have no fixed form; whatever comes is shown.
#include "Command.h"
#include "DeviceLink.h"
#include "Texts.h"
#include "Transfer.h"
#include "common/HexDump.h"
#include "common/NumberFormat.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"

namespace cli {

namespace {

// The answer to a service request: any reply that answers no other request.
bool isServiceAnswer(const protocol::TUsbReport& report)
{
    const protocol::ReplyKind kind = protocol::classifyReply(report);
    return kind == protocol::ReplyKind::Other || kind == protocol::ReplyKind::Error;
}

// The text a service reply carries, up to its first zero byte.
QString replyText(const protocol::TUsbReport& reply)
{
    QString text;
    for (int i = protocol::ServiceReplyText; i < protocol::ReportSize && reply[i] != 0; ++i)
        text += reply[i] >= 0x20 && reply[i] < 0x7F ? QChar(reply[i]) : QLatin1Char('.');
    return text;
}

} // namespace

Status runVersion(CommandContext& context)
{
    Status status;
    const std::unique_ptr<DeviceLink> link = context.connect(&status);
    if (!link)
        return status;
    const DeviceLink::Exchange exchange = link->exchange(protocol::versionRequest(), isServiceAnswer);
    if (exchange.outcome != DeviceLink::Outcome::Replied)
        return link->statusOf(exchange.outcome);
    if (protocol::classifyReply(exchange.reply) == protocol::ReplyKind::Error)
        return statusOf(protocol::checkErrorReply(exchange.reply));
    context.console.out(Texts::tr("Version: %1").arg(replyText(exchange.reply)));
    context.console.out(Texts::tr("Antwort:%1").arg(hexdump::spacedHex(exchange.reply.toByteArray())));
    return {};
}

Status runFreq(CommandContext& context)
{
    const QString text = context.invocation.arguments.first();
    const std::optional<qint64> hertz = numfmt::parseInteger(text);
    if (!hertz || *hertz < protocol::LowestTestHz || *hertz > protocol::HighestTestHz)
        return failure(ExitCode::Usage,
                       Texts::tr("Die Testfrequenz „%1“ ist keine ganze Zahl von %2 bis %3 Hz.")
                           .arg(text, numfmt::formatInteger(protocol::LowestTestHz),
                                numfmt::formatInteger(protocol::HighestTestHz)));
    Status status;
    const std::unique_ptr<DeviceLink> link = context.connect(&status);
    if (!link)
        return status;
    const DeviceLink::Exchange exchange =
        link->exchange(protocol::frequencyTestRequest(static_cast<int>(*hertz)), isServiceAnswer);
    switch (exchange.outcome) {
    case DeviceLink::Outcome::Lost:
        return link->statusOf(exchange.outcome);
    case DeviceLink::Outcome::TimedOut:
        // The transmitter need not answer this request; it was sent.
        context.console.error(Texts::tr("Hinweis: Der Transmitter hat nicht geantwortet."));
        break;
    case DeviceLink::Outcome::Replied:
        if (protocol::classifyReply(exchange.reply) == protocol::ReplyKind::Error)
            return statusOf(protocol::checkErrorReply(exchange.reply));
        break;
    }
    context.console.out(Texts::tr("Testfrequenz %1 Hz gesendet.").arg(numfmt::formatInteger(*hertz)));
    return {};
}

} // namespace cli
