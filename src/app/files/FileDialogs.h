#pragma once
// The file dialogs of the program: as the toolkit's own, but opened wide enough
// for their columns (name, size, type, date) on the screen of their window
// rather than as narrow as the window that opens them.
#include <QFileDialog>
#include <QString>

class QWidget;

namespace filedialogs {

// The size the dialog asks for, for a font whose average character is
// `charWidth` and whose line is `lineHeight` high, on a usable area `available`.
QSize wantedSize(int charWidth, int lineHeight, const QSize& available);

// The chosen file; empty when the dialog is cancelled.
QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
QString saveFileName(QWidget* parent, const QString& title, const QString& suggestion, const QString& filter,
                     QFileDialog::Options options = {});

} // namespace filedialogs
