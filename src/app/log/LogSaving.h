#pragma once
// Saving a log from the screen: the file dialog, the message when it fails, and
// the "Log speichern…" button beside a log's "Clear".
#include <QString>

class LineRing;
class QPushButton;
class QWidget;

namespace logsaving {

// The name the dialog proposes: a time-stamped file in the folder of the last
// save, else in the documents, else in the home folder.
QString suggestedPath(const QString& lastFolder);

// Asks for a file name, starting from suggestedPath(), and saves there. False
// when the user cancelled or the save failed.
bool saveWithDialog(QWidget* parent, const LineRing& lines);

// Saves every line held; a failure is told in a message box.
bool save(QWidget* parent, const LineRing& lines, const QString& path);

// A button right of anchor in anchor's layout, named "BtnLogSpeichern"; its text
// is set by the caller.
QPushButton* addButtonBeside(QPushButton* anchor);

} // namespace logsaving
