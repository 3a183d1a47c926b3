#include "hid/ConnectionCheck.h"

#include "common/DataFolders.h"
#include "hid/HidapiBackend.h"

#include <QtGlobal>
#include <cerrno>

namespace hid {

namespace {

bool looksLikeTransmitter(const HidDeviceInfo& device, const TUSBSettings& ids)
{
    const auto named = [](const QString& text) {
        return text.contains(QLatin1String("KSD"), Qt::CaseInsensitive);
    };
    return device.vendorId == ids.VID || named(device.product) || named(device.manufacturer);
}

ConnectionVerdict whyNotOpened(const ConnectionFindings& findings)
{
    if (findings.accessError == EACCES || findings.accessError == EPERM)
        return ConnectionVerdict::PermissionDenied;
    if (!findings.holders.processes.empty())
        return ConnectionVerdict::Busy;
    return ConnectionVerdict::OpenFailed;
}

} // namespace

QString formatIds(std::uint16_t vendorId, std::uint16_t productId)
{
    return QStringLiteral("%1:%2")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'));
}

QString udevRuleLine(std::uint16_t vendorId, std::uint16_t productId)
{
    return QStringLiteral("SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\", "
                          "TAG+=\"uaccess\"")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'));
}

ConnectionFindings checkConnection(HidBackend& backend, SystemProbe& probe, const ConnectionCheckInput& input)
{
    ConnectionFindings findings;
    findings.input = input;
    findings.qtVersion = QString::fromLatin1(qVersion());
    findings.hidapiVersion = HidapiBackend::libraryVersion();
    if (input.dataFolders) {
        findings.languagesFolder = datafolders::programDataFolder(QStringLiteral("languages"));
        findings.reportsFolder = datafolders::programDataFolder(QStringLiteral("reports"));
    }
    const bool system = probe.hasDeviceNodes() && !input.simulated;
    if (system) {
        findings.udevRules = probe.udevRulesFor(input.ids.VID, input.ids.PID);
        findings.userName = probe.userName();
        findings.userGroups = probe.userGroups();
    }

    findings.matching = backend.enumerate(input.ids.VID, input.ids.PID);
    if (findings.matching.empty()) {
        findings.others = backend.enumerate(0, 0);
        for (const HidDeviceInfo& device : findings.others)
            if (looksLikeTransmitter(device, input.ids))
                findings.lookalikes.push_back(device);
        findings.verdict =
            findings.lookalikes.empty() ? ConnectionVerdict::NotFound : ConnectionVerdict::WrongIdentifiers;
        return findings;
    }

    // Opening takes the first device with the identifiers; that one is examined.
    findings.node = findings.matching.front().path;
    findings.deviceNodes = system && findings.node.startsWith(QLatin1String("/dev/"));
    if (findings.deviceNodes) {
        findings.accessError = probe.accessError(findings.node);
        findings.holders = probe.processesHolding(findings.node);
    }

    if (input.connectedHere) {
        findings.verdict = ConnectionVerdict::ConnectedHere;
        return findings;
    }
    if (HidDevice* device = backend.open(input.ids.VID, input.ids.PID)) {
        backend.close(device);
        findings.verdict = ConnectionVerdict::Openable;
        return findings;
    }
    findings.failure = backend.openFailureReason();
    findings.verdict = whyNotOpened(findings);
    return findings;
}

QString connectionReport(HidBackend& backend, SystemProbe& probe, const ConnectionCheckInput& input)
{
    return formatConnectionReport(checkConnection(backend, probe, input));
}

} // namespace hid
