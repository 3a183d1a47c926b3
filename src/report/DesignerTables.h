#pragma once
// Table editing in the template designer, on the table at the editor's cursor.
#include <QSize>
#include <optional>

class QTextEdit;
class QWidget;

namespace report {

enum class TableEdit { InsertRow, InsertColumn, RemoveRow, RemoveColumn, MergeCells, SplitCell };

// Applies one edit to the table at the cursor; outside a table it does nothing.
void editTable(QTextEdit& editor, TableEdit edit);

// Inserts a table in the style of the shipped templates (full width, thin grey
// rules) and puts the cursor into its first cell.
void insertTable(QTextEdit& editor, int rows, int columns);

// Asks for the size of a new table: columns as width, rows as height.
std::optional<QSize> askTableSize(QWidget* parent);

} // namespace report
