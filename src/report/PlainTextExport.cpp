/*
 * Turns a document into plain text by walking its frames from the root. Paragraphs become lines,
 * tables go through appendTable, and other frames are flattened in place. toText then tidies the
 * collected lines, and exportToFile writes that result to disk.
 */
#include "report/PlainTextExport.h"

#include "common/FileErrorText.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace report {

namespace {

// Drops the placeholder characters that stand for images and other embedded objects. A soft line
// break becomes a newline inside the returned text, so one paragraph can yield several lines.
QString blockText(const QTextBlock& block)
{
    QString text = block.text();
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

// Declared ahead because cells can hold frames and tables, which makes cellText and appendFrame
// call each other.
void appendFrame(const QTextFrame& frame, QStringList& lines);

// A table cell as one piece of text: its paragraphs joined by blanks.
QString cellText(const QTextTableCell& cell)
{
    QStringList parts;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* inner = it.currentFrame()) {
            QStringList innerLines;
            appendFrame(*inner, innerLines);
            parts << innerLines;
        } else {
            parts << blockText(it.currentBlock());
        }
    }
    // Empty paragraphs would otherwise add blanks. simplified() below also shrinks the column gaps
    // of a nested table to single blanks.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

// Measures all cells first, then writes the rows. With "A" and "Name" in the first column its
// width is 4, so "A" gets three blanks plus the gap of two, and the second column starts at offset
// 6 in both rows.
void appendTable(const QTextTable& table, QStringList& lines)
{
    const int rows = table.rows();
    const int columns = table.columns();
    // Each cell once, at its top left; a cell spanning columns takes no part in
    // their widths.
    QList<QStringList> cells(rows, QStringList(columns));
    QList<qsizetype> widths(columns, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            // cellAt returns the owning cell for each position a merged cell covers, so only the
            // top left position matches its own row and column.
            if (cell.row() != r || cell.column() != c)
                continue;
            cells[r][c] = cellText(cell);
            if (cell.columnSpan() == 1)
                widths[c] = qMax(widths[c], cells[r][c].size());
        }
    for (int r = 0; r < rows; ++r) {
        QString line;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            // The cell reaching the right edge gets no padding: column 1 with a span of 2 in a
            // table of 3 gives 3 >= 3. Where a cell from the row above covers that edge, the
            // padding left over is cut by toText.
            const bool last = c + cell.columnSpan() >= columns;
            line += last ? cells[r][c] : cells[r][c].leftJustified(widths[c]) + QStringLiteral("  ");
        }
        lines << line;
    }
}

void appendFrame(const QTextFrame& frame, QStringList& lines)
{
    for (QTextFrame::iterator it = frame.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            // A table is a frame too, so this test must come before the general recursion, which
            // would put every cell on lines of its own.
            if (const auto* table = qobject_cast<const QTextTable*>(child))
                appendTable(*table, lines);
            else
                appendFrame(*child, lines);
        } else {
            lines << blockText(it.currentBlock());
        }
    }
}

} // namespace

QString PlainTextExport::toText(const QTextDocument& document)
{
    QStringList lines;
    appendFrame(*document.rootFrame(), lines);
    QString text = lines.join(QLatin1Char('\n'));
    // Trailing blanks say nothing in a text file.
    QStringList trimmed;
    // Splitting the joined text again separates the soft line breaks within paragraphs, so each of
    // them is trimmed as well.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        trimmed << line.left(end);
    }
    // Empty lines at the end go, and exactly one newline closes the text; an empty document gives
    // just that newline.
    while (!trimmed.isEmpty() && trimmed.last().isEmpty())
        trimmed.removeLast();
    return trimmed.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool PlainTextExport::exportToFile(const QTextDocument& document, const QString& path, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an existing file as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        const QByteArray bytes = toText(document).toUtf8();
        if (file.write(bytes) == bytes.size() && file.commit())
            return true;
    }
    // `error` may be null. The reason is read while `file` still exists, since it comes from its
    // error state.
    if (error)
        *error = tr("Der Bericht kann nicht als Text in „%1“ gespeichert werden: %2")
                     .arg(QDir::toNativeSeparators(path), fileerror::reason(file));
    return false;
}

} // namespace report
