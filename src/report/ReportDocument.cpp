#include "report/ReportDocument.h"

#include "report/ReportPages.h"
#include "report/TemplateFields.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>
#include <QUrl>

namespace report {

namespace {

struct Replacement {
    int position;
    int length;
    QString text;
};

// A value is one piece of text: a line break in it stays inside its paragraph
// (and table cell) instead of starting a new one.
QString asInlineText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

QFont defaultReportFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    return font;
}

void setUpReportDocument(QTextDocument& document)
{
    document.setDefaultFont(defaultReportFont());
    QTextOption option = document.defaultTextOption();
    option.setUseDesignMetrics(true);
    // A word longer than its cell (a path without blanks) breaks inside the cell
    // instead of pushing the table beyond the page.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

void setUpForPrinting(QTextDocument& document)
{
    setUpReportDocument(document);
    document.documentLayout()->setPaintDevice(layoutDevice());
}

std::unique_ptr<QTextDocument> templateDocument(const ReportTemplate& reportTemplate,
                                                const QString& baseFolder)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    setUpForPrinting(*document);
    if (!baseFolder.isEmpty())
        document->setBaseUrl(QUrl::fromLocalFile(QDir(baseFolder).absolutePath() + QLatin1Char('/')));
    document->setHtml(reportTemplate.html());
    return document;
}

void fillFields(QTextDocument& document, const VariableCallback& value)
{
    QList<Replacement> replacements;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const TemplateToken& token : findTokens(block.text())) {
            const QString text = token.kind == TemplateToken::Kind::Field ? asInlineText(value(token.name))
                                                                          : QStringLiteral("[");
            replacements.append({block.position() + int(token.start), int(token.length), text});
        }
    }
    // From the end, so that the positions still to come stay valid. In one edit
    // block, so that the document is laid out once and not after every field.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it) {
        cursor.setPosition(it->position + 1);
        const QTextCharFormat format = cursor.charFormat(); // of the field's first character
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        cursor.insertText(it->text, format);
    }
    cursor.endEditBlock();
}

std::unique_ptr<QTextDocument> prepareReport(const ReportTemplate& reportTemplate,
                                             const VariableCallback& value, const QString& baseFolder)
{
    std::unique_ptr<QTextDocument> document = templateDocument(reportTemplate, baseFolder);
    fillFields(*document, value);
    return document;
}

} // namespace report
