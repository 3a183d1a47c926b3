#pragma once
// The HID backend a program runs against: hidapi, or under "--simulate" the
// virtual transmitter with its trace, its stored configuration and, for tests,
// a fault switched on from the start.
#include "hid/HidBackend.h"
#include "hid/UsbSettings.h"
#include "sim/VirtualTransmitter.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace sim {

struct SimulationOptions {
    bool simulate = false;
    int count = 1;     // virtual transmitters, each with its own serial number and state
    QString tracePath; // traffic of the virtual transmitter; empty for none
    QString statePath; // its stored configuration between runs (stateFileOf()); empty for none
    QString fault;     // a fault name (faultNames()), empty for none
};

// A fault as named on the command line: "name" or "name:milliseconds" (the
// delay of "delayed"), either followed by "@N" for the N-th transmitter only
// (from 1). "unplugged" is no fault of the transmitter but its absence.
struct FaultChoice {
    Fault fault = Fault::None;
    int delayMs = 0;
    bool unplugged = false;
    int transmitter = 0; // 1 for the first, ...; 0 for every one
};
std::optional<FaultChoice> faultFromName(const QString& name);
QStringList faultNames();

// The state file of one of `count` transmitters: `path` itself for a single
// one; with several, each has its own beside it with its serial number in the
// name, "zustand.txt" giving "zustand-SIM-0001.txt", "zustand-SIM-0002.txt", ...
QString stateFileOf(const QString& path, int count, std::size_t unit);

// The most virtual transmitters one run simulates.
constexpr int MaxSimulated = 16;

// "--simulate=N" in `arguments` becomes "--simulate" (a switch for the option
// parser), and N is returned: 1 without it, nothing when N is no number from 1
// to MaxSimulated. A wrong N is replaced too, so that the parser can go on and
// report any further mistake.
std::optional<int> takeSimulateCount(QStringList& arguments);

enum class BackendProblem {
    None,
    UnknownFault,
    StateFile, // damaged or unreadable
    TraceFile, // cannot be opened
};

// nullptr, with the reason in `error` and `problem`, when a file of the
// simulation cannot be used or the fault is not known.
std::unique_ptr<hid::HidBackend> createBackend(const SimulationOptions& options, TUSBSettings ids,
                                               QString* error, BackendProblem* problem = nullptr);

} // namespace sim
