#include "FuzzEntries.h"
#include "SettingsDomain.h"
#include "common/HexDump.h"
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "config/SettingsEvents.h"
#include "protocol/Measurement.h"
#include "protocol/ReplyChecks.h"
#include "protocol/SettingsFrame.h"

#include <QList>
#include <QVariant>
#include <algorithm>

namespace fuzzing {

namespace {

using protocol::ReplyKind;
using protocol::TUsbReport;

// The window's settings with the reactions every program write triggers.
struct Window {
    config::Settings settings;
    config::EditingRules rules{settings};
    config::SettingsEvents events{settings, rules, config::SettingsHooks{}};
    QStringList log;

    Window()
    {
        rules.setLogSink([this](const QString& line) { log << line; });
        events.updatePanel(QStringLiteral("FormCreate"));
    }
    void append(const QString& line)
    {
        // The log's lines only need to exist; keeping them all would make a long
        // input slow for nothing.
        if (log.size() > 256)
            log.clear();
        log << line;
    }
    QList<QVariant> values() const
    {
        QList<QVariant> all;
        for (const config::SettingInfo& info : config::allSettings())
            all << settings.value(info.id);
        return all;
    }
};

QString failedCheckText(const protocol::ReplyCheck& check)
{
    if (check.ok)
        return QStringLiteral("a damaged reply passed its checks");
    if (check.failureText.isEmpty())
        return QStringLiteral("a refused reply has no text for the dialog");
    return {};
}

QString measurement(const TUsbReport& report, Window& w)
{
    const protocol::ReplyCheck header = protocol::checkMeasurementHeader(report);
    for (const QString& line : header.logLines)
        w.append(line);
    if (!header.ok)
        return {};
    const protocol::ConfigFrameResult frame =
        protocol::BuildConfigFrame(w.settings, w.rules, [&w](const QString& line) { w.append(line); });
    if (!frame.ok())
        return {};
    if (frame.sendBuffer.size() != protocol::kSendBufferSize)
        return QStringLiteral("a configuration frame of %1 bytes").arg(frame.sendBuffer.size());
    const protocol::Measurement m = protocol::decodeMeasurement(report);
    w.append(protocol::configCrcLine(protocol::configCrcMatches(m, frame.sendBuffer)));
    for (const QString& line : protocol::detailLines(m))
        w.append(line);
    for (const QString& text :
         {protocol::ohmText(m.ohmRaw), protocol::temperatureText(m.tempRaw),
          protocol::conductivityText(m.lfUncompensatedNs), protocol::conductivityText(m.lfCompensatedNs),
          protocol::shuntText(m.shunt), protocol::receivedCrcLine(m)})
        if (text.isEmpty())
            return QStringLiteral("an empty live text");
    return {};
}

// One report through the window's dispatch. True in `tookOver` when a read
// reply went into the settings.
QString dispatch(const TUsbReport& report, Window& w, bool* tookOver)
{
    *tookOver = false;
    w.append(QStringLiteral("X"));
    for (const QString& line : hexdump::dumpLines(report.toByteArray()))
        w.append(line);
    switch (protocol::classifyReply(report)) {
    case ReplyKind::Error: {
        const protocol::ReplyCheck check = protocol::checkErrorReply(report);
        return failedCheckText(check);
    }
    case ReplyKind::ConfigRead:
    case ReplyKind::ConfigWritten: {
        const protocol::ReplyCheck check = protocol::checkConfigReply(report);
        for (const QString& line : check.logLines)
            w.append(line);
        if (!check.ok)
            return check.failureText.isEmpty() ? QStringLiteral("a refused reply has no text for the dialog")
                                               : QString();
        if (report[protocol::pos::Letter] != protocol::letter::ConfigRead)
            return {};
        if (!protocol::unsupportedReadReply(report).isEmpty())
            return {};
        protocol::applyReadReply(report, w.settings, w.rules, [&w](const QString& line) { w.append(line); });
        *tookOver = true;
        return {};
    }
    case ReplyKind::Measurement:
        return measurement(report, w);
    case ReplyKind::NotAReply:
    case ReplyKind::Other:
        return {};
    }
    return {};
}

// The same payload with the header and the CRC a transmitter would give it, so
// that every payload also reaches the take-over and the decoding.
std::optional<TUsbReport> wellFormed(const TUsbReport& report)
{
    const quint8 letter = report[protocol::pos::Letter];
    TUsbReport fixed = report;
    fixed[protocol::pos::Start] = protocol::kReplyStart;
    fixed[protocol::pos::DeviceType] = protocol::kDeviceType;
    fixed[protocol::pos::Version] = protocol::kProtocolVersion;
    if (letter == protocol::letter::ConfigRead || letter == protocol::letter::ConfigWritten) {
        fixed[protocol::pos::Length] = protocol::kConfigReplyLength;
        protocol::sealConfigReply(fixed);
    } else if (letter == protocol::letter::Measurement) {
        fixed[protocol::pos::Length] = protocol::kMeasurementReplyLength;
    } else {
        return std::nullopt;
    }
    return fixed == report ? std::nullopt : std::optional(fixed);
}

QString handOver(const TUsbReport& report, Window& w)
{
    const QList<QVariant> before = w.values();
    bool tookOver = false;
    if (QString problem = dispatch(report, w, &tookOver); !problem.isEmpty())
        return problem;
    if (!tookOver && w.values() != before)
        return QStringLiteral("a report that was not taken over changed a setting");
    if (QString problem = outsideDomain(w.settings); !problem.isEmpty())
        return problem;
    if (tookOver)
        return delaysNotBytes(w.settings);
    return {};
}

} // namespace

QString receivedReport(const std::uint8_t* data, std::size_t size)
{
    // The reader hands over one 64-byte report at a time; a longer input is a
    // series of them, as a session with the transmitter brings.
    constexpr std::size_t maxReports = 8;
    Window w;
    for (std::size_t at = 0, n = 0; (at < size || n == 0) && n < maxReports;
         at += protocol::kReportSize, ++n) {
        const TUsbReport report = TUsbReport::fromData(data + std::min(at, size), size - std::min(at, size));
        if (QString problem = handOver(report, w); !problem.isEmpty())
            return problem;
        if (const std::optional<TUsbReport> fixed = wellFormed(report))
            if (QString problem = handOver(*fixed, w); !problem.isEmpty())
                return problem;
    }
    return {};
}

} // namespace fuzzing
