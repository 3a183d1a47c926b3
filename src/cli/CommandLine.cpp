/*
 * Turns the argument list into an Invocation and writes the help texts, both from one table of
 * option definitions. parseCommandLine() feeds the table to Qt's parser, settles help and version,
 * finds the command, checks which options it takes and then lets each definition's `read` function
 * store its value. Options that need the simulation are read in a second pass, after the rules
 * between options have been checked. The first error ends the parse with a usage status.
 * helpText() sorts the same table into general and command options, so an option added there
 * reaches parser and help together.
 */
#include "CommandLine.h"

#include "Texts.h"
#include "common/NumberFormat.h"
#include "sim/DeviceOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>
#include <limits>

namespace cli {

namespace {

// Stores an option's value in the invocation; returns why it cannot, or an empty text.
using OptionRead = QString (*)(const QString& name, const QString& value, Invocation& invocation);

// One row describes an option to the parser, the checks and the help. Rows are filled by position,
// so the fields with defaults stay at the end: a row that stops after `read` is free of the
// simulation and excludes nothing.
struct OptionDefinition {
    QStringList names;
    const char* valueName;   // translatable; nullptr for a switch
    const char* description; // translatable
    const char* commands;    // the only commands that take it, separated by blanks; nullptr for every command
    bool hidden;
    OptionRead read;                      // nullptr for an option that stores nothing (--help)
    bool needsSimulation = false;         // valid only together with --simulate
    const char* excludes = nullptr;       // an option with a value it cannot be given with
    const sim::DeviceOption* shared = {}; // one the window takes too: its texts and reading come from there
};

// A whole number from `lowest` to `highest`, else the error naming the option.
QString readNumber(const QString& name, const QString& text, int lowest, int highest, int& target)
{
    // The range is checked on the 64-bit value before it is narrowed, so a number too large for an
    // int is refused instead of wrapped. On an error `target` keeps what it held, the default for
    // most callers.
    const std::optional<qint64> value = numfmt::parseInteger(text);
    // One arg() call with four texts fills the markers in a single pass, so a "%1" typed by the
    // user as the value is shown as it is and not filled in again.
    if (!value || *value < lowest || *value > highest)
        return Texts::tr("--%1 erwartet eine ganze Zahl von %2 bis %3, nicht „%4“.")
            .arg(name, numfmt::formatInteger(lowest), numfmt::formatInteger(highest), text);
    target = static_cast<int>(*value);
    return {};
}

// A row of the options both programs share, by its name.
OptionDefinition shared(const QString& name)
{
    const sim::DeviceOption* option = sim::findDeviceOption(name);
    // The names are literals in the table below, so a miss is a programming mistake and not
    // something the user can cause.
    Q_ASSERT(option);
    return {option->names,
            option->valueName,
            option->description,
            nullptr,
            false,
            [](const QString& optionName, const QString& value, Invocation& invocation) {
                // `read` is a plain function pointer, so this lambda cannot capture the option
                // found above and looks it up again by name. The name handed in is the one from
                // optionName(), the last of its names.
                const sim::DeviceOption* self = sim::findDeviceOption(optionName);
                return self->take(optionName, value, invocation.simulation, invocation.usb);
            },
            option->needsSimulation,
            nullptr,
            option};
}

// Built once and constant afterwards; helpText() keeps pointers into it. The order of the rows is
// the order in the help and also the order in which values are read, which decides the error
// reported when several are wrong.
const std::vector<OptionDefinition>& optionDefinitions()
{
    static const std::vector<OptionDefinition> definitions{
        shared(QStringLiteral("simulate")),
        shared(QStringLiteral("vid")),
        shared(QStringLiteral("pid")),
        {{QStringLiteral("device")},
         QT_TRANSLATE_NOOP("ksdctl", "Pfad|Seriennummer"),
         QT_TRANSLATE_NOOP("ksdctl",
                           "Den Transmitter mit diesem Pfad oder dieser Seriennummer nehmen (ksdctl list "
                           "zeigt beide); nötig, wenn mehrere angeschlossen sind."),
         nullptr,
         false,
         [](const QString&, const QString& value, Invocation& invocation) {
             // An empty value is stored too and then means the same as no --device at all.
             invocation.device = value;
             return QString();
         }},
        {{QStringLiteral("timeout")},
         QT_TRANSLATE_NOOP("ksdctl", "ms"),
         QT_TRANSLATE_NOOP("ksdctl", "So lange wird auf jede Antwort gewartet (Vorgabe 3000)."),
         nullptr,
         false,
         [](const QString& name, const QString& value, Invocation& invocation) {
             // In milliseconds, from 1 to 600000, that is up to ten minutes. Zero is refused.
             return readNumber(name, value, 1, 600000, invocation.timeoutMs);
         }},
        shared(QStringLiteral("sim-trace")),
        shared(QStringLiteral("sim-state")),
        // For tests: the virtual transmitter misbehaves from the start.
        {{QStringLiteral("sim-fault")},
         QT_TRANSLATE_NOOP("ksdctl", "Name"),
         QT_TRANSLATE_NOOP("ksdctl", "Fehlerfall des virtuellen Transmitters."),
         nullptr,
         true,
         [](const QString&, const QString& value, Invocation& invocation) {
             invocation.simulation.fault = value;
             // The name is checked here so that the message can list the known ones. An empty
             // value passes and leaves the fault empty.
             if (!value.isEmpty() && !sim::faultFromName(value))
                 return Texts::tr("Unbekannter Fehlerfall „%1“; bekannt sind: %2")
                     .arg(value, sim::faultNames().join(QStringLiteral(", ")));
             return QString();
         },
         true},
        {{QStringLiteral("o"), QStringLiteral("output")},
         QT_TRANSLATE_NOOP("ksdctl", "Datei"),
         QT_TRANSLATE_NOOP("ksdctl", "Die Konfiguration als .vek-Datei speichern statt sie zu zeigen (read); "
                                     "die CSV-Datei schreiben statt sie auszugeben (journal export)."),
         "read journal",
         false,
         [](const QString&, const QString& value, Invocation& invocation) {
             invocation.outputFile = value;
             return QString();
         }},
        {{QStringLiteral("accept-changes")},
         nullptr,
         QT_TRANSLATE_NOOP("ksdctl",
                           "Die Datei auch verwenden, wenn Einstellungen nicht so übernommen werden, "
                           "wie sie in ihr stehen (fehlend, unlesbar, angepasst, doppelt); die Liste "
                           "kommt trotzdem auf die Standardfehlerausgabe."),
         "frame write",
         false,
         [](const QString&, const QString&, Invocation& invocation) {
             invocation.acceptChanges = true;
             return QString();
         }},
        {{QStringLiteral("all")},
         nullptr,
         QT_TRANSLATE_NOOP(
             "ksdctl", "In jeden angeschlossenen Transmitter schreiben, einen nach dem anderen; Exit-Status "
                       "0 nur, wenn alle stimmen, sonst der des ersten Fehlschlags."),
         "write",
         false,
         [](const QString&, const QString&, Invocation& invocation) {
             invocation.all = true;
             return QString();
         },
         false,
         "device"},
        {{QStringLiteral("journal")},
         QT_TRANSLATE_NOOP("ksdctl", "Datei"),
         QT_TRANSLATE_NOOP("ksdctl",
                           "Jeden Schreibvorgang in dieses Journal eintragen (angelegt, wenn es fehlt): "
                           "vorgefundene und hinterlassene Konfiguration, Ergebnis, Zeit, Bediener. Ist es "
                           "nicht beschreibbar, wird nichts gesendet."),
         "write",
         false,
         [](const QString&, const QString& value, Invocation& invocation) {
             invocation.journal = value;
             // Without the option the invocation's journal is empty as well, so an empty name
             // could not be told from no journal; it is refused rather than writing without the
             // record asked for.
             return value.isEmpty() ? Texts::tr("--journal braucht einen Dateinamen.") : QString();
         }},
        {{QStringLiteral("operator")},
         QT_TRANSLATE_NOOP("ksdctl", "Name"),
         QT_TRANSLATE_NOOP("ksdctl", "Bediener im Journal (Vorgabe: der Benutzername des Systems)."),
         "write",
         false,
         [](const QString&, const QString& value, Invocation& invocation) {
             invocation.operatorName = value;
             return QString();
         }},
        {{QStringLiteral("tag")},
         QT_TRANSLATE_NOOP("ksdctl", "Name"),
         QT_TRANSLATE_NOOP("ksdctl", "Messstelle im Journal (Vorgabe: der Name der .vek-Datei ohne Endung)."),
         "write",
         false,
         [](const QString&, const QString& value, Invocation& invocation) {
             // `tag` is optional so that "--tag=" stays distinct from a missing option: the first
             // stores an empty tag, the second leaves it unset and the file's base name is used.
             invocation.tag = value;
             return QString();
         }},
        {{QStringLiteral("serial")},
         QT_TRANSLATE_NOOP("ksdctl", "Seriennummer"),
         QT_TRANSLATE_NOOP("ksdctl", "Nur die Einträge dieses Transmitters."),
         "journal",
         false,
         [](const QString&, const QString& value, Invocation& invocation) {
             invocation.serial = value;
             return QString();
         }},
        {{QStringLiteral("last")},
         nullptr,
         QT_TRANSLATE_NOOP("ksdctl", "Nur den letzten Eintrag."),
         "journal",
         false,
         [](const QString&, const QString&, Invocation& invocation) {
             invocation.last = true;
             return QString();
         }},
        {{QStringLiteral("count")},
         QT_TRANSLATE_NOOP("ksdctl", "N"),
         QT_TRANSLATE_NOOP("ksdctl", "Nach N Messungen aufhören (ohne: bis zum Abbruch)."),
         "live",
         false,
         [](const QString& name, const QString& value, Invocation& invocation) {
             // `count` in the invocation is an optional and readNumber() needs an int to write to,
             // hence the detour. It is set only on success, because an unset count means measuring
             // without end.
             int count = 0;
             const QString error = readNumber(name, value, 1, std::numeric_limits<int>::max(), count);
             if (error.isEmpty())
                 invocation.count = count;
             return error;
         }},
        {{QStringLiteral("csv")},
         nullptr,
         QT_TRANSLATE_NOOP("ksdctl",
                           "Als CSV ausgeben, im Format der Aufzeichnung des Fensters (\";\", Dezimalkomma, "
                           "Kopfzeile)."),
         "live journal",
         false,
         [](const QString&, const QString&, Invocation& invocation) {
             invocation.csv = true;
             return QString();
         }},
        {{QStringLiteral("interval")},
         QT_TRANSLATE_NOOP("ksdctl", "ms"),
         QT_TRANSLATE_NOOP("ksdctl",
                           "Abstand der Messungen in Millisekunden (Vorgabe 1000, mindestens 100)."),
         "live",
         false,
         [](const QString& name, const QString& value, Invocation& invocation) {
             // The upper limit is one day: 24 * 3600 * 1000 = 86400000 ms, which still fits an
             // int.
             return readNumber(name, value, 100, 24 * 3600 * 1000, invocation.intervalMs);
         }},
        {{QStringLiteral("h"), QStringLiteral("help")},
         nullptr,
         QT_TRANSLATE_NOOP("ksdctl", "Diese Hilfe; nach einem Befehl dessen Hilfe."),
         nullptr,
         false,
         nullptr},
        {{QStringLiteral("v"), QStringLiteral("version")},
         nullptr,
         QT_TRANSLATE_NOOP("ksdctl", "Die Version von ksdctl."),
         nullptr,
         false,
         nullptr},
    };
    return definitions;
}

// Help lines fit a terminal of this width.
constexpr qsizetype HelpWidth = 79;

// `text` after `lead`, broken between words so that no line passes HelpWidth;
// the lines after the first are indented as far as the lead is long.
QStringList wrapped(const QString& lead, const QString& text)
{
    // `line` is the line being filled, and `empty` says that it holds no word yet, only the lead
    // or the indentation.
    QStringList lines;
    QString line = lead;
    bool empty = true;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word. With 70 characters on the line, a word of 8 still
        // fits (70 + 1 + 8 = 79) and one of 9 starts a new line. The first word of a line is
        // placed without this test, so a word too long for any line stays whole and does not cause
        // endless empty lines.
        if (!empty && line.size() + 1 + word.size() > HelpWidth) {
            lines << line;
            line = QString(lead.size(), QLatin1Char(' '));
            empty = true;
        }
        line += (empty ? QString() : QStringLiteral(" ")) + word;
        empty = false;
    }
    // The last line is still open when the words run out. For an empty text it is the lead alone,
    // so the result has at least one line.
    return lines << line;
}

// For the literals marked with QT_TRANSLATE_NOOP in the table above; the context must be the same
// as in the marks, or the translation is not found.
QString translated(const char* text)
{
    return QCoreApplication::translate("ksdctl", text);
}

// An option shared with the window gets its text from the simulation's own table, the others from
// the "ksdctl" context.
QString description(const OptionDefinition& definition)
{
    return definition.shared ? sim::descriptionText(*definition.shared) : translated(definition.description);
}

// To be called only for an option that has a value name; both callers check that first, since a
// switch has nullptr there.
QString valueName(const OptionDefinition& definition)
{
    return definition.shared ? sim::valueNameText(*definition.shared) : translated(definition.valueName);
}

// Whether the option belongs to the command named `name` only.
bool onlyFor(const OptionDefinition& definition, const QString& name)
{
    // The list is split into whole names: "live journal" gives true for both live and journal. An
    // option open to every command gives false, so a caller that wants to know whether an option
    // is out of place must test `commands` as well, as parseCommandLine() does.
    return definition.commands &&
           QString::fromLatin1(definition.commands).split(QLatin1Char(' ')).contains(name);
}

// The long name has to be the last in `names`: "o", "output" gives "output". Parser queries and
// error messages use this one, and the messages put "--" before it.
QString optionName(const OptionDefinition& definition)
{
    return definition.names.last();
}

// "-o, --output <Datei>"
QString optionSyntax(const OptionDefinition& definition)
{
    // A name of one letter gets one dash, a longer one two.
    QStringList names;
    for (const QString& name : definition.names)
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString syntax = names.join(QStringLiteral(", "));
    if (definition.valueName)
        syntax += QStringLiteral(" <") + valueName(definition) + QLatin1Char('>');
    return syntax;
}

// Measures all options first, then pads each to the widest, so the descriptions form one column
// within a block. For read the only own option is "-o, --output <Datei>" with 20 characters; with
// two blanks before and two after, its text starts after 24 characters and has 55 left on the
// line.
QStringList optionLines(const std::vector<const OptionDefinition*>& definitions)
{
    qsizetype width = 0;
    for (const OptionDefinition* definition : definitions)
        width = std::max(width, optionSyntax(*definition).size());
    QStringList lines;
    for (const OptionDefinition* definition : definitions)
        lines << wrapped(QStringLiteral("  ") + optionSyntax(*definition).leftJustified(width + 2),
                         description(*definition));
    return lines;
}

// A command without a synopsis stands alone, with no trailing blank.
QString commandSyntax(const Command& command)
{
    return command.synopsis.isEmpty() ? command.name : command.name + QLatin1Char(' ') + command.synopsis;
}

// The number and its blanks are the lead, so a long meaning continues below its own text and not
// below the number.
QStringList exitCodeLines()
{
    QStringList lines;
    for (const auto& [code, text] : ExitCodeMeanings)
        lines << wrapped(QStringLiteral("  ") + numfmt::formatInteger(static_cast<int>(code)) +
                             QStringLiteral("  "),
                         Texts::tr(text));
    return lines;
}

// Every error of parseCommandLine() goes through here and so ends with the same exit code and the
// pointer to the help.
Status usage(const QString& message)
{
    return failure(ExitCode::Usage, message + QLatin1Char('\n') + Texts::tr("Hilfe: ksdctl --help"));
}

} // namespace

