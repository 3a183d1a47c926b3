/*
 * Opens a transmitter through the HID backend and runs one request and its reply at a time over
 * it. Both ways of opening either fill the Status and return null, or hand the device to a link
 * whose destructor closes it. An exchange empties the queue, writes the request, then reads until
 * a report passes the caller's test, the device fails or the time is up. statusOf turns that
 * outcome into an exit code and message.
 */
#include "DeviceLink.h"

#include "Texts.h"
#include "common/NumberFormat.h"
#include "common/ReportLength.h"
#include "common/ResourceStrings.h"
#include "protocol/ReplyChecks.h"

#include <QDeadlineTimer>

namespace cli {

std::unique_ptr<DeviceLink> DeviceLink::open(hid::HidBackend& backend, TUSBSettings ids, int timeoutMs,
                                             Status* status)
{
    hid::HidDevice* device = backend.open(ids.VID, ids.PID);
    if (!device) {
        QString message = Texts::tr("Kein Transmitter gefunden (USB %1:%2).")
                              .arg(hid::usbIdText(ids.VID), hid::usbIdText(ids.PID));
        const QString reason = backend.openFailureReason();
        if (!reason.isEmpty())
            message += QLatin1Char('\n') + reason;
        message += QLatin1Char('\n') + Texts::tr("„ksdctl doctor“ sagt, woran es liegt.");
        *status = failure(ExitCode::NoDevice, message);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach, so the link is created
    // with new.
    return std::unique_ptr<DeviceLink>(new DeviceLink(backend, device, timeoutMs));
}

std::unique_ptr<DeviceLink> DeviceLink::openPath(hid::HidBackend& backend, const QString& path, int timeoutMs,
                                                 Status* status)
{
    hid::HidDevice* device = backend.openPath(path);
    if (!device) {
        QString message = Texts::tr("Der Transmitter %1 lässt sich nicht öffnen.").arg(path);
        const QString reason = backend.openFailureReason();
        if (!reason.isEmpty())
            message += QLatin1Char('\n') + reason;
        *status = failure(ExitCode::NoDevice, message);
        return nullptr;
    }
    return std::unique_ptr<DeviceLink>(new DeviceLink(backend, device, timeoutMs));
}

DeviceLink::DeviceLink(hid::HidBackend& backend, hid::HidDevice* device, int timeoutMs)
    : m_backend(backend), m_device(device), m_timeoutMs(timeoutMs)
{
}

DeviceLink::~DeviceLink()
{
    // The backend is held by reference and used once more here, so it must outlive every link
    // opened from it.
    m_backend.close(m_device);
}

void DeviceLink::discardWaitingReports()
{
    // A time-out of 0 takes only what is already waiting. An error ends the loop as well and is
    // not reported from here.
    unsigned char buffer[protocol::ReportSize];
    while (m_backend.readTimeout(m_device, buffer, sizeof buffer, 0) > 0) {
    }
}

DeviceLink::Exchange DeviceLink::exchange(const QByteArray& sendBuffer, const Awaited& awaited)
{
    Exchange result;
    // A reply left over from before must not pass for the answer to this request.
    discardWaitingReports();
    const auto* bytes = reinterpret_cast<const unsigned char*>(sendBuffer.constData());
    if (m_backend.write(m_device, bytes, static_cast<std::size_t>(sendBuffer.size())) < 0) {
        result.outcome = Outcome::Lost;
        return result;
    }
    // One deadline spans all reads of this exchange, so stray reports cannot prolong it: with 1000
    // ms and a stray report after 300, the next read waits 700 at most.
    const QDeadlineTimer deadline(m_timeoutMs);
    for (;;) {
        unsigned char buffer[protocol::ReportSize] = {};
        const int n = m_backend.readTimeout(m_device, buffer, sizeof buffer,
                                            static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
        if (n < 0) {
            result.outcome = Outcome::Lost;
            return result;
        }
        // A short read is no reply, as the window sees it.
        if (usb::isWholeReport(n)) {
            const protocol::TUsbReport report = protocol::TUsbReport::fromData(buffer, std::size_t(n));
            if (awaited(report)) {
                result.outcome = Outcome::Replied;
                result.reply = report;
                return result;
            }
        }
        // Checked only after a read, so even a time-out of 0 looks once for a reply. The result
        // still holds its initial TimedOut.
        if (deadline.hasExpired())
            return result;
    }
}

DeviceLink::Exchange DeviceLink::exchange(const QByteArray& sendBuffer, quint8 replyLetter)
{
    // An error reply is accepted whatever letter was awaited, so a refusal ends the wait at once
    // instead of running into the time-out. Replied therefore does not mean success; the caller
    // still has to look at the reply.
    return exchange(sendBuffer, [replyLetter](const protocol::TUsbReport& report) {
        const protocol::ReplyKind kind = protocol::classifyReply(report);
        return kind == protocol::ReplyKind::Error ||
               (kind != protocol::ReplyKind::NotAReply && report[protocol::pos::Letter] == replyLetter);
    });
}

Status DeviceLink::statusOf(Outcome outcome) const
{
    // Replied gives an Ok status even when the reply is an error, because only the transport is
    // judged here.
    switch (outcome) {
    case Outcome::Replied:
        break;
    case Outcome::TimedOut:
        return failure(ExitCode::Timeout,
                       rs::rstimeout() + QLatin1Char(' ') +
                           Texts::tr("(keine Antwort in %1 ms)").arg(numfmt::formatInteger(m_timeoutMs)));
    case Outcome::Lost:
        return failure(ExitCode::NoDevice, Texts::tr("Die Verbindung zum Transmitter ist verloren."));
    }
    return {};
}

} // namespace cli
