#include "ReadingLabel.h"

#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVariant>
#include <algorithm>
#include <optional>

namespace readinglabel {

namespace {

const char* const LeastWidth = "readingLeastWidth";
// What the label's text was fitted to: its shape (digits made alike) and its
// width in the label's font.
const char* const FittedShape = "readingFittedShape";
const char* const FittedAdvance = "readingFittedAdvance";
const char* const LineName = "readingLine";

// The label's line of text, shaped once per text and font and kept for both
// measuring and painting it; a child of the label, so it goes with it.
class ShapedLine : public QObject {
public:
    explicit ShapedLine(QLabel* label) : QObject(label) { setObjectName(QLatin1String(LineName)); }

    // The line for the label's text and font, laid out `width` wide.
    QTextLine lineFor(const QLabel* label, int width)
    {
        if (!m_layout || m_text != label->text() || m_font != label->font()) {
            m_text = label->text();
            m_font = label->font();
            m_layout.emplace(m_text, m_font);
            QTextOption option(Qt::AlignLeft);
            option.setWrapMode(QTextOption::ManualWrap);
            m_layout->setTextOption(option);
            // Keeps the shaped glyphs from one layout and paint to the next.
            m_layout->setCacheEnabled(true);
            m_width = -1;
        }
        if (m_width != width) {
            m_layout->beginLayout();
            QTextLine line = m_layout->createLine();
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
            m_layout->endLayout();
            m_width = width;
        }
        return m_layout->lineAt(0);
    }
    const QTextLayout& layout() const { return *m_layout; }

private:
    QString m_text;
    QFont m_font;
    int m_width = -1;
    std::optional<QTextLayout> m_layout;
};

ShapedLine& shapedLine(QLabel* label)
{
    if (auto* line = static_cast<ShapedLine*>(
            label->findChild<QObject*>(QLatin1String(LineName), Qt::FindDirectChildrenOnly)))
        return *line;
    return *new ShapedLine(label);
}

// The width of the label's text in its font.
qreal advanceOf(QLabel* label)
{
    return shapedLine(label).lineFor(label, label->contentsRect().width()).horizontalAdvance();
}

// The text with every digit made a '0': two readings of one shape differ only
// in digits, which come from the label's own font, so the line's height and
// the fonts of the other characters are the same for both.
QString shapeOf(const QString& text)
{
    QString shape = text;
    for (QChar& c : shape)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QLatin1Char('0');
    return shape;
}

// Whether the label needs another size for its new text than for the one it was
// fitted to. Measuring through the label lays out a whole text document (the
// labels are selectable); a text of the same shape and the same width in the
// same font needs the same size, and measuring that costs a tenth.
bool mayNeedOtherSize(QLabel* label)
{
    const QVariant shape = label->property(FittedShape);
    if (!shape.isValid() || shape.toString() != shapeOf(label->text()))
        return true;
    return label->property(FittedAdvance).toReal() != advanceOf(label);
}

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
    if (label->isVisible() && mayNeedOtherSize(label))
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
    label->setProperty(FittedShape, shapeOf(label->text()));
    label->setProperty(FittedAdvance, advanceOf(label));
}

namespace {

// Whether the label shows one line of plain text the way the reading labels
// do: no frame, margin or indent, left-aligned and centred upright, nothing
// selected, no cursor.
bool paintsLikeAReading(const QLabel* label)
{
    const QString text = label->text();
    return label->textFormat() == Qt::PlainText && !label->hasSelectedText() && !label->hasFocus() &&
           label->frameWidth() == 0 && label->margin() == 0 && label->indent() <= 0 && !label->wordWrap() &&
           label->alignment() == (Qt::AlignLeft | Qt::AlignVCenter) &&
           label->layoutDirection() == Qt::LeftToRight && !text.isRightToLeft() &&
           !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\t'));
}

} // namespace

bool paint(QLabel* label)
{
    if (!label || !paintsLikeAReading(label))
        return false;
    const QRect contents = label->contentsRect();
    ShapedLine& shaped = shapedLine(label);
    const QTextLine line = shaped.lineFor(label, contents.width());

    // Centred upright as the label centres its text document, whose height is
    // the line's.
    const qreal above = std::max((contents.height() - line.height()) / 2, 0.0);
    const QRect area =
        QRectF(contents.x(), contents.y() + above, contents.width(), contents.height()).toAlignedRect();
    QPalette::ColorGroup group = QPalette::Active;
    if (!label->isEnabled())
        group = QPalette::Disabled;
    else if (!label->isActiveWindow())
        group = QPalette::Inactive;
    const QPalette::ColorRole role = label->isEnabled() && label->foregroundRole() != QPalette::Text
                                         ? label->foregroundRole()
                                         : QPalette::Text;

    QPainter painter(label);
    painter.translate(area.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), area.size()));
    painter.setPen(label->palette().color(group, role));
    shaped.layout().draw(&painter, QPointF(0, 0));
    return true;
}

} // namespace readinglabel
