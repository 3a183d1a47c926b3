/*
 * Parses PO text line by line into entries, the header and a list of the lines it could not use.
 * parsePo() cuts the data at newlines and feeds each line to a Parser, which collects one
 * PendingEntry at a time. A blank line, a comment or the first keyword of another entry makes
 * finish() check the collected entry, decode it and add it to the result. An error spoils only the
 * entry it stands in, and parsing goes on. end() must follow the last line, or an entry without a
 * blank line after it would be lost.
 */
#include "i18n/PoReader.h"

#include <QRegularExpression>
#include <optional>
#include <utility>

namespace i18n {

namespace {

enum class Field { None, Context, Source, SourcePlural, Translation };

// One entry while it is being read; its strings are kept as raw bytes so that
// escaped bytes (\303\244) and plain UTF-8 join up before decoding.
struct PendingEntry {
    bool started = false; // a keyword has been read
    // Once set, it stays until finish() drops the whole entry, even if later lines parse well.
    bool broken = false;
    bool fuzzy = false;
    int line = 0;
    std::optional<QByteArray> context;
    std::optional<QByteArray> source;
    std::optional<QByteArray> sourcePlural;
    QList<std::optional<QByteArray>> translations;
    // The string that a continuation line, one starting with a quote, is appended to.
    Field field = Field::None;
    int translationIndex = 0;

    // Whoever sets `field` must first give the matching string a value, since it is dereferenced
    // unchecked here. Null means that no string is open for continuation.
    QByteArray* currentString()
    {
        switch (field) {
        case Field::Context:
            return &*context;
        case Field::Source:
            return &*source;
        case Field::SourcePlural:
            return &*sourcePlural;
        case Field::Translation:
            return &*translations[translationIndex];
        case Field::None:
            break;
        }
        return nullptr;
    }
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A C string literal that makes up the rest of the line after `pos`, with
// nothing but blanks around it. Appends the unescaped bytes to `out` and says
// whether the literal was whole: false when it is unterminated, has an unknown
// escape or text follows it (what was appended then does not count).
bool readLiteral(QByteArrayView line, qsizetype pos, QByteArray& out)
{
    while (pos < line.size() && isSpace(line[pos]))
        ++pos;
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    for (;;) {
        // Plain bytes go over in runs, up to the next quote or backslash.
        qsizetype run = pos;
        while (run < line.size() && line[run] != '"' && line[run] != '\\')
            ++run;
        out.append(line.sliced(pos, run - pos));
        pos = run;
        if (pos >= line.size())
            return false; // unterminated
        const char c = line[pos++];
        if (c == '"')
            break;
        if (pos >= line.size())
            return false;
        const char e = line[pos++];
        switch (e) {
        case 'n':
            out.append('\n');
            break;
        case 't':
            out.append('\t');
            break;
        case 'r':
            out.append('\r');
            break;
        case 'a':
            out.append('\a');
            break;
        case 'b':
            out.append('\b');
            break;
        case 'f':
            out.append('\f');
            break;
        case 'v':
            out.append('\v');
            break;
        case '\\':
        case '"':
        case '\'':
        case '?':
            out.append(e);
            break;
        // Takes two hex digits at most, so "\xe4b" is the byte 14 * 16 + 4 = 228 followed by a
        // plain "b".
        case 'x': {
            int value = 0;
            int digits = 0;
            while (digits < 2 && pos < line.size() && hexValue(line[pos]) >= 0) {
                value = value * 16 + hexValue(line[pos++]);
                ++digits;
            }
            if (digits == 0)
                return false;
            out.append(static_cast<char>(value));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                // Up to three octal digits: "\303" goes 3, 3 * 8 + 0 = 24, 24 * 8 + 3 = 195, which
                // is the byte 0xC3.
                for (int digits = 1; digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                     ++digits)
                    value = value * 8 + (line[pos++] - '0');
                // Three octal digits can exceed a byte: "\777" would be 511.
                if (value > 0xFF)
                    return false;
                out.append(static_cast<char>(value));
                break;
            }
            return false; // unknown escape
        }
    }
    while (pos < line.size() && isSpace(line[pos]))
        ++pos;
    return pos == line.size(); // nothing may follow the closing quote
}

// The keyword at the start of `line` if it is `word` followed by a blank or a quote.
bool startsWithKeyword(QByteArrayView line, QByteArrayView word, qsizetype* after)
{
    if (!line.startsWith(word))
        return false;
    // Keeps "msgid" from matching "msgid_plural" and "msgstr" from matching "msgstr[0]". A line
    // that ends right after the keyword does match, and is then refused for its missing literal.
    if (line.size() > word.size() && !isSpace(line[word.size()]) && line[word.size()] != '"')
        return false;
    *after = word.size();
    return true;
}

class Parser {
public:
    PoFile result;

