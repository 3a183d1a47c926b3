/*
 * Keeps the shared command-line options in one static table and turns its rows into translated
 * text. A caller finds a row through findDeviceOption() and calls its take function, which writes
 * into the simulation settings or the USB identifiers and returns any failure as text. The table
 * holds source strings that translated() looks up on each request, so the texts follow the
 * translator installed at that moment. needsSimulation is recorded here but not checked.
 */
#include "sim/DeviceOptions.h"

#include <QCoreApplication>

namespace sim {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("DeviceOptions", text);
}

// Leaves `id` as it was when `value` does not parse. The sample in the message is the default
// vendor ID, for --pid as well.
QString takeId(const QString& name, const QString& value, quint16& id)
{
    const std::optional<quint16> parsed = hid::parseUsbId(value);
    if (!parsed)
        return translated(QT_TRANSLATE_NOOP("DeviceOptions",
                                            "--%1 erwartet eine Kennung in Hex wie %2, nicht „%3“."))
            .arg(name, hid::usbIdText(TUSBSettings{}.VID), value);
    id = *parsed;
    return {};
}

} // namespace

const std::vector<DeviceOption>& deviceOptions()
{
    // Built on the first call and never changed, so pointers from findDeviceOption() stay valid
    // until the program ends. The rows are filled by position: a new field in DeviceOption has to
    // go into the same place in each row. The lambdas capture nothing, which lets them convert to
    // the plain function pointer `take`.
    static const std::vector<DeviceOption> table{
        {{QStringLiteral("simulate")},
         nullptr,
         QT_TRANSLATE_NOOP("DeviceOptions",
                           "Mit dem virtuellen Transmitter statt über USB arbeiten; --simulate=N mit N "
                           "virtuellen Transmittern."),
         {},
         false,
         [](const QString&, const QString&, SimulationOptions& simulation, TUSBSettings&) {
             // The value is ignored; the N of --simulate=N is taken out by takeSimulateCount().
             simulation.simulate = true;
             return QString();
         }},
        {{QStringLiteral("vid")},
         QT_TRANSLATE_NOOP("DeviceOptions", "hex"),
         QT_TRANSLATE_NOOP("DeviceOptions", "USB-Hersteller-ID (Vorgabe %1)."),
         {hid::usbIdText(TUSBSettings{}.VID)},
         false,
         [](const QString& name, const QString& value, SimulationOptions&, TUSBSettings& usb) {
             return takeId(name, value, usb.VID);
         }},
        {{QStringLiteral("pid")},
         QT_TRANSLATE_NOOP("DeviceOptions", "hex"),
         QT_TRANSLATE_NOOP("DeviceOptions", "USB-Produkt-ID (Vorgabe %1)."),
         {hid::usbIdText(TUSBSettings{}.PID)},
         false,
         [](const QString& name, const QString& value, SimulationOptions&, TUSBSettings& usb) {
             return takeId(name, value, usb.PID);
         }},
        {{QStringLiteral("sim-trace")},
         QT_TRANSLATE_NOOP("DeviceOptions", "Datei"),
         QT_TRANSLATE_NOOP("DeviceOptions", "Verkehr des virtuellen Transmitters in <Datei> protokollieren."),
         {},
         true,
         [](const QString&, const QString& value, SimulationOptions& simulation, TUSBSettings&) {
             simulation.tracePath = value;
             return QString();
         }},
        {{QStringLiteral("sim-state")},
         QT_TRANSLATE_NOOP("DeviceOptions", "Datei"),
         QT_TRANSLATE_NOOP("DeviceOptions",
                           "Gespeicherte Konfiguration des virtuellen Transmitters zwischen den Läufen "
                           "in <Datei> behalten."),
         {},
         true,
         [](const QString&, const QString& value, SimulationOptions& simulation, TUSBSettings&) {
             simulation.statePath = value;
             return QString();
         }},
    };
    return table;
}

const DeviceOption* findDeviceOption(const QString& name)
{
    for (const DeviceOption& option : deviceOptions())
        if (option.names.contains(name))
            return &option;
    return nullptr;
}

QString valueNameText(const DeviceOption& option)
{
    return option.valueName ? translated(option.valueName) : QString();
}

QString descriptionText(const DeviceOption& option)
{
    QString text = translated(option.description);
    // Each arg() call fills the lowest-numbered marker still left, so the first argument lands in
    // %1 and the next in %2.
    for (const QString& argument : option.descriptionArguments)
        text = text.arg(argument);
    return text;
}

QString simulateCountError()
{
    return translated(QT_TRANSLATE_NOOP("DeviceOptions", "--simulate=N erwartet eine Anzahl von 1 bis %1."))
        .arg(MaxSimulated);
}

QString needsSimulationError(const QString& name)
{
    return translated(QT_TRANSLATE_NOOP("DeviceOptions", "--%1 gilt nur zusammen mit --simulate.")).arg(name);
}

} // namespace sim
