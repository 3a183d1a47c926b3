#pragma once
// The journal file: entries appended one line at a time, each synced to disk
// before the append counts as done, and the check of the whole chain.
#include "journal/JournalEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace journal {

// The name a new journal gets.
inline const QString DefaultFileName = QStringLiteral("ksd-journal.jsonl");

// Whether an entry can be appended to the journal at `path` (created when it
// is not there): the file opens for appending and its disk takes the bytes of
// an entry. Empty when it can, else the reason, naming the file.
QString checkWritable(const QString& path);

// Appends the entry (its sequence number, the previous entry's hash and its own
// hash are filled in here). A last line that an interrupted append left torn
// stays as it is; the entry starts on a line of its own and seals the last
// intact entry. Empty on success, else the reason, naming the file: then the
// entry is not, or not whole, in the journal.
QString append(const QString& path, Entry& entry);

struct Finding {
    enum class Kind {
        Changed,   // the line is no intact entry, or no longer the one the next entry sealed
        Removed,   // entries before this one are missing
        Reordered, // the entry stands in another place than where it was appended
        Torn,      // an append was interrupted: the line is incomplete, the entries around it are sound
    };
    Kind kind;
    qsizetype line;  // 1 for the file's first line
    qint64 sequence; // the entry's number where the line is one, else 0
    QString text;    // in the interface language
};

struct Journal {
    QList<Entry> entries; // the intact entries, in file order
    QList<Finding> findings;
    QString error; // the file cannot be read
    bool ok() const { return error.isEmpty() && findings.isEmpty(); }
};

// Reads and checks the journal's bytes.
Journal readJournal(const QByteArray& bytes);
// Reads and checks the journal at `path`.
Journal readJournalFile(const QString& path);

} // namespace journal
