/*
 * Finds out how far a connection to the transmitter gets and turns that into one verdict.
 * checkConnection() lists the devices with the wanted identifiers, has deviceState() try each one,
 * picks the device the verdict is about and probes its node again for the details. When no device
 * matches, it looks through all HID devices for similar ones instead. The findings fill up step by
 * step, and later steps read what earlier ones stored, so the order of the steps matters.
 */
#include "hid/ConnectionCheck.h"

#include "common/DataFolders.h"
#include "hid/HidapiBackend.h"

#include <QtGlobal>
#include <cerrno>

namespace hid {

namespace {

// Asked only when no device has both identifiers, so a vendor match here means a different product
// number. The names also catch a device whose vendor number differs.
bool looksLikeTransmitter(const HidDeviceInfo& device, const TUSBSettings& ids)
{
    const auto named = [](const QString& text) {
        return text.contains(QLatin1String("KSD"), Qt::CaseInsensitive);
    };
    return device.vendorId == ids.VID || named(device.product) || named(device.manufacturer);
}

// Missing rights go before other holders: closing the other program would not help a user who may
// not open the node. Where the node was not probed, the error is 0 and the holders are empty,
// which leaves OpenFailed.
ConnectionVerdict whyNotOpened(const ConnectionFindings& findings)
{
    if (findings.accessError == EACCES || findings.accessError == EPERM)
        return ConnectionVerdict::PermissionDenied;
    if (!findings.holders.processes.empty())
        return ConnectionVerdict::Busy;
    return ConnectionVerdict::OpenFailed;
}

// Needs `findings.matching` complete, since its size decides the case of an unknown path: with two
// matching devices and no path, neither counts as connected here and both are opened.
DeviceState deviceState(HidBackend& backend, SystemProbe& probe, bool system,
                        const ConnectionCheckInput& input, ConnectionFindings& findings,
                        const HidDeviceInfo& device)
{
    // Without its path the one connected here is the only one there is.
    if (input.connectedHere && (device.path == input.connectedPath ||
                                (input.connectedPath.isEmpty() && findings.matching.size() == 1)))
        return DeviceState::ConnectedHere;
    if (HidDevice* opened = backend.openPath(device.path)) {
        backend.close(opened);
        return DeviceState::Usable;
    }
    // Keeps the reason of the first device that failed, even if a later one opens and the verdict
    // is about that one.
    if (findings.failure.isEmpty())
        findings.failure = backend.openFailureReason();
    // Rights and holders can only be looked up for a device node; other paths end as OpenFailed.
    if (system && device.path.startsWith(QLatin1String("/dev/"))) {
        const int error = probe.accessError(device.path);
        if (error == EACCES || error == EPERM)
            return DeviceState::NoPermission;
        if (!probe.processesHolding(device.path).processes.empty())
            return DeviceState::Busy;
    }
    return DeviceState::OpenFailed;
}

} // namespace

// Pads each number to four hex digits, so 0x3f becomes "003f".
QString formatIds(std::uint16_t vendorId, std::uint16_t productId)
{
    return QStringLiteral("%1:%2")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'));
}

QString udevRuleLine(std::uint16_t vendorId, std::uint16_t productId)
{
    // udev compares these attributes as text, and the system writes them as four lowercase hex
    // digits; without the leading zeros the rule would not match.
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
    // A simulated transmitter has no node, so the rules, the user's groups and the node probes are
    // left out for it.
    const bool system = probe.hasDeviceNodes() && !input.simulated;
    if (system) {
        findings.udevRules = probe.udevRulesFor(input.ids.VID, input.ids.PID);
        findings.userName = probe.userName();
        findings.userGroups = probe.userGroups();
    }

    // The library starts once per program; asked again, it answers at once.
    // Where it cannot start (Wine, a damaged system) it finds no device at all,
    // and the report says why instead of sending the user to the cable.
    findings.libraryStarted = input.simulated || backend.init() == 0;
    findings.matching = backend.enumerate(input.ids.VID, input.ids.PID);
    // Returning here also guards the code below, which reads `states[0]` and so needs at least one
    // matching device.
    if (findings.matching.empty()) {
        findings.others = backend.enumerate(0, 0);
        for (const HidDeviceInfo& device : findings.others)
            if (looksLikeTransmitter(device, input.ids))
                findings.lookalikes.push_back(device);
        findings.verdict =
            findings.lookalikes.empty() ? ConnectionVerdict::NotFound : ConnectionVerdict::WrongIdentifiers;
        return findings;
    }

    for (const HidDeviceInfo& device : findings.matching)
        findings.states.push_back({device, deviceState(backend, probe, system, input, findings, device)});

    // The verdict speaks of the transmitter connected here, else of the first
    // that opens, else of the first there is.
    std::size_t about = 0;
    // A usable device replaces only one that is neither usable nor connected, while a connected
    // one replaces any. For OpenFailed, Usable, Usable the choice is index 1; with ConnectedHere
    // as a fourth it is index 3.
    for (std::size_t i = 0; i < findings.states.size(); ++i)
        if (findings.states[i].state == DeviceState::ConnectedHere ||
            (findings.states[i].state == DeviceState::Usable &&
             findings.states[about].state != DeviceState::ConnectedHere &&
             findings.states[about].state != DeviceState::Usable)) {
            about = i;
        }
    findings.node = findings.states[about].device.path;
    findings.deviceNodes = system && findings.node.startsWith(QLatin1String("/dev/"));
    // Probed again because deviceState() hands back only a state, while the report and
    // whyNotOpened() need the error number and the holders of the chosen node.
    if (findings.deviceNodes) {
        findings.accessError = probe.accessError(findings.node);
        findings.holders = probe.processesHolding(findings.node);
    }
    switch (findings.states[about].state) {
    case DeviceState::ConnectedHere:
        findings.verdict = ConnectionVerdict::ConnectedHere;
        break;
    case DeviceState::Usable:
        findings.verdict = ConnectionVerdict::Openable;
        break;
    // The three failures share one path: the verdict comes from the probe just made, not from the
    // state found earlier, so that it agrees with the details in the findings.
    case DeviceState::NoPermission:
    case DeviceState::Busy:
    case DeviceState::OpenFailed:
        findings.verdict = whyNotOpened(findings);
        break;
    }
    return findings;
}

QString connectionReport(HidBackend& backend, SystemProbe& probe, const ConnectionCheckInput& input)
{
    return formatConnectionReport(checkConnection(backend, probe, input));
}

} // namespace hid
