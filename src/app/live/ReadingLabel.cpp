#include "ReadingLabel.h"

#include <QLabel>
#include <QVariant>
#include <algorithm>

namespace readinglabel {

namespace {

const char* const LeastWidth = "readingLeastWidth";

} // namespace

void hold(QLabel* label)
{
    if (!label)
        return;
    if (!label->property(LeastWidth).isValid())
        label->setProperty(LeastWidth, label->minimumWidth());
    fit(label);
}

void show(QLabel* label, const QString& text)
{
    if (!label || label->text() == text)
        return;
    label->setText(text);
    // Measuring the text lays it out; a label out of sight (another page is
    // shown) is fitted when it comes into sight instead.
    if (label->isVisible())
        fit(label);
}

void fit(QLabel* label)
{
    if (!label)
        return;
    const QSize hint = label->sizeHint();
    const QSize wanted(std::max(label->property(LeastWidth).toInt(), hint.width()), hint.height());
    // A fixed size keeps setText() from laying out the page; changing it does so once.
    if (label->minimumSize() != wanted || label->maximumSize() != wanted)
        label->setFixedSize(wanted);
}

} // namespace readinglabel
