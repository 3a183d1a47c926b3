// ksdctl: the command-line companion of the window, for batch commissioning and
// scripted checks. QtCore only; needs no display.
#include "Command.h"
#include "CommandLine.h"
#include "Console.h"
#include "common/ProcessSetup.h"

#include <QCoreApplication>

namespace {

// The lines after the first of a message, set off from the next message.
QString indented(QString message)
{
    return message.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
}

} // namespace

int main(int argc, char** argv)
{
    processsetup::applyPlatformSettings();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ksdctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KSD_VERSION_STRING));

    cli::Console& console = cli::standardConsole();
    const cli::ParsedCommandLine parsed = cli::parseCommandLine(QCoreApplication::arguments());
    if (!parsed.status.ok()) {
        console.error(QStringLiteral("ksdctl: ") + indented(parsed.status.message));
        return static_cast<int>(parsed.status.code);
    }
    switch (parsed.action) {
    case cli::ParsedCommandLine::Action::Help:
        console.out(cli::helpText(parsed.helpCommand));
        return 0;
    case cli::ParsedCommandLine::Action::Version:
        console.out(QStringLiteral("ksdctl ") + QCoreApplication::applicationVersion());
        return 0;
    case cli::ParsedCommandLine::Action::Run:
        break;
    }

    cli::CommandContext context(parsed.invocation, console);
    const cli::Status status = cli::findCommand(parsed.invocation.command)->run(context);
    if (!status.ok())
        console.error(QStringLiteral("ksdctl %1: ").arg(parsed.invocation.command) +
                      indented(status.message));
    return static_cast<int>(status.code);
}
