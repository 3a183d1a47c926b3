/*
 * Feeds arbitrary bytes through the report template's path: parse, build the document, find its
 * fields, fill them, lay it out on pages. An empty result means the input behaved, refused
 * templates with a reason included; other text names the broken rule. The field names found before
 * filling are the yardstick for the names that filling asks for.
 */
#include "FuzzEntries.h"
#include "report/ReportDocument.h"
#include "report/ReportPages.h"
#include "report/ReportTemplate.h"
#include "report/TemplateFields.h"

#include <QByteArray>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>

namespace fuzzing {

namespace {

// Checks one paragraph's tokens: in ascending order, without overlap and inside the text. With a
// token at 0 of length 3, a next one starting at 2 is reported, one starting at 3 passes.
QString badToken(const QString& paragraph, const QList<report::TemplateToken>& tokens)
{
    qsizetype end = 0;
    for (const report::TemplateToken& token : tokens) {
        if (token.start < end || token.length < 1 || token.start + token.length > paragraph.size())
            return QStringLiteral("a field outside its paragraph or over another");
        end = token.start + token.length;
        if (token.kind != report::TemplateToken::Kind::Field)
            continue;
        if (token.name.isEmpty() || token.name.size() > report::MaxFieldNameLength ||
            token.name.contains(QLatin1Char('[')) || token.name.contains(QLatin1Char(']')))
            return QStringLiteral("a field named \"%1\"").arg(token.name);
        if (paragraph.mid(token.start, token.length) != QLatin1Char('[') + token.name + QLatin1Char(']'))
            return QStringLiteral("a field whose name is not its text");
    }
    return {};
}

} // namespace

QString reportTemplate(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray file = nul < 0 ? bytes : bytes.left(nul);
    // The template ends at the first NUL and the field values follow, NUL-separated: "T\0a\0b"
    // gives template "T" and values "a" and "b". Without a NUL one empty value is added, because
    // the lookup below takes a remainder by the list's size.
    QList<QByteArray> values = nul < 0 ? QList<QByteArray>() : bytes.mid(nul + 1).split('\0');
    if (values.isEmpty())
        values << QByteArray();

    QString reason;
    const std::optional<report::ReportTemplate> parsed = report::ReportTemplate::parse(file, &reason);
    if (!parsed)
        return reason.isEmpty() ? QStringLiteral("a refused template without a reason") : QString();

    // The fields as the template holds them, in reading order. The same document
    // is then filled as the report is (prepareReport), so that it is laid out
    // once per input.
    QStringList expected;
    const std::unique_ptr<QTextDocument> document = report::templateDocument(*parsed);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QList<report::TemplateToken> tokens = report::findTokens(block.text());
        if (QString problem = badToken(block.text(), tokens); !problem.isEmpty())
            return problem;
        for (const report::TemplateToken& token : tokens)
            if (token.kind == report::TemplateToken::Kind::Field)
                expected << token.name;
    }

    QStringList asked;
    const auto value = [&](const QString& name) {
        // Values are reused in turn: with two values the third field gets the first again. The
        // index is the number of names asked so far, so it is read before the name is appended.
        const QByteArray& v = values.at(asked.size() % values.size());
        asked << name;
        return QString::fromUtf8(v);
    };
    report::fillFields(*document, value);
    // Compares names and order, not just the number, so the message can show two equal counts.
    if (asked != expected)
        return QStringLiteral("%1 fields asked for, the template has %2")
            .arg(asked.size())
            .arg(expected.size());
    (void)document->toPlainText();
    // Laid out on pages as for the preview: an accepted template never keeps
    // the layout busy (libFuzzer's -timeout makes that a finding).
    if (report::paginate(*document, report::defaultPageLayout()) < 1)
        return QStringLiteral("a report of no pages");
    return {};
}

} // namespace fuzzing
