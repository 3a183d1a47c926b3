#pragma once
// A panel of the main window's status bar: sunken and framed, so that
// neighbouring panels do not read as one phrase, and at its fixed width.
#include <QStringList>

class QLabel;
class QWidget;

namespace statuspanel {

QLabel* create(QWidget* parent, int width);

// Gives the panel its fixed `width`, or more when one of `texts` would not fit.
void fitWidth(QLabel& panel, int width, const QStringList& texts);

} // namespace statuspanel
