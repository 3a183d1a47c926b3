/*
 * Turns the command line into one AppOptions value. The simulate count is handled first on a copy
 * of the arguments, then Qt's parser reads the list, and each device option that was given is
 * applied by its own take() function. Problems are gathered along the way and handed over together
 * at the end, so the caller has to look at `error` before relying on the result.
 */
#include "AppOptions.h"

#include "sim/DeviceOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace appoptions {

AppOptions parseOptions(const QStringList& givenArguments, QString* error)
{
    QStringList arguments = givenArguments;
    // Works on the copy and runs before process(), which reads the same list. An empty result
    // becomes an error below, and simCount then falls back to 1.
    const std::optional<int> count = sim::takeSimulateCount(arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("AppOptions", "Inbetriebnahme und Anzeige des KSD-2x-Devo"));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const sim::DeviceOption& shared : sim::deviceOptions())
        parser.addOption(
            QCommandLineOption(shared.names, sim::descriptionText(shared), sim::valueNameText(shared)));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QCoreApplication::translate("AppOptions",
                                    "Das Hauptfenster, sobald es die ersten Messwerte zeigt, als "
                                    "PNG-Bild in <Datei> speichern und das Programm beenden."),
        QCoreApplication::translate("AppOptions", "Datei"));
    parser.addOption(screenshot);
    parser.addPositionalArgument(
        QCoreApplication::translate("AppOptions", "datei"),
        QCoreApplication::translate("AppOptions",
                                    "Konfigurationsdatei (.vek), die nach dem Start geöffnet wird."),
        QCoreApplication::translate("AppOptions", "[datei.vek]"));
    // process() ends the program itself for --help, --version and unknown options, so nothing
    // below runs in those cases.
    parser.process(arguments);

    // Every mistake is reported, not only the last.
    QStringList errors;
    if (!count)
        errors << sim::simulateCountError();
    sim::SimulationOptions simulation;
    AppOptions options;
    for (const sim::DeviceOption& shared : sim::deviceOptions()) {
        // The names of one option are aliases to the parser, so asking for the last one finds
        // every spelling.
        const QString name = shared.names.last();
        if (!parser.isSet(name))
            continue;
        const QString problem = shared.take(name, parser.value(name), simulation, options.usb);
        if (!problem.isEmpty())
            errors << problem;
    }
    // A second pass, because simulation.simulate is final only after every option has been taken,
    // whatever their order.
    for (const sim::DeviceOption& shared : sim::deviceOptions())
        if (shared.needsSimulation && parser.isSet(shared.names.last()) && !simulation.simulate)
            errors << sim::needsSimulationError(shared.names.last());
    options.simulate = simulation.simulate;
    options.simCount = count.value_or(1);
    options.simTrace = simulation.tracePath;
    options.simState = simulation.statePath;
    options.screenshot = parser.value(screenshot);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        errors << QCoreApplication::translate("AppOptions",
                                              "Nur eine Konfigurationsdatei kann geöffnet werden.");
    // Made absolute now, so a later change of the working directory cannot redirect it.
    if (!files.isEmpty())
        options.configFile = QFileInfo(files.first()).absoluteFilePath();
    if (error)
        *error = errors.join(QLatin1Char('\n'));
    return options;
}

} // namespace appoptions
