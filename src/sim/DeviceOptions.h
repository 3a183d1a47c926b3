#pragma once
// The command-line options the window and ksdctl share: which transmitter to
// talk to, a real one by its USB identifiers or the virtual one. Both programs
// take their names, texts and checks from this one table.
#include "hid/UsbSettings.h"
#include "sim/BackendChoice.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace sim {

struct DeviceOption {
    QStringList names;
    const char* valueName;            // translatable in the context "DeviceOptions"; nullptr for a switch
    const char* description;          // translatable in the context "DeviceOptions"
    QStringList descriptionArguments; // fill the description's %1, %2, ...
    bool needsSimulation;             // valid only together with --simulate
    // Stores the option's value; returns why it cannot, or an empty text.
    QString (*take)(const QString& name, const QString& value, SimulationOptions& simulation,
                    TUSBSettings& usb);
};

const std::vector<DeviceOption>& deviceOptions();
// nullptr when no shared option has this (long) name.
const DeviceOption* findDeviceOption(const QString& name);

QString valueNameText(const DeviceOption& option);   // translated
QString descriptionText(const DeviceOption& option); // translated and filled in

// The error when "--simulate=N" names no count takeSimulateCount() accepts.
QString simulateCountError();
// The error when an option that needs the simulation comes without it.
QString needsSimulationError(const QString& name);

} // namespace sim