// `givenArguments` must start with the program's name, as QCoreApplication::arguments() does,
// because Qt's parser skips the first entry. The caller has to look at the status before it uses
// action or invocation, which may be only partly filled after an error.
ParsedCommandLine parseCommandLine(const QStringList& givenArguments)
{
    ParsedCommandLine result;
    Invocation& inv = result.invocation;
    QStringList arguments = givenArguments;
    // Has to come before Qt's parser, which is given this same list afterwards. It works on the
    // local copy, since the caller's list is const.
    const std::optional<int> simulated = sim::takeSimulateCount(arguments);
    if (!simulated) {
        result.status = usage(sim::simulateCountError());
        return result;
    }
    inv.simulation.count = *simulated;

    QCommandLineParser parser;
    std::vector<QCommandLineOption> options;
    for (const OptionDefinition& definition : optionDefinitions()) {
        QCommandLineOption option(definition.names, description(definition));
        // The value name is what makes Qt expect a value. Without it the option is a switch, and a
        // word after it counts as a positional argument.
        if (definition.valueName)
            option.setValueName(valueName(definition));
        parser.addOption(option);
    }
    // parse() only reports an error, where process() would print it and end the program; this way
    // the caller gets a status with the exit code for wrong usage.
    if (!parser.parse(arguments)) {
        result.status = usage(parser.errorText());
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    // The first word that belongs to no option is the command, so options may stand before it:
    // "--timeout 500 read" finds read. It is looked up this early because the help needs it too.
    const Command* command = positional.isEmpty() ? nullptr : findCommand(positional.first());

    // Comes before the checks on the command, so "ksdctl write --help" works without a file. With
    // an unknown command helpCommand is nullptr, which gives the general help.
    if (parser.isSet(QStringLiteral("help"))) {
        result.action = ParsedCommandLine::Action::Help;
        result.helpCommand = command;
        return result;
    }
    // This is the option --version, about the program itself; the command "version" is a
    // positional word and asks the transmitter.
    if (parser.isSet(QStringLiteral("version"))) {
        result.action = ParsedCommandLine::Action::Version;
        return result;
    }
    if (positional.isEmpty()) {
        result.status = usage(Texts::tr("Kein Befehl angegeben."));
        return result;
    }
    if (!command) {
        result.status = usage(Texts::tr("Unbekannter Befehl „%1“.").arg(positional.first()));
        return result;
    }
    inv.command = command->name;
    inv.arguments = positional.mid(1);
    // Both limits are inclusive. After this, a command with a minimum of 1 can rely on its first
    // argument being there.
    if (inv.arguments.size() < command->minArguments || inv.arguments.size() > command->maxArguments) {
        result.status = usage(Texts::tr("Aufruf: ksdctl %1").arg(commandSyntax(*command)));
        return result;
    }
    // Refuses an option the command would otherwise ignore without a word. "read --csv" fails
    // here, and the message names live and journal as the commands that take it.
    for (const OptionDefinition& definition : optionDefinitions())
        if (definition.commands && parser.isSet(optionName(definition)) &&
            !onlyFor(definition, command->name)) {
            result.status = usage(Texts::tr("Die Option --%1 gilt nur für „%2“.")
                                      .arg(optionName(definition), QString::fromLatin1(definition.commands)
                                                                       .split(QLatin1Char(' '))
                                                                       .join(QStringLiteral("“, „"))));
            return result;
        }

    // Values first, then how the options go together; the options of the
    // simulation are read last, once it is known to be on.
    const auto readValues = [&](bool ofSimulation) {
        // One loop serves both passes: `ofSimulation` picks the options whose needsSimulation
        // equals it. Options that were not given are skipped, so the invocation keeps its
        // defaults. The first error sets the status and stops the pass.
        for (const OptionDefinition& definition : optionDefinitions()) {
            const QString name = optionName(definition);
            if (definition.needsSimulation != ofSimulation || !definition.read || !parser.isSet(name))
                continue;
            // For an option given more than once, value() returns the last one; for a switch it is
            // empty and the `read` function does not use it.
            const QString error = definition.read(name, parser.value(name), inv);
            if (!error.isEmpty()) {
                result.status = usage(error);
                return false;
            }
        }
        return true;
    };
    if (!readValues(false))
        return result;
    for (const OptionDefinition& definition : optionDefinitions())
        // An empty value names nothing, as "--device=" picks the only transmitter.
        if (definition.excludes && parser.isSet(optionName(definition)) &&
            !parser.value(QString::fromLatin1(definition.excludes)).isEmpty()) {
            // For example "write --all --device X": one asks for every transmitter, the other for
            // a single one.
            result.status = usage(Texts::tr("--%1 und --%2 schließen einander aus.")
                                      .arg(optionName(definition), QString::fromLatin1(definition.excludes)));
            return result;
        }
    // Runs before the second pass, so a simulation option given without --simulate is reported as
    // such, even if its value is wrong too.
    for (const OptionDefinition& definition : optionDefinitions())
        if (definition.needsSimulation && parser.isSet(optionName(definition)) && !inv.simulation.simulate) {
            result.status = usage(sim::needsSimulationError(optionName(definition)));
            return result;
        }
    // The result needs no check: on an error the status is already set, and nothing follows but
    // the return.
    readValues(true);
    return result;
}

// Gives the help for one command, or the general help with all commands and exit codes for
// nullptr. Lines are joined without a final line break.
QString helpText(const Command* command)
{
    QStringList lines;
    std::vector<const OptionDefinition*> global;
    // Options open to every command, shown in both kinds of help; a hidden one is left out here
    // but the parser still accepts it.
    for (const OptionDefinition& definition : optionDefinitions())
        if (!definition.commands && !definition.hidden)
            global.push_back(&definition);

    if (command) {
        lines << Texts::tr("Aufruf: ksdctl [Optionen] %1").arg(commandSyntax(*command)) << QString()
              << wrapped(QString(), summaryText(*command));
        std::vector<const OptionDefinition*> own;
        for (const OptionDefinition& definition : optionDefinitions())
            if (onlyFor(definition, command->name))
                own.push_back(&definition);
        // The heading is dropped for a command without options of its own, such as list.
        if (!own.empty())
            lines << QString() << Texts::tr("Optionen des Befehls:") << optionLines(own);
        lines << QString() << Texts::tr("Allgemeine Optionen:") << optionLines(global);
        return lines.join(QLatin1Char('\n'));
    }

    lines << Texts::tr("Aufruf: ksdctl [Optionen] <Befehl> [Argumente]") << QString()
          << wrapped(QString(),
                     Texts::tr("Inbetriebnahme und Prüfung des KSD-2x-Devo von der Kommandozeile, mit "
                               "denselben Einstellungen, Regeln und Dateien wie das Programmfenster."))
          << QString() << Texts::tr("Befehle:");
    // The syntax goes on one line unbroken; only the summary below it is wrapped, indented by six
    // blanks.
    for (const Command& c : commands())
        lines << QStringLiteral("  ") + commandSyntax(c) << wrapped(QStringLiteral("      "), summaryText(c));

    // Here the options of all commands form one block, so an option taken by two commands, such as
    // --csv, appears once.
    std::vector<const OptionDefinition*> own;
    for (const OptionDefinition& definition : optionDefinitions())
        if (definition.commands && !definition.hidden)
            own.push_back(&definition);
    lines << QString() << Texts::tr("Optionen:") << optionLines(global) << QString()
          << Texts::tr("Optionen einzelner Befehle (ksdctl <Befehl> --help):") << optionLines(own)
          << QString() << Texts::tr("Exit-Status:") << exitCodeLines();
    return lines.join(QLatin1Char('\n'));
}

} // namespace cli
