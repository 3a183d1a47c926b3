#pragma once
// The usable translations of a PO catalogue and the translator that answers
// from them. Fuzzy entries and empty translations do not count; a plural entry
// answers with its first form.
#include "i18n/PoReader.h"

#include <QHash>
#include <QString>
#include <QTranslator>
#include <optional>

namespace i18n {

class PoCatalogue {
public:
    PoCatalogue() = default;
    explicit PoCatalogue(const PoFile& file);

    // A null string when the catalogue has no translation: by context (and
    // disambiguation) and source text first, then by the source text alone.
    QString find(const QString& context, const QString& source, const QString& disambiguation = {}) const;
    // Only by context, disambiguation and source text.
    QString findExact(const QString& context, const QString& source,
                      const QString& disambiguation = {}) const;

    int size() const { return static_cast<int>(m_exact.size()); }
    bool isEmpty() const { return m_exact.isEmpty(); }

private:
    QHash<QString, QString> m_exact;    // context, disambiguation, source
    QHash<QString, QString> m_bySource; // the first translation of each source text
};

// A catalogue file as read: its translations and the lines that could not be parsed.
struct ParsedCatalogue {
    PoCatalogue catalogue;
    QList<int> skippedLines;
};

class CatalogueTranslator : public QTranslator {
    Q_OBJECT
public:
    // Larger files are refused unread; a catalogue of every text is some 50 KiB.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    explicit CatalogueTranslator(QObject* parent = nullptr);

    // Reads the catalogue file. False with a message when it cannot be read;
    // lines that cannot be parsed are skipped and listed in `skippedLines`.
    bool loadCatalogue(const QString& path, QString* error = nullptr);

    const PoCatalogue& catalogue() const { return m_catalogue; }
    const QList<int>& skippedLines() const { return m_skippedLines; }
    QString cataloguePath() const { return m_path; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return m_catalogue.isEmpty(); }

private:
    // The file read and parsed; nothing with the reason in `error`, if given,
    // when it cannot be read whole.
    static std::optional<ParsedCatalogue> readCatalogue(const QString& path, QString* error);

    PoCatalogue m_catalogue;
    QList<int> m_skippedLines;
    QString m_path;
};

} // namespace i18n
