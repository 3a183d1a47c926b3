#pragma once
// What ksdctl's exit status says. The numbers are part of its interface: scripts
// test them, so a number never changes its meaning.
#include <QString>

namespace cli {

enum class ExitCode : int {
    Ok = 0,
    Failed = 1,         // anything else: an output file that cannot be written, a trace file
    Usage = 2,          // wrong command line
    NoDevice = 3,       // no transmitter found, or lost on the way
    Timeout = 4,        // the transmitter did not answer in time
    ErrorReply = 5,     // the transmitter answered with an error
    Crc = 6,            // a CRC error, in the reply or reported by the transmitter
    InvalidFile = 7,    // a configuration or state file that cannot be used
    VerifyMismatch = 8, // what was read back differs from what was written
    UnexpectedReply =
        9, // a reply of wrong length, device type or version, or with values this program does not know
    SeveralDevices = 10, // several transmitters connected and none chosen with --device
    JournalBroken = 11,  // the journal's chain is broken: an entry changed, removed, moved or torn
    NotRecorded = 12,    // the transmitter was written, but its entry could not be added to the journal
};

// The outcome of a step: an exit code and, unless it is Ok, what to tell the user.
struct Status {
    ExitCode code = ExitCode::Ok;
    QString message;
    bool ok() const { return code == ExitCode::Ok; }
};

inline Status failure(ExitCode code, const QString& message)
{
    return {code, message};
}

} // namespace cli
