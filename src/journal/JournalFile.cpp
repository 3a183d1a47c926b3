/*
 * Appends entries to a journal file and checks a journal for lines that were changed, removed,
 * moved or cut off. append() reads the last intact entry from disk each time and continues its
 * number and hash, so no position is kept in memory. readJournal() follows the same chain
 * forwards, notes where it breaks and still returns every intact entry. Call checkWritable()
 * before append(), which does not test again whether the file is a journal.
 */
#include "journal/JournalFile.h"

#include "common/FileErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace journal {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("journal", text);
}

// Room an entry needs at most, with some to spare.
constexpr qsizetype EntryRoom = 64 * 1024;

QString cannotWrite(const QString& path, const QString& reason)
{
    return tr("Das Journal „%1“ kann nicht geschrieben werden: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

// The bytes reach the disk before the append counts as done.
bool syncToDisk(QFile& file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// A missing file counts as an empty journal and is no error. Empty bytes can also mean a failure,
// so callers have to look at `error`, which must be empty before the call.
QByteArray readAll(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        *error = fileerror::reason(file);
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        *error = fileerror::reason(file);
    return bytes;
}

// The last intact entry, read from the end.
std::optional<Entry> lastIntactEntry(const QByteArray& bytes)
{
    // `end` stands on the line feed that closes the line, or at the end of the bytes. For "abc\n"
    // the first round tries the empty piece after the line feed, the second has end = 3, start = 0
    // and tries "abc"; end = -1 then stops the loop.
    qsizetype end = bytes.size();
    while (end > 0) {
        const qsizetype start = bytes.lastIndexOf('\n', end - 1) + 1;
        if (std::optional<Entry> entry = parseEntryLine(bytes.mid(start, end - start)))
            return entry;
        end = start - 1;
    }
    return std::nullopt;
}

QString sequenceText(qint64 sequence)
{
    return QString::number(sequence);
}

// A sequence of 0 means that the line yields no entry and its number is unknown, which selects the
// second text.
Finding changedLine(qsizetype line, qint64 sequence)
{
    return {Finding::Kind::Changed, line, sequence,
            sequence > 0 ? tr("Zeile %1: Eintrag %2 wurde verändert.").arg(line).arg(sequenceText(sequence))
                         : tr("Zeile %1: kein unveränderter Eintrag.").arg(line)};
}

Finding tornLine(qsizetype line)
{
    return {Finding::Kind::Torn, line, 0,
            tr("Zeile %1 ist unvollständig: ein Eintrag wurde beim Anhängen unterbrochen und fehlt; "
               "die Einträge davor sind gültig.")
                .arg(line)};
}

// One line of the file with its 1-based number; `entry` is empty when the line is not intact.
struct Line {
    qsizetype number;
    QByteArray bytes;
    std::optional<Entry> entry;
};

} // namespace

// Returns an empty text when an entry can be appended, otherwise the message for the user.
QString checkWritable(const QString& path)
{
    QString error;
    const QByteArray bytes = readAll(path, &error);
    if (!error.isEmpty())
        return cannotWrite(path, error);
    // Blank content passes as a new journal, and one intact entry anywhere is enough to recognise
    // an old one.
    if (!bytes.trimmed().isEmpty() && !lastIntactEntry(bytes))
        return cannotWrite(path, tr("Die Datei ist kein Journal dieses Programms."));
    // Append mode leaves existing content alone, but a missing file is created here and stays
    // behind empty.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return cannotWrite(path, fileerror::reason(file));
    file.close();
    // The disk must take an entry; a full one refuses the bytes of this probe.
    // Where no probe can be made beside the journal, the journal alone decides.
    QTemporaryFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/.ksd-journal-XXXXXX"));
    if (!probe.open())
        return {};
    // The order matters: write() may only fill Qt's buffer, flush() hands the bytes to the system,
    // and the sync makes the disk take them. QTemporaryFile removes the probe when it goes out of
    // scope.
    const QByteArray room(EntryRoom, ' ');
    if (probe.write(room) != room.size() || !probe.flush() || !syncToDisk(probe))
        return cannotWrite(path, fileerror::reason(probe));
    return {};
}

// Fills in the entry's sequence, previous hash and hash before the file is opened, so they are set
// even when writing then fails.
QString append(const QString& path, Entry& entry)
{
    QString error;
    const QByteArray bytes = readAll(path, &error);
    if (!error.isEmpty())
        return cannotWrite(path, error);
    // Damaged lines at the end are passed over. The new entry continues from the last intact one,
    // by which readJournal() recognises an interrupted append.
    const std::optional<Entry> last = lastIntactEntry(bytes);
    entry.sequence = last ? last->sequence + 1 : 1;
    entry.previousHash = last ? last->hash : NoPreviousHash;
    QByteArray out = entryLine(entry);
    // A torn last line stays; the entry starts on a line of its own.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        out.prepend('\n');

    QFile file(path);
    // Unbuffered, because syncToDisk() works on the file handle and would miss bytes still held in
    // QFile's buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return cannotWrite(path, fileerror::reason(file));
    // A write may take fewer bytes than offered, so the loop goes on behind those taken. Zero
    // counts as a failure, or the loop would not end.
    for (qsizetype written = 0; written < out.size();) {
        const qint64 n = file.write(out.constData() + written, out.size() - written);
        if (n <= 0)
            return cannotWrite(path, fileerror::reason(file));
        written += n;
    }
    if (!syncToDisk(file))
        return cannotWrite(path, fileerror::systemReason(errno));
    return {};
}

Journal readJournal(const QByteArray& bytes)
{
    Journal journal;
    QList<Line> lines;
    const QList<QByteArray> parts = bytes.split('\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The chunk after the last line feed is empty unless the last line is torn.
        if (i + 1 == parts.size() && parts[i].isEmpty())
            break;
        lines << Line{i + 1, parts[i], parseEntryLine(parts[i])};
    }
    const bool lastLineTorn = !bytes.isEmpty() && !bytes.endsWith('\n');

    // Tells a removed entry from a moved one. In 1, 3, 4 the missing 2 does not come later, so it
    // was removed; in 1, 3, 2 it does, so 3 is out of place.
    const auto laterHasSequence = [&](qsizetype from, qint64 sequence) {
        for (qsizetype j = from; j < lines.size(); ++j)
            if (lines[j].entry && lines[j].entry->sequence == sequence)
                return true;
        return false;
    };

    // These pointers refer into `lines`, which must not grow or shrink from here on.
    const Line* lastGood = nullptr;
    QList<const Line*> bad; // lines since the last intact entry that are none
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (!line.entry) {
            bad << &line;
            continue;
        }
        const Entry& entry = *line.entry;
        const QString expectedPrevious = lastGood ? lastGood->entry->hash : NoPreviousHash;
        const qint64 expectedSequence = lastGood ? lastGood->entry->sequence + 1 : 1;
        const bool chained = entry.previousHash == expectedPrevious;
        // Bad lines are judged by the entry after them. If 6 follows a bad line and carries the
        // hash of 5, nothing is missing and the line was torn; if 7 follows, the bad line stands
        // where 6 was and counts as changed.
        if (!bad.isEmpty()) {
            // An interrupted append left these lines; the next entry sealed the one before them.
            const bool torn = chained && entry.sequence == expectedSequence;
            for (const Line* b : bad)
                journal.findings << (torn ? tornLine(b->number) : changedLine(b->number, 0));
            bad.clear();
        } else if (entry.sequence != expectedSequence) {
            if (entry.sequence > expectedSequence && !laterHasSequence(i + 1, expectedSequence))
                journal.findings << Finding{
                    Finding::Kind::Removed, line.number, entry.sequence,
                    (entry.sequence - 1 == expectedSequence
                         ? tr("Zeile %1: vor Eintrag %2 fehlt Eintrag %3.")
                               .arg(line.number)
                               .arg(sequenceText(entry.sequence), sequenceText(expectedSequence))
                         : tr("Zeile %1: vor Eintrag %2 fehlen die Einträge %3 bis %4.")
                               .arg(line.number)
                               .arg(sequenceText(entry.sequence), sequenceText(expectedSequence),
                                    sequenceText(entry.sequence - 1)))};
            else
                journal.findings << Finding{
                    Finding::Kind::Reordered, line.number, entry.sequence,
                    tr("Zeile %1: Eintrag %2 steht nicht an seinem Platz; hier "
                       "gehört Eintrag %3 hin.")
                        .arg(line.number)
                        .arg(sequenceText(entry.sequence), sequenceText(expectedSequence))};
        } else if (!chained) {
            // The entry before is not the one this entry sealed.
            journal.findings << (lastGood ? changedLine(lastGood->number, lastGood->entry->sequence)
                                          : changedLine(line.number, entry.sequence));
        }
        // Moves on even after a finding, so that one break is not reported again for all the
        // entries behind it.
        lastGood = &line;
        journal.entries << entry;
    }
    // No entry follows these lines to vouch for them. Only the last line of a file without a final
    // line feed counts as torn, the others as changed.
    for (const Line* b : bad)
        journal.findings << (lastLineTorn && b == &lines.last() ? tornLine(b->number)
                                                                : changedLine(b->number, 0));
    return journal;
}

// Unlike in readAll(), a missing file is an error here and comes back in `error` with no entries.
Journal readJournalFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Journal journal;
        journal.error = tr("Das Journal „%1“ kann nicht gelesen werden: %2")
                            .arg(QDir::toNativeSeparators(path), fileerror::reason(file));
        return journal;
    }
    return readJournal(file.readAll());
}

} // namespace journal
