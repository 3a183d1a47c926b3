#pragma once
// The virtual transmitter's stored configuration kept in a file between runs, so
// that what one run writes, the next run reads. A small text file:
//
//   # KSD-2x-Devo, virtueller Transmitter: gespeicherte Konfiguration
//   Format=1
//   Konfiguration=10 05 1E 00 50 C3 00 00 10 40 9C 00 00 50 C3 00 00 00 00 03 00 00 00 00 E8 03 00 00 00 00
//   CRC=C65F
//
// "Konfiguration" holds the 30 configuration bytes exactly as a write request
// carries them, "CRC" the CRC-16 the transmitter reports for them. Lines starting
// with "#" and empty lines are ignored. A file that is not exactly of this form is
// damaged and is refused, never replaced.
#include "protocol/ConfigFrame.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace sim {

QByteArray formatSimState(const protocol::ConfigFields& fields);
// Nothing, with the reason in `reason`, when the text is not a state file.
std::optional<protocol::ConfigFields> parseSimState(const QByteArray& text, QString* reason = nullptr);

struct SimStateLoad {
    enum class Status {
        Missing, // no file yet: the transmitter keeps its start-up configuration
        Loaded,
        Refused, // unreadable or damaged; see `error`
    };
    Status status = Status::Missing;
    protocol::ConfigFields fields;
    QString error; // for the user
};

SimStateLoad loadSimState(const QString& path);

// Replaces the file as a whole or not at all. False, with the reason in `error`,
// when the file could not be written.
bool saveSimState(const QString& path, const protocol::ConfigFields& fields, QString* error = nullptr);

} // namespace sim
