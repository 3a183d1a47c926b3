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
    QString tracePath; // traffic of the virtual transmitter; empty for none
    QString statePath; // its stored configuration between runs; empty for none
    QString fault;     // a fault name (faultNames()), empty for none
};

// A fault as named on the command line: "name" or "name:milliseconds" (the
// delay of "delayed"). "unplugged" is no fault of the transmitter but its absence.
struct FaultChoice {
    Fault fault = Fault::None;
    int delayMs = 0;
    bool unplugged = false;
};
std::optional<FaultChoice> faultFromName(const QString& name);
QStringList faultNames();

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