    void feed(QByteArrayView line, int lineNumber)
    {
        m_lineNumber = lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);
        qsizetype start = 0;
        while (start < line.size() && isSpace(line[start]))
            ++start;
        line = line.sliced(start);

        if (line.isEmpty()) {
            // Also clears a fuzzy flag whose comment is cut off from its entry by a blank line.
            finish();
            return;
        }
        if (line.startsWith("#~")) {
            // An obsolete entry: it ends the entry before it and is not read.
            finish();
            m_inObsolete = true;
            return;
        }
        if (line.startsWith('#')) {
            // Before the first keyword the comments pile up on the same pending entry, so a fuzzy
            // flag survives the comment lines after it and reaches the msgid below.
            if (m_entry.started || m_inObsolete)
                finish(); // a comment opens the next entry
            if (line.startsWith("#,")) {
                for (const QByteArray& flag : line.sliced(2).toByteArray().split(','))
                    if (flag.trimmed() == "fuzzy")
                        m_entry.fuzzy = true;
            }
            return;
        }
        m_inObsolete = false;

        qsizetype after = 0;
        if (line.startsWith('"')) {
            // After a spoiled line no string is open, so each continuation line of the broken text
            // is listed as skipped too.
            if (!m_entry.currentString()) {
                spoil();
                return;
            }
            takeLiteral(line, 0);
            return;
        }
        if (startsWithKeyword(line, "msgctxt", &after)) {
            // msgctxt comes first in an entry, so a source or a context already read belongs to
            // the one before.
            if (m_entry.source || m_entry.context)
                finish();
            begin();
            m_entry.context = QByteArray();
            m_entry.field = Field::Context;
            takeLiteral(line, after);
            return;
        }
        if (startsWithKeyword(line, "msgid_plural", &after)) {
            // Valid only once per entry, after its msgid and before its first msgstr.
            if (!m_entry.source || m_entry.sourcePlural || !m_entry.translations.isEmpty()) {
                spoil();
                return;
            }
            m_entry.sourcePlural = QByteArray();
            m_entry.field = Field::SourcePlural;
            takeLiteral(line, after);
            return;
        }
        if (startsWithKeyword(line, "msgid", &after)) {
            // With only a context read so far, the msgid joins that entry instead of ending it.
            if (m_entry.source)
                finish(); // an entry without a blank line before it
            begin();
            m_entry.source = QByteArray();
            m_entry.field = Field::Source;
            takeLiteral(line, after);
            return;
        }
        if (line.startsWith("msgstr")) {
            readTranslation(line);
            return;
        }
        spoil();
    }

    void end() { finish(); }

private:
    // The entry's line is that of its first keyword: the msgctxt if it has one, else the msgid.
    void begin()
    {
        if (!m_entry.started) {
            m_entry.started = true;
            m_entry.line = m_lineNumber;
        }
    }

    void spoil()
    {
        result.skippedLines.append(m_lineNumber);
        // With no entry begun, the line is merely listed and the next entry is unaffected.
        if (m_entry.started) {
            m_entry.broken = true;
            m_entry.field = Field::None;
        }
    }

