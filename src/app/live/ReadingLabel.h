#pragma once
// Labels that show a reading once a second. A label free to grow asks its
// window to lay itself out again at every new text, and the whole page is
// painted anew; these labels keep a fixed size instead, which changes only when
// a text needs another width than the one before, so that a new reading
// repaints the label alone and the page looks as it would with a free label.
#include <QString>

class QLabel;

namespace readinglabel {

// Fixes the label's size from its present text; the minimum width it was given
// stays its least width.
void hold(QLabel* label);
// Shows the text; the size follows only when the text needs another one, and
// not before the label is in sight.
void show(QLabel* label, const QString& text);
// Brings the size in line with the text the label shows (when it comes into
// sight, after a retranslation or a change of font).
void fit(QLabel* label);
// Paints the label's text exactly as the label would, for a paint event; false
// when the label has to paint itself (part of its text is selected, or it is
// set up otherwise than a reading label). A selectable label fills and lays
// out a text document of its own for every new text, three times over, and
// then paints twice; a reading needs one line of text laid out once.
bool paint(QLabel* label);

} // namespace readinglabel
