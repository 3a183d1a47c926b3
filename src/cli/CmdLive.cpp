// ksdctl live: a measurement request once a second (or at the given interval),
// each reading printed as it comes.
#include "Command.h"
#include "DeviceLink.h"
#include "LiveFormat.h"
#include "Transfer.h"
#include "protocol/ReplyChecks.h"
#include "protocol/Requests.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

namespace cli {

Status runLive(CommandContext& context)
{
    const Invocation& invocation = context.invocation;
    Status status;
    const std::unique_ptr<DeviceLink> link = context.connect(&status);
    if (!link)
        return status;
    if (invocation.csv)
        context.console.out(csvHeader());

    // Each request at its place on the interval's grid, however long the one
    // before took, so a long log does not drift.
    QElapsedTimer clock;
    clock.start();
    for (qint64 reading = 0; !invocation.count || reading < *invocation.count; ++reading) {
        const qint64 wait = reading * invocation.intervalMs - clock.elapsed();
        if (wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
        const DeviceLink::Exchange exchange =
            link->exchange(protocol::measurementRequest(), protocol::letter::Measurement);
        if (exchange.outcome != DeviceLink::Outcome::Replied)
            return link->statusOf(exchange.outcome);
        if (protocol::classifyReply(exchange.reply) == protocol::ReplyKind::Error)
            return statusOf(protocol::checkErrorReply(exchange.reply));
        status = statusOf(protocol::checkMeasurementHeader(exchange.reply));
        if (!status.ok())
            return status;
        const protocol::Measurement measurement = protocol::decodeMeasurement(exchange.reply);
        const QDateTime now = QDateTime::currentDateTime();
        context.console.out(invocation.csv ? csvLine(measurement, now) : liveLine(measurement, now));
    }
    return {};
}

} // namespace cli
