#pragma once
// Oversized and overlong files for the three readers of files that travel
// between technicians (".vek" configurations, catalogues, report templates),
// and opening them the way the program does. Shared by the test that they are
// refused and the benchmark that times them.
#include "config/ConfigFileActions.h"
#include "config/EditingRules.h"
#include "config/Settings.h"
#include "config/SettingsEvents.h"
#include "i18n/PoCatalogue.h"
#include "report/ReportDocument.h"
#include "report/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace largefiles {

enum class Reader { Vek, Catalogue, Template };
enum class Shape {
    Huge,       // 100 MiB: a proper beginning, then zeros (a sparse file)
    LongLine,   // one line of 10 MiB after a proper beginning
    LimitLine,  // the largest file the reader takes, nearly all of it one line
    LimitLines, // the largest file the reader takes, in ordinary lines
};

constexpr qint64 MiB = 1024 * 1024;

inline const char* readerName(Reader reader)
{
    switch (reader) {
    case Reader::Vek:
        return "vek";
    case Reader::Catalogue:
        return "catalogue";
    case Reader::Template:
        return "template";
    }
    return "";
}

inline const char* shapeName(Shape shape)
{
    switch (shape) {
    case Shape::Huge:
        return "100 MiB";
    case Shape::LongLine:
        return "10 MiB line";
    case Shape::LimitLine:
        return "limit, one line";
    case Shape::LimitLines:
        return "limit, many lines";
    }
    return "";
}

inline qint64 sizeLimit(Reader reader)
{
    switch (reader) {
    case Reader::Vek:
        return config::MaxConfigFileSize;
    case Reader::Catalogue:
        return i18n::CatalogueTranslator::MaxFileSize;
    case Reader::Template:
        return report::ReportTemplate::MaxFileSize;
    }
    return 0;
}

// What each file begins with, and how its long line and its ordinary lines look.
struct Pattern {
    QByteArray head;
    QByteArray lineStart, lineEnd; // around the long line's filling
    QByteArray line;               // one ordinary line, repeated
};

inline Pattern pattern(Reader reader)
{
    switch (reader) {
    case Reader::Vek:
        return {"[Prog]\nType=KSD-Devo\nVersion=1.0.0.1\n[Device]\nMessbereich=5\n", "Kommentar=", "\n",
                "LinWert=3\n"};
    case Reader::Catalogue:
        return {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n",
                "msgid \"Lesen\"\nmsgstr \"", "\"\n", "msgid \"Schreiben\"\nmsgstr \"Write\"\n"};
    case Reader::Template:
        // A template holds far less text than bytes: the long line's filling
        // is a comment, and the lines are paragraphs as the designer writes them.
        return {report::ReportTemplate::headerLine().toUtf8() + "\n<html><body>\n",
                "<p>[Messbereich]</p><!-- ", " -->\n",
                "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                "-qt-block-indent:0; text-indent:0px;\">[Messbereich] [Version]</p>\n"};
    }
    return {};
}

// Writes the file and returns its path.
inline QString write(const QString& folder, Reader reader, Shape shape)
{
    const QString path =
        QDir(folder).filePath(QStringLiteral("%1-%2").arg(readerName(reader)).arg(int(shape)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    const Pattern p = pattern(reader);
    bool ok = file.write(p.head) == p.head.size();
    const qint64 room = sizeLimit(reader) - p.head.size() - p.lineStart.size() - p.lineEnd.size();
    switch (shape) {
    case Shape::Huge:
        ok = ok && file.resize(100 * MiB);
        break;
    case Shape::LongLine:
    case Shape::LimitLine: {
        const qint64 length = shape == Shape::LongLine ? 10 * MiB : room;
        ok = ok && file.write(p.lineStart) == p.lineStart.size();
        const QByteArray chunk(MiB, 'x');
        for (qint64 left = length; ok && left > 0; left -= chunk.size())
            ok = file.write(chunk.constData(), qMin<qint64>(left, chunk.size())) > 0;
        ok = ok && file.write(p.lineEnd) == p.lineEnd.size();
        break;
    }
    case Shape::LimitLines: {
        QByteArray block;
        while (block.size() + p.line.size() <= 64 * 1024)
            block += p.line;
        qint64 left = sizeLimit(reader) - p.head.size();
        for (; ok && left >= block.size(); left -= block.size())
            ok = file.write(block) == block.size();
        for (; ok && left >= p.line.size(); left -= p.line.size())
            ok = file.write(p.line) == p.line.size();
        break;
    }
    }
    return ok && file.flush() ? path : QString();
}

struct Outcome {
    bool read = false; // taken, rather than refused
    QString message;   // why it was refused, for the user
};

// Opens the file as the program does: a configuration is read and applied as
// "Öffnen" does, a catalogue is loaded as the language switch does, a template
// is read and filled in as the report does.
inline Outcome open(Reader reader, const QString& path)
{
    switch (reader) {
    case Reader::Vek: {
        const config::LoadedConfigFile loaded = config::loadConfigFile(path, QStringLiteral("1.0.0.1"));
        if (!loaded.ok())
            return {false, loaded.message};
        config::Settings settings;
        config::EditingRules rules(settings);
        config::SettingsEvents events(settings, rules, config::SettingsHooks{});
        config::applyConfigFile(loaded.values, settings, rules, events);
        return {true, {}};
    }
    case Reader::Catalogue: {
        i18n::CatalogueTranslator translator;
        QString error;
        const bool ok = translator.loadCatalogue(path, &error);
        return {ok, error};
    }
    case Reader::Template: {
        QString error;
        const std::optional<report::ReportTemplate> loaded = report::ReportTemplate::read(path, &error);
        if (!loaded)
            return {false, error};
        const auto document = report::prepareReport(*loaded, [](const QString& name) { return name; });
        return {document->characterCount() > 0, {}};
    }
    }
    return {};
}

} // namespace largefiles
