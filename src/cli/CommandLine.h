#pragma once
// ksdctl's command line: global options, the subcommand with its arguments and
// its own options, and the help texts.
#include "Command.h"
#include "ExitCode.h"

#include <QString>
#include <QStringList>

namespace cli {

struct ParsedCommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    Invocation invocation;
    Status status;                        // a usage error; the action is then not taken
    const Command* helpCommand = nullptr; // for Help: the command asked about, or none
};

ParsedCommandLine parseCommandLine(const QStringList& arguments);

// The program's help, or one command's.
QString helpText(const Command* command = nullptr);

} // namespace cli
