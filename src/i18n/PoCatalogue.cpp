/*
 * Turns parsed PO entries into two hash tables and answers Qt's translation requests from them.
 * readCatalogue() checks the size, reads and parses a file without touching any translator, and
 * loadCatalogue() then moves the outcome into the members. translate() looks in the exact table
 * first and falls back to the one keyed by source text alone.
 */
#include "i18n/PoCatalogue.h"

#include "common/FileErrorText.h"

#include <QFile>

namespace i18n {

namespace {

// Without the separators, context "ab" with source "c" and context "a" with source "bc" would
// share one key.
QString exactKey(const QString& context, const QString& disambiguation, const QString& source)
{
    // Separated by a character that never stands in a catalogue's texts.
    return context + QChar(0x04) + disambiguation + QChar(0x04) + source;
}

} // namespace

PoCatalogue::PoCatalogue(const PoFile& file)
{
    const bool qtContexts = file.qtContexts();
    for (const PoEntry& entry : file.entries) {
        if (entry.fuzzy || entry.source.isEmpty() || entry.translations.isEmpty() ||
            entry.translations.first().isEmpty())
            continue;
        QString context = entry.context;
        QString disambiguation;
        if (qtContexts) {
            // Qt writes "context|disambiguation" into msgctxt.
            const qsizetype bar = context.indexOf(QLatin1Char('|'));
            if (bar >= 0) {
                // Taken before the context is cut at the bar: "Dialog|save" gives the
                // disambiguation "save", then the context "Dialog".
                disambiguation = context.mid(bar + 1);
                context.truncate(bar);
            }
        }
        const QString& translation = entry.translations.first();
        m_exact.insert(exactKey(context, disambiguation, entry.source), translation);
        // Here the first translation of a source text stays, while insert() into m_exact replaces
        // an earlier one under the same key.
        if (!m_bySource.contains(entry.source))
            m_bySource.insert(entry.source, translation);
    }
}

QString PoCatalogue::findExact(const QString& context, const QString& source,
                               const QString& disambiguation) const
{
    return m_exact.value(exactKey(context, disambiguation, source));
}

QString PoCatalogue::find(const QString& context, const QString& source, const QString& disambiguation) const
{
    const auto exact = m_exact.constFind(exactKey(context, disambiguation, source));
    if (exact != m_exact.constEnd())
        return *exact;
    return m_bySource.value(source);
}

CatalogueTranslator::CatalogueTranslator(QObject* parent) : QTranslator(parent) {}

// On failure the members are left alone, so a catalogue loaded earlier keeps answering.
bool CatalogueTranslator::loadCatalogue(const QString& path, QString* error)
{
    std::optional<ParsedCatalogue> parsed = readCatalogue(path, error);
    if (!parsed)
        return false;
    m_catalogue = std::move(parsed->catalogue);
    m_skippedLines = std::move(parsed->skippedLines);
    m_path = path;
    return true;
}

std::optional<ParsedCatalogue> CatalogueTranslator::readCatalogue(const QString& path, QString* error)
{
    // Takes a callable, so that the message is built only when the caller wants one.
    auto fail = [error](auto message) -> std::optional<ParsedCatalogue> {
        if (error)
            *error = message();
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail([&] { return fileerror::reason(file); });
    // Refused before it is read whole: a file of that size is no catalogue, and
    // reading it would only cost time and memory.
    const auto tooLarge = [&] {
        return fail([] { return tr("die Datei ist größer als %1 MiB").arg(MaxFileSize >> 20); });
    };
    if (file.size() > MaxFileSize)
        return tooLarge();
    // One byte more than allowed: a file that grew after the size check, or that reports no real
    // size, still shows up as too large below.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail([&] { return fileerror::reason(file); });
    if (bytes.size() > MaxFileSize)
        return tooLarge();
    const PoFile po = parsePo(bytes);
    return ParsedCatalogue{PoCatalogue(po), po.skippedLines};
}

QString CatalogueTranslator::translate(const char* context, const char* sourceText,
                                       const char* disambiguation, int /*n*/) const
{
    if (!sourceText || !*sourceText)
        return {};
    // A null disambiguation becomes an empty string and so meets the entries stored without one.
    return m_catalogue.find(QString::fromUtf8(context), QString::fromUtf8(sourceText),
                            QString::fromUtf8(disambiguation));
}

} // namespace i18n
