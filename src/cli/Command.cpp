/*
 * Holds the table of ksdctl's subcommands and gives them their way to the transmitter. The command
 * line parser finds a row by the command's name and takes the argument limits and help text from
 * it; the row also carries the entry point, which works through a CommandContext. The context
 * makes the HID backend on first use, keeps it for later calls and shuts it down in its
 * destructor; devices() and connect() both build on backend(). A failure comes back as a null or
 * missing result, with exit code and message in the Status the caller passed.
 */
#include "Command.h"

#include "DeviceLink.h"
#include "Texts.h"
#include "common/NumberFormat.h"
#include "protocol/Requests.h"
#include "sim/SimHidBackend.h"

#include <QCoreApplication>

namespace cli {

// Built once, on the first call, and constant from then on, so the pointers findCommand() hands
// out stay valid. helpText() lists the commands in the order of the rows.
const std::vector<Command>& commands()
{
    // The two numbers in a row are the fewest and the most words allowed after the command's name:
    // write takes exactly one, read none. parseCommandLine() enforces them, which lets runFreq()
    // and runWrite() use arguments.first() without a check. An option listed in a row must also
    // name the command in its definition in CommandLine.cpp, because the parser decides by that.
    static const std::vector<Command> table{
        {QStringLiteral("frame"),
         QStringLiteral("DATEI.vek"),
         QT_TRANSLATE_NOOP("ksdctl",
                           "Gibt die Schreibanfrage aus, die das Fenster nach dem Öffnen der Datei senden "
                           "würde (Bytes 0 bis 36 in Hex)."),
         {QStringLiteral("accept-changes")},
         1,
         1,
         runFrame},
        {QStringLiteral("read"),
         QStringLiteral("[-o DATEI.vek]"),
         QT_TRANSLATE_NOOP("ksdctl",
                           "Liest die Konfiguration des Transmitters und zeigt sie als Tabelle oder "
                           "speichert sie wie „Speichern unter“."),
         {QStringLiteral("output")},
         0,
         0,
         runRead},
        {QStringLiteral("write"),
         QStringLiteral("[--all] [--accept-changes] [--journal DATEI] DATEI.vek"),
         QT_TRANSLATE_NOOP("ksdctl",
                           "Schreibt die Konfiguration der Datei, wartet auf die Bestätigung, liest sie "
                           "zurück und vergleicht jede Einstellung; mit --all in jeden angeschlossenen "
                           "Transmitter nacheinander, mit einer Tabelle der Ergebnisse; mit --journal "
                           "liest es zuvor die vorgefundene Konfiguration und trägt jeden Schreibvorgang "
                           "ins Journal ein."),
         {QStringLiteral("all"), QStringLiteral("accept-changes"), QStringLiteral("journal"),
          QStringLiteral("operator"), QStringLiteral("tag")},
         1,
         1,
         runWrite},
        {QStringLiteral("live"),
         QStringLiteral("[--count N] [--csv] [--interval MS]"),
         QT_TRANSLATE_NOOP("ksdctl",
                           "Zeigt die Messwerte einmal pro Sekunde (mit --interval alle MS Millisekunden, "
                           "mindestens 100) wie die Seite „Live“ oder als CSV wie die Aufzeichnung des "
                           "Fensters."),
         {QStringLiteral("count"), QStringLiteral("csv"), QStringLiteral("interval")},
         0,
         0,
         runLive},
        {QStringLiteral("version"),
         QString(),
         QT_TRANSLATE_NOOP("ksdctl", "Fragt den Transmitter nach seiner Version."),
         {},
         0,
         0,
         runVersion},
        {QStringLiteral("freq"),
         QStringLiteral("HZ"),
         QT_TRANSLATE_NOOP("ksdctl", "Startet den Frequenztest der Optokoppler mit %1 bis %2 Hz."),
         {},
         1,
         1,
         runFreq,
         {numfmt::formatInteger(protocol::LowestTestHz), numfmt::formatInteger(protocol::HighestTestHz)}},
        {QStringLiteral("list"),
         QString(),
         QT_TRANSLATE_NOOP("ksdctl",
                           "Listet die passenden HID-Geräte mit Pfad, Seriennummer und Produktname."),
         {},
         0,
         0,
         runList},
        {QStringLiteral("doctor"),
         QString(),
         QT_TRANSLATE_NOOP("ksdctl", "Prüft, warum der Transmitter erreichbar ist oder nicht (wie „Hilfe → "
                                     "Verbindung prüfen…“); Exit-Status 0 nur, wenn er sich öffnen lässt."),
         {},
         0,
         0,
         runDoctor},
        {QStringLiteral("journal"),
         QStringLiteral("verify|show|export JOURNAL"),
         QT_TRANSLATE_NOOP("ksdctl",
                           "Prüft die Kette des Journals und nennt den ersten veränderten, entfernten oder "
                           "verschobenen Eintrag (verify), zeigt das Inbetriebnahme-Protokoll der Einträge "
                           "(show) oder gibt jeden Eintrag als CSV-Zeile aus (export)."),
         {QStringLiteral("serial"), QStringLiteral("last"), QStringLiteral("csv"), QStringLiteral("output")},
         2,
         2,
         runJournal},
    };
    return table;
}

// The table holds the summaries as marked but untranslated literals. They are translated at each
// call, so the language in force at that moment counts, not the one when the table was built.
QString summaryText(const Command& command)
{
    QString text = QCoreApplication::translate("ksdctl", command.summary);
    // Each arg() fills the lowest marker still open, so the order of the arguments matters: for
    // freq the lowest test frequency goes into %1, the highest into %2.
    for (const QString& argument : command.summaryArguments)
        text = text.arg(argument);
    return text;
}

// Compares the whole name, case included, so "Read" is not found. The result points into the table
// and must not be deleted; nullptr means there is no such command.
const Command* findCommand(const QString& name)
{
    for (const Command& command : commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

// Both are kept as references and must outlive the context. The backend is not made here, so a
// command that does not ask for it does not start the HID library.
CommandContext::CommandContext(const Invocation& commandInvocation, Console& output)
    : invocation(commandInvocation), console(output)
{
}

CommandContext::~CommandContext()
{
    // A backend still held here has passed init(), since backend() drops one that failed, so
    // exit() is called only after a successful start. This body runs before the members are
    // destroyed, so the backend is still there to be called.
    if (m_backend)
        m_backend->exit();
}

// Once a backend is held, further calls return the same one and leave `status` alone. A failure is
// not remembered: the next call tries again from the start.
hid::HidBackend* CommandContext::backend(Status* status)
{
    if (m_backend)
        return m_backend.get();
    QString error;
    sim::BackendProblem problem = sim::BackendProblem::None;
    m_backend = sim::createBackend(invocation.simulation, invocation.usb, &error, &problem);
    // The exit code tells whose fault it is: a state file that cannot be used is an invalid file,
    // an unknown fault name is wrong usage, anything else a plain failure.
    if (!m_backend) {
        *status = failure(problem == sim::BackendProblem::StateFile      ? ExitCode::InvalidFile
                          : problem == sim::BackendProblem::UnknownFault ? ExitCode::Usage
                                                                         : ExitCode::Failed,
                          error);
        return nullptr;
    }
    if (m_backend->init() != 0) {
        *status = failure(ExitCode::NoDevice, Texts::tr("Die HID-Bibliothek kann nicht gestartet werden."));
        // Without this the next call would return a backend that never started, and the destructor
        // would call exit() on it.
        m_backend.reset();
        return nullptr;
    }
    return m_backend.get();
}

// No value means the backend could not be had; an empty list means it works but no transmitter is
// connected. writeAll() tells the two apart.
std::optional<std::vector<hid::HidDeviceInfo>> CommandContext::devices(Status* status)
{
    hid::HidBackend* hid = backend(status);
    if (!hid)
        return std::nullopt;
    return hid->enumerate(invocation.usb.VID, invocation.usb.PID);
}

namespace {

// One line per transmitter, as "list" shows them, for a message.
QString candidateLines(const std::vector<hid::HidDeviceInfo>& devices)
{
    // Each entry starts with its own line break, so the result is appended directly to a heading
    // without one.
    QString lines;
    for (const hid::HidDeviceInfo& device : devices)
        lines += QLatin1Char('\n') + device.path + QStringLiteral("  ") +
                 (device.serialNumber.isEmpty() ? Texts::tr("(ohne Seriennummer)") : device.serialNumber) +
                 QStringLiteral("  ") + device.product;
    return lines;
}

} // namespace

// Lists the transmitters first and opens by path, so that exactly the one chosen is opened. A
// named device must match exactly one entry; without a name there must not be more than one.
std::unique_ptr<DeviceLink> CommandContext::connect(Status* status)
{
    const std::optional<std::vector<hid::HidDeviceInfo>> listed = devices(status);
    if (!listed)
        return nullptr;
    // Cannot be null here: devices() has just succeeded, so backend() returns the instance it
    // already holds.
    hid::HidBackend& library = *backend(status);
    const QString& wanted = invocation.device;
    if (!wanted.isEmpty()) {
        std::vector<hid::HidDeviceInfo> named;
        for (const hid::HidDeviceInfo& device : *listed)
            if (device.path == wanted)
                named = {device};
        // A path wins over a serial number, which is tried only when no path fits. Serial numbers
        // need not be unique, so all matches are collected: two transmitters with the same one
        // give two entries and the command is refused below.
        if (named.empty())
            for (const hid::HidDeviceInfo& device : *listed)
                if (device.serialNumber == wanted)
                    named.push_back(device);
        if (named.size() == 1) {
            m_connected = named.front();
            return DeviceLink::openPath(library, named.front().path, invocation.timeoutMs, status);
        }
        if (named.size() > 1) {
            *status = failure(ExitCode::SeveralDevices,
                              Texts::tr("Mehrere Transmitter haben die Seriennummer „%1“; mit --device PFAD "
                                        "einen wählen:")
                                      .arg(wanted) +
                                  candidateLines(named));
            return nullptr;
        }
        QString message = Texts::tr("Kein Transmitter mit dem Pfad oder der Seriennummer „%1“.").arg(wanted);
        if (!listed->empty())
            message += QLatin1Char('\n') + Texts::tr("Angeschlossen sind:") + candidateLines(*listed);
        *status = failure(ExitCode::NoDevice, message);
        return nullptr;
    }
    if (listed->size() > 1) {
        *status =
            failure(ExitCode::SeveralDevices,
                    Texts::tr("%1 Transmitter angeschlossen; mit --device PFAD oder --device SERIENNUMMER "
                              "einen wählen (oder write --all):")
                            .arg(listed->size()) +
                        candidateLines(*listed));
        return nullptr;
    }
    if (listed->size() == 1) {
        // Noted before the attempt to open, so connectedDevice() names this transmitter even when
        // opening fails.
        m_connected = listed->front();
        return DeviceLink::openPath(library, listed->front().path, invocation.timeoutMs, status);
    }
    // Nothing was listed and no device named: opening by the identifiers alone is still tried, and
    // its status says why it failed. m_connected is not filled on this path.
    return DeviceLink::open(library, invocation.usb, invocation.timeoutMs, status);
}

QString CommandContext::stateFileError() const
{
    // The cast gives nullptr for any other backend and also when none has been made yet; both
    // count as no error.
    if (const auto* simulated = dynamic_cast<const sim::SimHidBackend*>(m_backend.get()))
        return simulated->stateFileError();
    return {};
}

} // namespace cli
