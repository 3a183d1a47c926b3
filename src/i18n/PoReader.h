#pragma once
// Reads gettext PO catalogues. The reader is forgiving: a line it cannot read
// spoils only the entry it belongs to, and the rest of the catalogue counts.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace i18n {

struct PoEntry {
    QString context;          // msgctxt; empty when the entry has none
    bool hasContext = false;  // msgctxt "" differs from no msgctxt
    QString source;           // msgid
    QString sourcePlural;     // msgid_plural; empty for a singular entry
    QStringList translations; // msgstr, or msgstr[0], msgstr[1], ...
    bool fuzzy = false;
    int line = 0; // 1-based line of the entry's first keyword
};

struct PoFile {
    // Every complete entry in file order, fuzzy ones included; the header entry
    // (msgid "" without context) is not among them.
    QList<PoEntry> entries;
    QString header;          // msgstr of the header entry
    QList<int> skippedLines; // 1-based lines that could not be read

    // The header says that msgctxt holds "context|disambiguation", as Qt's
    // lconvert writes it.
    bool qtContexts() const;
};

// Reads a catalogue in UTF-8, with or without a byte-order mark, with LF or
// CRLF line ends. Obsolete entries ("#~") are left out.
PoFile parsePo(const QByteArray& data);

} // namespace i18n
