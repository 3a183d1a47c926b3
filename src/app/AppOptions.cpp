/*
 * Turns the command line into AppOptions. The simulation count is taken out first, then
 * QCommandLineParser reads the rest, and finally the values are checked against each other. A bad
 * value does not stop the reading: the remaining options are still filled in, and `error` holds
 * the message of the last check that failed. `error` is never cleared here, so it must be empty
 * beforehand if the caller wants to tell success from failure.
 */
#include "AppOptions.h"

#include "sim/BackendChoice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Writes `id` only when the text parses, so after a bad entry the previous value stays in force.
bool readId(const QString& text, quint16* id)
{
    const std::optional<quint16> value = parseUsbId(text);
    if (value)
        *id = *value;
    return value.has_value();
}

} // namespace

AppOptions parseOptions(const QStringList& givenArguments, QString* error)
{
    QStringList arguments = givenArguments;
    // Must run before the parser: `simulate` is declared below without a value, and
    // QCommandLineParser refuses a value given to such an option, as in "--simulate=3".
    const std::optional<int> count = sim::takeSimulateCount(arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("AppOptions", "Inbetriebnahme und Anzeige des KSD-2x-Devo"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QString file = QCoreApplication::translate("AppOptions", "Datei");
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QCoreApplication::translate("AppOptions", "Mit dem virtuellen Transmitter statt mit USB arbeiten; "
                                                  "--simulate=N mit N virtuellen Transmittern."));
    const QCommandLineOption trace(
        QStringLiteral("sim-trace"),
        QCoreApplication::translate("AppOptions",
                                    "Verkehr des virtuellen Transmitters in <Datei> protokollieren."),
        file);
    const QCommandLineOption state(
        QStringLiteral("sim-state"),
        QCoreApplication::translate("AppOptions",
                                    "Gespeicherte Konfiguration des virtuellen Transmitters zwischen den "
                                    "Läufen in <Datei> behalten."),
        file);
    // The defaults shown in the help come from a fresh TUSBSettings, so the text follows that type
    // when its values change.
    const QCommandLineOption vid(
        QStringLiteral("vid"),
        QCoreApplication::translate("AppOptions", "USB-Hersteller-ID (hex, Vorgabe %1).")
            .arg(usbIdText(TUSBSettings{}.VID)),
        QStringLiteral("hex"));
    const QCommandLineOption pid(
        QStringLiteral("pid"),
        QCoreApplication::translate("AppOptions", "USB-Produkt-ID (hex, Vorgabe %1).")
            .arg(usbIdText(TUSBSettings{}.PID)),
        QStringLiteral("hex"));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QCoreApplication::translate("AppOptions",
                                    "Das Hauptfenster, sobald es die ersten Messwerte zeigt, als "
                                    "PNG-Bild in <Datei> speichern und das Programm beenden."),
        file);
    parser.addOptions({simulate, trace, state, vid, pid, screenshot});
    parser.addPositionalArgument(
        QCoreApplication::translate("AppOptions", "datei"),
        QCoreApplication::translate("AppOptions",
                                    "Konfigurationsdatei (.vek), die nach dem Start geöffnet wird."),
        QCoreApplication::translate("AppOptions", "[datei.vek]"));
    // Ends the program itself for --help, --version and options it does not know; the code below
    // sees only a command line that parsed.
    parser.process(arguments);

    AppOptions options;
    options.simulate = parser.isSet(simulate);
    // An empty count means the given number was not accepted; one transmitter is then assumed and
    // the message set.
    options.simCount = count.value_or(1);
    if (!count && error)
        *error = QCoreApplication::translate("AppOptions", "--simulate=N erwartet eine Anzahl von 1 bis %1.")
                     .arg(sim::kMaxSimulated);
    options.simTrace = parser.value(trace);
    options.screenshot = parser.value(screenshot);
    if (!options.simTrace.isEmpty() && !options.simulate && error)
        *error = QStringLiteral("--sim-trace gilt nur zusammen mit --simulate.");
    options.simState = parser.value(state);
    if (!options.simState.isEmpty() && !options.simulate && error)
        *error = QCoreApplication::translate("AppOptions", "--sim-state gilt nur zusammen mit --simulate.");
    // readId stands before the test of `error`, so a valid ID is stored even when the caller
    // passes no place for a message.
    if (parser.isSet(vid) && !readId(parser.value(vid), &options.usb.VID) && error)
        *error = QStringLiteral("Ungültige USB-Hersteller-ID: %1").arg(parser.value(vid));
    if (parser.isSet(pid) && !readId(parser.value(pid), &options.usb.PID) && error)
        *error = QStringLiteral("Ungültige USB-Produkt-ID: %1").arg(parser.value(pid));
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1 && error)
        *error =
            QCoreApplication::translate("AppOptions", "Nur eine Konfigurationsdatei kann geöffnet werden.");
    // Made absolute at once, so a later change of the working directory does not matter. With
    // several files the first is still taken, beside the message.
    if (!files.isEmpty())
        options.configFile = QFileInfo(files.first()).absoluteFilePath();
    return options;
}
