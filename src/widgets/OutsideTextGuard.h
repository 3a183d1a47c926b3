#pragma once
// What keeps texts from outside (file paths, device strings, catalogue texts)
// from taking over the windows, applied to every widget of the application:
//  - tool tips are shown as plain text; Qt would render a tip as rich text as
//    soon as it looks like markup;
//  - a button never grows wider than a sane width, however long its text; a
//    catalogue can give a button a text of megabytes.
#include <QString>

class QAbstractButton;

namespace outsidetext {

// Installs the guard on the application once; later calls do nothing.
void install();

// `text` as a tool tip that Qt shows literally, for QToolTip::showText.
QString literalToolTip(const QString& text);

// The widest a button may become: some sixty characters of its font.
int maximumButtonWidth(const QAbstractButton& button);

} // namespace outsidetext
