#pragma once
// The journal as CSV, one line per entry, in the form of the window's recording:
// UTF-8 with a byte-order mark, semicolons, lines ending in CR LF, the local time
// in ISO 8601 with its offset. A text that holds a semicolon, a quotation mark
// or a line break stands in quotation marks, its quotation marks doubled.
#include "journal/JournalEntry.h"

#include <QByteArray>
#include <QList>

namespace journal {

QByteArray csvOf(const QList<Entry>& entries);

} // namespace journal
