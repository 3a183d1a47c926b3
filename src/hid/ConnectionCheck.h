#pragma once
// Why the transmitter is or is not reachable, in words a technician can act on:
// which HID devices are there, whether the transmitter opens and what stands in
// the way (rights, another program, a missing udev rule), and the versions a
// support request needs. Used by the window's "Verbindung prüfen…" and by the
// command-line tool alike; both show the text of connectionReport().
#include "hid/HidBackend.h"
#include "hid/SystemProbe.h"
#include "hid/UsbSettings.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace hid {

struct ConnectionCheckInput {
    TUSBSettings ids;           // the identifiers the program looks for
    QString programVersion;     // shown in the report
    bool simulated = false;     // the backend is the virtual transmitter
    bool connectedHere = false; // this program holds the transmitter open now; it is not opened again
    bool dataFolders = true;    // the program needs its languages and report templates beside it
    QString connectedPath;      // the path of the one held open here; empty when not known
};

enum class ConnectionVerdict {
    ConnectedHere,    // open in this program
    Openable,         // present and opens
    PermissionDenied, // present, but this user may not open its node
    Busy,             // present, does not open, and another program holds it
    OpenFailed,       // present, does not open, for another reason
    WrongIdentifiers, // none with these identifiers, but one that looks like it
    NotFound,         // none with these identifiers
};

// What one device with the transmitter's identifiers is to this program.
enum class DeviceState {
    ConnectedHere, // open in this program
    Usable,        // opens
    NoPermission,  // this user may not open its node
    Busy,          // does not open, and another program holds it
    OpenFailed,    // does not open, for another reason
};

struct DeviceFinding {
    HidDeviceInfo device;
    DeviceState state = DeviceState::OpenFailed;
};

struct ConnectionFindings {
    ConnectionCheckInput input;
    ConnectionVerdict verdict = ConnectionVerdict::NotFound;
    bool libraryStarted = true;            // the HID library started (hid_init); without it no device shows
    std::vector<HidDeviceInfo> matching;   // with the transmitter's identifiers
    std::vector<DeviceFinding> states;     // each of them, in the same order
    std::vector<HidDeviceInfo> others;     // every HID device, listed only when none matches
    std::vector<HidDeviceInfo> lookalikes; // among the others: same vendor, or a product named like it
    QString node;                          // the device the verdict is about (connected, usable or first)
    bool deviceNodes = false;              // the node's rights and holders were looked at
    int accessError = 0;                   // errno of the rights check, 0 when allowed
    NodeHolders holders;                   // other programs that have the node open
    QString failure;                       // the HID library's reason when opening failed
    QStringList udevRules;                 // rule files that name the identifiers
    QString userName;
    QStringList userGroups;
    QString qtVersion;
    QString hidapiVersion;
    QString languagesFolder; // empty when the program needs none
    QString reportsFolder;
};

// Looks at everything; opens each device with the identifiers once (and closes
// it at once), except the one connected here.
ConnectionFindings checkConnection(HidBackend& backend, SystemProbe& probe,
                                   const ConnectionCheckInput& input);

// The findings as plain text for a window, a terminal or a support e-mail, in
// the interface language.
QString formatConnectionReport(const ConnectionFindings& findings);

// checkConnection() and formatConnectionReport() in one.
QString connectionReport(HidBackend& backend, SystemProbe& probe, const ConnectionCheckInput& input);

// The udev rule line that lets the user at the machine open the device with
// these identifiers (the line of the rule file the package installs).
QString udevRuleLine(std::uint16_t vendorId, std::uint16_t productId);

// "04d8:003f"
QString formatIds(std::uint16_t vendorId, std::uint16_t productId);

} // namespace hid
