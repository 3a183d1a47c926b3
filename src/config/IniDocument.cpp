#include "IniDocument.h"

#include <QStringDecoder>

namespace config {

namespace {

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");
const QByteArray LineEnd("\r\n");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString decodeText(const QByteArray& bytes, bool* latin1)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    *latin1 = utf8.hasError();
    // Anything that is not UTF-8 is taken byte for byte, so that a file written by
    // an older editor comes back unchanged where this program does not write.
    return *latin1 ? QString::fromLatin1(bytes) : text;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QString withoutLineBreaks(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

IniDocument IniDocument::parse(const QByteArray& bytes)
{
    IniDocument doc;
    // An editor may add a byte-order mark to a file that has one already: every
    // mark at the start is kept for writing back, and the text begins after them.
    qsizetype start = 0;
    while (QByteArrayView(bytes).sliced(start).startsWith(Utf8ByteOrderMark)) {
        ++doc.m_byteOrderMarks;
        start += Utf8ByteOrderMark.size();
    }
    const QString text = decodeText(bytes.sliced(start), &doc.m_latin1);
    // So is a mark at the start of the first line that is kept: blank lines are
    // not written back, so that line comes first and its mark would read as the
    // file's mark next time.
    const QString mark = doc.m_latin1 ? QString::fromLatin1(Utf8ByteOrderMark) : QString(QChar(0xFEFF));
    bool first = true;
    for (QString raw : splitLines(text)) {
        if (first) {
            qsizetype marks = 0;
            while (QStringView(raw).sliced(marks * mark.size()).startsWith(mark))
                ++marks;
            doc.m_byteOrderMarks += int(marks);
            raw.remove(0, marks * mark.size());
        }
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        first = false;
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        if (line.startsWith(QLatin1Char('[')) && close > 0) {
            doc.m_sections.append(Section{raw, line.mid(1, close - 1).trimmed(), {}});
            continue;
        }
        Line entry{raw, {}, {}};
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const bool comment = line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'));
        if (!comment && equals > 0) {
            entry.key = line.left(equals).trimmed();
            entry.value = line.mid(equals + 1).trimmed();
        }
        if (doc.m_sections.isEmpty())
            doc.m_preamble.append(entry);
        else
            doc.m_sections.last().lines.append(entry);
    }
    return doc;
}

QByteArray IniDocument::serialize() const
{
    QString text;
    for (const Line& line : m_preamble)
        text += line.text + QLatin1String(LineEnd);
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (i > 0)
            text += QLatin1String(LineEnd);
        text += m_sections[i].header + QLatin1String(LineEnd);
        for (const Line& line : m_sections[i].lines)
            text += line.text + QLatin1String(LineEnd);
    }
    QByteArray bytes = Utf8ByteOrderMark.repeated(m_byteOrderMarks);
    bytes += m_latin1 ? text.toLatin1() : text.toUtf8();
    return bytes;
}

const IniDocument::Line* IniDocument::findKey(const QString& section, const QString& key) const
{
    for (const Section& s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        for (const Line& line : s.lines)
            if (!line.key.isEmpty() && sameName(line.key, key))
                return &line;
    }
    return nullptr;
}

IniDocument::Line* IniDocument::findKey(const QString& section, const QString& key)
{
    return const_cast<Line*>(std::as_const(*this).findKey(section, key));
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    if (const Line* line = findKey(section, key))
        return line->value;
    return std::nullopt;
}

QStringList IniDocument::values(const QString& section, const QString& key) const
{
    QStringList found;
    for (const Section& s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        for (const Line& line : s.lines)
            if (!line.key.isEmpty() && sameName(line.key, key))
                found << line.value;
    }
    return found;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString clean = withoutLineBreaks(value).trimmed();
    if (Line* line = findKey(section, key)) {
        // The key keeps the spelling the file gave it.
        line->value = clean;
        line->text = line->key + QLatin1Char('=') + clean;
        return;
    }
    const Line added{key + QLatin1Char('=') + clean, key, clean};
    for (Section& s : m_sections) {
        if (sameName(s.name, section)) {
            s.lines.append(added);
            return;
        }
    }
    m_sections.append(Section{QLatin1Char('[') + section + QLatin1Char(']'), section, {added}});
}

} // namespace config
