/*
 * Compares the raw texts of an INI document with the settings after loading and turns the
 * differences into translatable lines for the user. fileChanges() walks the key table and records
 * at most one change per key, fileChangeLines() renders each record as one line, and
 * fileChangeReport() puts a heading above the lines. Document and settings are only read, so the
 * result is meaningful only once the file's values have been applied.
 */
#include "FileChanges.h"

#include <QCoreApplication>

namespace config {

namespace {

using E = ValueEncoding;
using F = FileKey;

QString tr(const char* text)
{
    return QCoreApplication::translate("FileChanges", text);
}

// The values a file holds for settings; type and versions are checked elsewhere.
bool isReported(const FileKeyInfo& info)
{
    // Keys whose setting is Count are left out, except Zellenkonstante, which is let through by
    // its key.
    return info.setting != SettingId::Count || info.key == F::Zellenkonstante;
}

// Compares by the key's encoding, so two spellings of one number are equal. Doubles are compared
// exactly: 3.04 read against 3.0 held counts as a change.
bool sameValue(E encoding, const QVariant& read, const QVariant& taken)
{
    switch (encoding) {
    case E::Integer:
        return read.toInt() == taken.toInt();
    case E::Flag:
        return read.toBool() == taken.toBool();
    case E::Number:
        return read.toDouble() == taken.toDouble();
    case E::Text:
        break;
    }
    return read.toString() == taken.toString();
}

// A flag is true exactly when it starts with "1"; anything but "0" or "1" at
// its start was not meant as the value it gives.
bool isPlainFlag(const QString& text)
{
    // An empty text fails both tests, so a flag written once without a value is reported as
    // Unreadable.
    return text.startsWith(QLatin1Char('0')) || text.startsWith(QLatin1Char('1'));
}

QString quoted(const QString& text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

} // namespace

QList<FileChange> fileChanges(const IniDocument& document, const Settings& after)
{
    const FileValues taken = fileValuesFrom(after, QString());
    QList<FileChange> changes;
    for (const FileKeyInfo& info : fileKeys()) {
        if (!isReported(info))
            continue;
        // Starts as Adjusted with the taken text filled in; the branches below only replace the
        // kind where another one applies.
        FileChange change{
            info.key, FileChange::Kind::Adjusted, {}, {}, encodeValue(info.encoding, taken[info.key])};
        const QStringList texts =
            document.values(QString::fromLatin1(info.section), QString::fromLatin1(info.readName));
        if (texts.isEmpty()) {
            change.kind = FileChange::Kind::Missing;
            changes << change;
            continue;
        }
        change.fileText = texts.first();
        const QVariant read = decodeValue(info.encoding, texts.first(), QVariant());
        // Tested first, so a repeated key is reported even if its first value was taken unchanged,
        // and as Duplicated even if that value is unreadable.
        if (texts.size() > 1) {
            change.kind = FileChange::Kind::Duplicated;
            // With the values 5, 7 and 9 in the file, fileText is 5 and laterTexts holds 7 and 9.
            change.laterTexts = texts.mid(1);
            changes << change;
        } else if (!read.isValid() || (info.encoding == E::Flag && !isPlainFlag(texts.first()))) {
            change.kind = FileChange::Kind::Unreadable;
            changes << change;
        } else if (!sameValue(info.encoding, read, taken[info.key])) {
            changes << change;
        }
    }
    return changes;
}

QStringList fileChangeLines(const QList<FileChange>& changes)
{
    QStringList lines;
    for (const FileChange& change : changes) {
        const FileKeyInfo& info = fileKeyInfo(change.key);
        const QString key =
            QLatin1Char('[') + QLatin1String(info.section) + QStringLiteral("] ") + QLatin1String(info.name);
        QString line;
        switch (change.kind) {
        case FileChange::Kind::Missing:
            line = tr("%1: fehlt in der Datei, übernommen: %2").arg(key, change.takenText);
            break;
        case FileChange::Kind::Unreadable:
            // All texts go into one arg() call, which replaces the markers in a single pass; with
            // chained calls a "%1" inside the file's text would be taken for a marker.
            line = tr("%1: %2 ist nicht lesbar, übernommen: %3")
                       .arg(key, quoted(change.fileText), change.takenText);
            break;
        case FileChange::Kind::Adjusted:
            line =
                tr("%1: in der Datei %2, übernommen: %3").arg(key, quoted(change.fileText), change.takenText);
            break;
        case FileChange::Kind::Duplicated: {
            QStringList later;
            for (const QString& text : change.laterTexts)
                later << quoted(text);
            line = tr("%1: mehrfach in der Datei, es gilt der erste Wert %2 (nicht %3), übernommen: %4")
                       .arg(key, quoted(change.fileText), later.join(QStringLiteral(", ")), change.takenText);
            break;
        }
        }
        lines << line;
    }
    return lines;
}

QString fileChangeReport(const QStringList& lines)
{
    if (lines.isEmpty())
        return {};
    return (QStringList{tr("Diese Einstellungen wurden nicht so übernommen, wie sie in der Datei stehen:")} +
            lines)
        .join(QLatin1Char('\n'));
}

} // namespace config
