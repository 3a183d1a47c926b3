// ksdctl doctor: the connection check of "Hilfe › Verbindung prüfen…" as text,
// for a terminal or a support request.
#include "Command.h"
#include "Texts.h"
#include "common/ProgramVersion.h"
#include "hid/ConnectionCheck.h"
#include "hid/HostSystemProbe.h"

namespace cli {

Status runDoctor(CommandContext& context)
{
    Status status;
    hid::HidBackend* backend = context.backend(&status);
    if (!backend)
        return status;
    hid::HostSystemProbe probe;
    // ksdctl shows no window texts and prints no report, so the window's
    // languages and report templates are no concern of its check.
    const hid::ConnectionCheckInput input{
        context.invocation.usb, ProgramVersion(), context.invocation.simulation.simulate, false, false, {}};
    const hid::ConnectionFindings findings = hid::checkConnection(*backend, probe, input);
    for (const QString& line : hid::formatConnectionReport(findings).split(QLatin1Char('\n')))
        context.console.out(line);
    // The report is the answer; the exit status says whether the transmitter
    // can be used, so that a script can test it.
    switch (findings.verdict) {
    case hid::ConnectionVerdict::ConnectedHere:
    case hid::ConnectionVerdict::Openable:
        return {};
    case hid::ConnectionVerdict::PermissionDenied:
    case hid::ConnectionVerdict::Busy:
    case hid::ConnectionVerdict::OpenFailed:
        return failure(ExitCode::Failed, Texts::tr("Der Transmitter ist da, lässt sich aber nicht öffnen."));
    case hid::ConnectionVerdict::WrongIdentifiers:
    case hid::ConnectionVerdict::NotFound:
        break;
    }
    return failure(ExitCode::NoDevice, Texts::tr("Kein Transmitter gefunden."));
}

} // namespace cli
