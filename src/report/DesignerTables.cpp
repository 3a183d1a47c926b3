/*
 * Works on the table around an editor's cursor and builds new ones in a fixed style. The designer
 * window asks for a size with askTableSize, passes it to insertTable, and routes its other table
 * actions to editTable, which looks the table up anew on each call, so no state is kept here.
 */
#include "report/DesignerTables.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QTextEdit>
#include <QTextTable>

namespace report {

namespace {

QString tr(const char* text)
{
    // The context is the designer window's, so these texts are looked up among that window's
    // translations.
    return QCoreApplication::translate("report::ReportDesignerWindow", text);
}

} // namespace

void editTable(QTextEdit& editor, TableEdit edit)
{
    const QTextCursor cursor = editor.textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(cursor);
    switch (edit) {
    case TableEdit::InsertRow:
        // Inserting after the cursor's row means that in the last row the index equals the row
        // count, which appends.
        table->insertRows(cell.row() + 1, 1);
        break;
    case TableEdit::InsertColumn:
        table->insertColumns(cell.column() + 1, 1);
        break;
    case TableEdit::RemoveRow:
        // Removing the only row left deletes the whole table, so `table` must not be used
        // afterwards.
        table->removeRows(cell.row(), 1);
        break;
    case TableEdit::RemoveColumn:
        table->removeColumns(cell.column(), 1);
        break;
    case TableEdit::MergeCells:
        // Needs a selection across cells; with a bare cursor Qt changes nothing.
        table->mergeCells(cursor);
        break;
    case TableEdit::SplitCell:
        // Only a cell that spans several rows or columns is split, back into single cells.
        table->splitCell(cell.row(), cell.column(), 1, 1);
        break;
    }
}

void insertTable(QTextEdit& editor, int rows, int columns)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(154, 164, 174));
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(5);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextCursor cursor = editor.textCursor();
    const QTextTable* table = cursor.insertTable(rows, columns, format);
    // textCursor() returned a copy, so the editor's own cursor moves only through setTextCursor.
    editor.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

std::optional<QSize> askTableSize(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(tr("Tabelle einfügen"));
    auto* form = new QFormLayout(&dialog);
    auto* rows = new QSpinBox(&dialog);
    rows->setRange(1, 100);
    rows->setValue(3);
    auto* columns = new QSpinBox(&dialog);
    columns->setRange(1, 20);
    columns->setValue(2);
    form->addRow(tr("Zeilen:"), rows);
    form->addRow(tr("Spalten:"), columns);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Width carries the columns: the preset 3 rows and 2 columns return as QSize(2, 3).
    return QSize(columns->value(), rows->value());
}

} // namespace report
