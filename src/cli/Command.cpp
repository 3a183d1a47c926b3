#include "Command.h"

#include "DeviceLink.h"
#include "Texts.h"
#include "sim/SimHidBackend.h"

namespace cli {

const std::vector<Command>& commands()
{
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
         QStringLiteral("DATEI.vek"),
         QT_TRANSLATE_NOOP("ksdctl",
                           "Schreibt die Konfiguration der Datei, wartet auf die Bestätigung, liest sie "
                           "zurück und vergleicht jede Einstellung."),
         {QStringLiteral("accept-changes")},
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
         QT_TRANSLATE_NOOP("ksdctl", "Startet den Frequenztest der Optokoppler mit 3 bis 1000 Hz."),
         {},
         1,
         1,
         runFreq},
        {QStringLiteral("list"),
         QString(),
         QT_TRANSLATE_NOOP("ksdctl", "Listet die passenden HID-Geräte mit Pfad und Produktname."),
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
    };
    return table;
}

const Command* findCommand(const QString& name)
{
    for (const Command& command : commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

CommandContext::CommandContext(const Invocation& commandInvocation, Console& output)
    : invocation(commandInvocation), console(output)
{
}

CommandContext::~CommandContext()
{
    if (m_backend)
        m_backend->exit();
}

hid::HidBackend* CommandContext::backend(Status* status)
{
    if (m_backend)
        return m_backend.get();
    QString error;
    sim::BackendProblem problem = sim::BackendProblem::None;
    m_backend = sim::createBackend(invocation.simulation, invocation.usb, &error, &problem);
    if (!m_backend) {
        *status = failure(problem == sim::BackendProblem::StateFile      ? ExitCode::InvalidFile
                          : problem == sim::BackendProblem::UnknownFault ? ExitCode::Usage
                                                                         : ExitCode::Failed,
                          error);
        return nullptr;
    }
    if (m_backend->init() != 0) {
        *status = failure(ExitCode::NoDevice, Texts::tr("Die HID-Bibliothek kann nicht gestartet werden."));
        m_backend.reset();
        return nullptr;
    }
    return m_backend.get();
}

std::unique_ptr<DeviceLink> CommandContext::connect(Status* status)
{
    hid::HidBackend* hid = backend(status);
    if (!hid)
        return nullptr;
    return DeviceLink::open(*hid, invocation.usb, invocation.timeoutMs, status);
}

QString CommandContext::stateFileError() const
{
    if (const auto* simulated = dynamic_cast<const sim::SimHidBackend*>(m_backend.get()))
        return simulated->stateFileError();
    return {};
}

} // namespace cli
