#pragma once
#include "hid/UsbSettings.h"

#include <QString>
#include <QStringList>

struct AppOptions {
    bool simulate = false; // run against the virtual transmitter
    int simCount = 1;      // how many virtual transmitters ("--simulate=N")
    QString simTrace;      // trace file of the virtual transmitter's traffic
    QString simState;      // the virtual transmitter's stored configuration between runs
    TUSBSettings usb;      // USB identifiers of the transmitter
    QString configFile;    // configuration file to open once the window is up; absolute
    QString screenshot;    // picture of the window to save once it shows readings; the program then ends
};

namespace appoptions {

// Reads the command line; every bad option leaves its message in `error`, one
// line each.
AppOptions parseOptions(const QStringList& arguments, QString* error);

} // namespace appoptions
