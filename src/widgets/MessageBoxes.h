#pragma once
// Message boxes whose text is shown exactly as given. Their texts carry file
// names, system error texts and catalogue texts, none of which may be read as
// markup.
#include <QMessageBox>
#include <QString>

class QWidget;

namespace messagebox {

// A box over `parent` that does not wait for the user: it is shown window-modal
// and deletes itself when closed, and the caller goes on at once. So it can be
// raised from anywhere, including while a reply of the transmitter is handled,
// without holding up the program. Returns the box (for tests).
QMessageBox* inform(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

// The same box, waiting until the user closed it. Only where the program cannot
// go on without the answer (before the first window, a question at closing).
void informAndWait(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

// Sets up a box the caller runs itself (a question with buttons of its own).
void makePlain(QMessageBox& box);

} // namespace messagebox
