// ksdctl frame DATEI.vek: the write request the window sends after opening the file.
#include "Command.h"
#include "ConfigurationSteps.h"
#include "common/HexDump.h"
#include "protocol/Requests.h"

namespace cli {

Status runFrame(CommandContext& context)
{
    protocol::ConfigFrameResult frame;
    Status status = writeRequestOfFile(context.invocation.arguments.first(), context.console,
                                       context.invocation.acceptChanges, &frame);
    if (!status.ok())
        return status;
    // Report bytes 0..36: the send buffer without its report number.
    const QByteArray request = frame.sendBuffer.mid(1, protocol::WriteCrcHigh + 1);
    context.console.out(hexdump::spacedHex(request).trimmed());
    return {};
}

} // namespace cli
