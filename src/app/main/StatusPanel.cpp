#include "StatusPanel.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace statuspanel {

namespace {

constexpr int TextIndent = 3; // between the frame and the text

} // namespace

QLabel* create(QWidget* parent, int width)
{
    auto* panel = new QLabel(parent);
    // The panels show file names and the transmitter's name: never markup.
    panel->setTextFormat(Qt::PlainText);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(TextIndent);
    panel->setFixedWidth(width);
    return panel;
}

void fitWidth(QLabel& panel, int width, const QStringList& texts)
{
    const QFontMetrics metrics(panel.font());
    int needed = 0;
    for (const QString& text : texts)
        needed = std::max(needed, metrics.horizontalAdvance(text));
    // The frame and the indent on the text's side, the frame on the other.
    needed += 2 * panel.frameWidth() + TextIndent + panel.margin() * 2 + 1;
    panel.setFixedWidth(std::max(width, needed));
}

} // namespace statuspanel
