#include "FuzzEntries.h"
#include "SettingsDomain.h"
#include "TForm1.h"
#include "protocol/ReplyChecks.h"
#include "protocol/SettingsFrame.h"
#include "sim/SimHidBackend.h"

#include <QList>
#include <QStandardPaths>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <optional>

namespace fuzzing {

namespace {

using protocol::ReplyKind;
using protocol::TUsbReport;

// The program's own main window, with no transmitter plugged in: the reports
// go straight into its reply handler, as the reader hands them over. One window
// serves every input; each input starts from the default settings.
struct Window {
    sim::SimHidBackend backend;
    std::unique_ptr<TForm1> form;

    Window()
    {
        // The window reads its preferences; the fuzzer's must not be the user's.
        QStandardPaths::setTestModeEnabled(true);
        backend.setPlugged(false);
        form = std::make_unique<TForm1>(backend);
    }
    config::Settings& settings() { return form->settings(); }
    void reset()
    {
        for (const config::SettingInfo& info : config::allSettings())
            settings().setValue(info.id, info.defaultValue);
        form->UpdatePanel(QStringLiteral("FormCreate"));
    }
    QList<QVariant> values()
    {
        QList<QVariant> all;
        for (const config::SettingInfo& info : config::allSettings())
            all << settings().value(info.id);
        return all;
    }
};

Window& window()
{
    // Never destroyed: the application it needs is gone by the time statics are.
    static Window* const w = new Window;
    return *w;
}

// What the checks of the protocol say of a reply, independently of the window:
// whether a read reply may be taken over, and a broken promise of the checks.
QString checkedReply(const TUsbReport& report, bool* mayTakeOver)
{
    *mayTakeOver = false;
    switch (protocol::classifyReply(report)) {
    case ReplyKind::Error: {
        const protocol::ReplyCheck check = protocol::checkErrorReply(report);
        if (check.ok)
            return QStringLiteral("a damaged reply passed its checks");
        if (check.failureText.isEmpty())
            return QStringLiteral("a refused reply has no text for the dialog");
        return {};
    }
    case ReplyKind::ConfigRead:
    case ReplyKind::ConfigWritten: {
        const protocol::ReplyCheck check = protocol::checkConfigReply(report);
        if (!check.ok)
            return check.failureText.isEmpty() ? QStringLiteral("a refused reply has no text for the dialog")
                                               : QString();
        *mayTakeOver = report[protocol::pos::Letter] == protocol::letter::ConfigRead &&
                       protocol::unsupportedReadReply(report).isEmpty();
        return {};
    }
    case ReplyKind::Measurement:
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
    fixed[protocol::pos::Start] = protocol::ReplyStart;
    fixed[protocol::pos::DeviceType] = protocol::DeviceTypeCode;
    fixed[protocol::pos::Version] = protocol::ProtocolVersion;
    if (letter == protocol::letter::ConfigRead || letter == protocol::letter::ConfigWritten) {
        fixed[protocol::pos::Length] = protocol::ConfigReplyLength;
        protocol::sealConfigReply(fixed);
    } else if (letter == protocol::letter::Measurement) {
        fixed[protocol::pos::Length] = protocol::MeasurementReplyLength;
    } else {
        return std::nullopt;
    }
    return fixed == report ? std::nullopt : std::optional(fixed);
}

QString handOver(const TUsbReport& report, Window& w)
{
    bool mayTakeOver = false;
    if (QString problem = checkedReply(report, &mayTakeOver); !problem.isEmpty())
        return problem;
    const QList<QVariant> before = w.values();
    w.form->EasyHID1RecvData(report.bytes.data(), protocol::ReportSize);
    if (!mayTakeOver && w.values() != before)
        return QStringLiteral("a report that was not taken over changed a setting");
    if (QString problem = outsideDomain(w.settings()); !problem.isEmpty())
        return problem;
    if (mayTakeOver)
        return delaysNotBytes(w.settings());
    return {};
}

} // namespace

QString receivedReport(const std::uint8_t* data, std::size_t size)
{
    // The reader hands over one 64-byte report at a time; a longer input is a
    // series of them, as a session with the transmitter brings.
    constexpr std::size_t maxReports = 8;
    Window& w = window();
    w.reset();
    for (std::size_t at = 0, n = 0; (at < size || n == 0) && n < maxReports;
         at += protocol::ReportSize, ++n) {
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
