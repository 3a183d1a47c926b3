#pragma once
// Why a file operation failed, in the interface language. The system's own text
// is in the language the process happens to run in (English on most systems),
// which would stand inside a German message; the common reasons are told in the
// program's own translatable words instead.
#include <QFileDevice>
#include <QString>

namespace fileerror {

// The reason of the device's last failure: the reason for the system error
// behind it where the program knows it, else the kind of failure, with the
// system's text added in parentheses.
QString reason(const QFileDevice& file);

// The reason for a system error number (errno); the system's text for a number
// the program does not know.
QString systemReason(int code);

} // namespace fileerror
