/*
 * Scans a paragraph once from left to right and returns its fields and "[[" pairs as tokens that
 * do not overlap.
 */
#include "report/TemplateFields.h"

namespace report {

namespace {

bool endsName(QChar c)
{
    return c == QLatin1Char('[') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

QList<TemplateToken> findTokens(const QString& paragraph)
{
    QList<TemplateToken> tokens;
    const qsizetype size = paragraph.size();
    qsizetype i = 0;
    while (i < size) {
        if (paragraph.at(i) != QLatin1Char('[')) {
            ++i;
            continue;
        }
        // Tested before a field, so "[[Name]" is a literal bracket followed by plain text.
        if (i + 1 < size && paragraph.at(i + 1) == QLatin1Char('[')) {
            tokens.append({TemplateToken::Kind::LiteralBracket, i, 2, {}});
            i += 2;
            continue;
        }
        qsizetype end = i + 1;
        // The name may run to 65 characters, one too many, which tells an overlong name from one
        // of exactly 64 and bounds the scan.
        while (end < size && end - i - 1 <= MaxFieldNameLength && paragraph.at(end) != QLatin1Char(']') &&
               !endsName(paragraph.at(end)))
            ++end;
        const qsizetype nameLength = end - i - 1;
        if (end < size && paragraph.at(end) == QLatin1Char(']') && nameLength >= 1 &&
            nameLength <= MaxFieldNameLength) {
            tokens.append({TemplateToken::Kind::Field, i, nameLength + 2, paragraph.mid(i + 1, nameLength)});
            i = end + 1;
        } else {
            // Only the bracket is skipped, so in "[a[Name]" the second one still opens a field.
            ++i;
        }
    }
    return tokens;
}

} // namespace report
