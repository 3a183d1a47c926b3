/*
 * Colours fields paragraph by paragraph as Qt asks for it, checking each name against the set last
 * given to setKnownNames; until then every field counts as unknown. The colours live in the text
 * layout, not in the document's formats, so they stay out of its HTML.
 */
#include "report/FieldHighlighter.h"

#include "report/TemplateFields.h"

namespace report {

FieldHighlighter::FieldHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void FieldHighlighter::setKnownNames(const QStringList& names)
{
    m_known = QSet<QString>(names.cbegin(), names.cend());
    // Qt recolours only edited paragraphs by itself, so a new set needs a full pass.
    rehighlight();
}

void FieldHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat known;
    known.setBackground(QColor(219, 234, 254));
    known.setForeground(QColor(30, 64, 175));
    QTextCharFormat unknown;
    unknown.setBackground(QColor(254, 226, 226));
    unknown.setForeground(QColor(185, 28, 28));
    for (const TemplateToken& token : findTokens(text)) {
        if (token.kind != TemplateToken::Kind::Field)
            continue;
        setFormat(int(token.start), int(token.length), m_known.contains(token.name) ? known : unknown);
    }
}

} // namespace report