    // The caller has to open a string first, as the target is not checked for null. A literal that
    // fails halfway is cut back to the old length, so none of its bytes remain.
    void takeLiteral(QByteArrayView line, qsizetype pos)
    {
        QByteArray* target = m_entry.currentString();
        const qsizetype before = target->size();
        if (!readLiteral(line, pos, *target)) {
            target->truncate(before);
            spoil();
        }
    }

    void readTranslation(QByteArrayView line)
    {
        static const QRegularExpression indexed(QStringLiteral("^msgstr\\[(\\d{1,3})\\]"));
        qsizetype after = 0;
        int index = 0;
        if (startsWithKeyword(line, "msgstr", &after)) {
            index = 0;
            if (m_entry.sourcePlural) {
                spoil(); // a plural entry needs msgstr[n]
                return;
            }
        } else {
            const QRegularExpressionMatch match =
                indexed.match(QString::fromLatin1(line.data(), line.size()));
            if (!match.hasMatch() || !m_entry.sourcePlural) {
                spoil();
                return;
            }
            index = match.captured(1).toInt();
            after = match.capturedLength(0);
        }
        // Forms must come as 0, 1, 2 without gaps: after msgstr[0] the list holds one, so
        // msgstr[2] is refused. A second plain msgstr fails the same way, 0 against 1.
        if (!m_entry.source || index != m_entry.translations.size()) {
            spoil(); // no msgid yet, or the forms are out of order
            return;
        }
        m_entry.translations.append(QByteArray());
        m_entry.translationIndex = index;
        m_entry.field = Field::Translation;
        takeLiteral(line, after);
    }

    void finish()
    {
        m_inObsolete = false;
        // Swapped for a fresh entry before any check, so that flags and strings never leak into
        // the next one, whichever way this returns.
        PendingEntry entry = std::exchange(m_entry, PendingEntry{});
        if (!entry.started || entry.broken || !entry.source || entry.translations.isEmpty())
            return; // nothing read, or an entry that cannot be trusted
        // An empty msgid without a context marks the header. It is kept apart from the entries,
        // and qtContexts() searches it.
        if (!entry.context && entry.source->isEmpty()) {
            result.header = QString::fromUtf8(*entry.translations.first());
            return;
        }
        PoEntry out;
        out.hasContext = entry.context.has_value();
        if (entry.context)
            out.context = QString::fromUtf8(*entry.context);
        out.source = QString::fromUtf8(*entry.source);
        if (entry.sourcePlural)
            out.sourcePlural = QString::fromUtf8(*entry.sourcePlural);
        for (const auto& translation : entry.translations)
            out.translations.append(QString::fromUtf8(*translation));
        out.fuzzy = entry.fuzzy;
        out.line = entry.line;
        result.entries.append(out);
    }

    PendingEntry m_entry;
    bool m_inObsolete = false;
    int m_lineNumber = 0;
};

} // namespace

bool PoFile::qtContexts() const
{
    // Multiline mode lets ^ and $ match at each line of the header, so the field may stand
    // anywhere in it.
    static const QRegularExpression field(QStringLiteral("^X-Qt-Contexts:\\s*true\\s*$"),
                                          QRegularExpression::MultilineOption |
                                              QRegularExpression::CaseInsensitiveOption);
    return field.match(header).hasMatch();
}

PoFile parsePo(const QByteArray& data)
{
    QByteArrayView text(data);
    // A UTF-8 byte order mark would otherwise hide the keyword or comment sign on the first line.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    Parser parser;
    int lineNumber = 0;
    const QByteArrayView all = text;
    qsizetype start = 0;
    // Runs once more after the last newline: "a\nb" gives two lines, "a\n" gives "a" and an empty
    // one, and empty data a single empty line.
    for (;;) {
        const qsizetype end = all.indexOf('\n', start);
        parser.feed(all.sliced(start, (end < 0 ? all.size() : end) - start), ++lineNumber);
        if (end < 0)
            break;
        start = end + 1;
    }
    parser.end();
    return parser.result;
}

} // namespace i18n
