#pragma once
// One entry of the journal: a write to one transmitter, what it held before
// ("as found"), what it holds after ("as left"), and how the write went.
//
// On disk an entry is one line of JSON (UTF-8, compact) that ends in a line feed.
// The line is the entry's JSON object without its "hash" member, followed by
// ,"hash":"<hex>"} where <hex> is the SHA-256 (lower-case hex) of that object
// text, closing brace included, line feed excluded. "prev" holds the hash of the
// entry before it (64 zeros for the first), so every entry seals the one before.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace journal {

struct SettingValue {
    QString setting; // as the window labels it, "Optokoppler 1 – bis:"
    QString value;   // as the window shows it, with its unit
    bool operator==(const SettingValue&) const = default;
};

enum class Result {
    Verified, // read back after the acknowledgement: exactly what was sent
    Differs,  // read back, but some settings are not what was sent
    Failed,   // no acknowledgement, or refused before sending
};

// Where a failed write stopped.
enum class Step {
    None,    // the write did not fail
    Refused, // before anything was sent
    AsFound, // reading the configuration before writing
    Write,   // sending the configuration and waiting for its acknowledgement
    AsLeft,  // reading it back after the acknowledgement: the transmitter was written
};

struct Transmitter {
    QString serial;
    QString path;
    QString product;
    QString version; // the version reply, where one was read
    bool operator==(const Transmitter&) const = default;
};

struct Entry {
    // Set by the journal when the entry is appended.
    qint64 sequence = 0; // 1 for the first entry of a journal
    QString previousHash;
    QString hash;

    QDateTime time; // local time with its offset from UTC
    Transmitter transmitter;
    QString program; // the program's version
    QString operatorName;
    QString tag;          // the measuring point
    QString sourceFile;   // the ".vek" file written; empty when the window's settings were
    QString sourceSha256; // of that file's bytes
    QList<SettingValue> asFound;
    QList<SettingValue> asLeft;
    QList<SettingValue> sent;
    QStringList changed;   // settings that differ between as found and as left
    QStringList notAsSent; // settings read back differently from what was sent
    Result result = Result::Failed;
    Step failedStep = Step::None;
    QString failure; // what went wrong, as the user was told; empty when verified
    bool operator==(const Entry&) const = default;

    bool fromWindow() const { return sourceFile.isEmpty(); }
};

inline const QString NoPreviousHash = QString(64, QLatin1Char('0'));

// Fills in `changed` and `notAsSent` from the three lists of values.
void compareSides(Entry& entry);

// The entry's line, line feed included; fills in the entry's hash.
QByteArray entryLine(Entry& entry);

// A line as read (without its line feed): the entry, or nothing when the line is
// no intact entry (its hash does not match, or it is no entry at all).
std::optional<Entry> parseEntryLine(const QByteArray& line);

// The SHA-256 of `bytes` in lower-case hex.
QString sha256Hex(const QByteArray& bytes);

// The words the JSON uses.
QString resultName(Result result);
QString stepName(Step step);

// In the interface language.
QString resultText(Result result);
// "2024-05-14T09:30:05+02:00"
QString timeText(const QDateTime& time);

} // namespace journal
