/*
 * Feeds raw bytes to the catalogue parser, checks the line numbers it reports, then builds a
 * lookup from the same entries and queries it with each of them. Only the line numbers are judged;
 * the lookup results are dropped, as those calls merely have to get through.
 */
#include "FuzzEntries.h"
#include "i18n/PoCatalogue.h"
#include "i18n/PoReader.h"

#include <QByteArray>

namespace fuzzing {

QString catalogue(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const i18n::PoFile po = i18n::parsePo(bytes);
    // A last line without a newline counts too: "a\nb" has one newline and two lines, and empty
    // input has one line.
    const qsizetype lines = bytes.count('\n') + 1;
    int previous = 0;
    for (const i18n::PoEntry& entry : po.entries) {
        if (entry.line < 1 || entry.line > lines)
            return QStringLiteral("an entry on line %1 of %2").arg(entry.line).arg(lines);
        // Entries may share a line; only a step backwards is reported.
        if (entry.line < previous)
            return QStringLiteral("entries out of file order");
        previous = entry.line;
    }
    for (const int line : po.skippedLines)
        if (line < 1 || line > lines)
            return QStringLiteral("a skipped line %1 of %2").arg(line).arg(lines);

    // The translator asks for every source text, as the windows do.
    const i18n::PoCatalogue catalogue(po);
    (void)po.qtContexts();
    for (const i18n::PoEntry& entry : po.entries) {
        (void)catalogue.find(entry.context, entry.source);
        (void)catalogue.findExact(entry.context, entry.source, entry.sourcePlural);
    }
    return {};
}

} // namespace fuzzing
