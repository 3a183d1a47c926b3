/*
 * Draws the rows of a LineRing that need painting and handles scrolling, selection, search and
 * saving. Positions are kept as sequence numbers, and a line's index in the ring is its number
 * minus firstSequence(), so they stay with their line when older ones drop out. m_top and m_follow
 * decide what is in sight: syncScrollBars() carries them to the bars, scrollContentsBy() carries
 * the user's scrolling back, and m_syncing keeps the two apart. Vertical cursor keys, the mouse
 * and find() move the cursor through moveCursorTo(), which also scrolls.
 */
#include "LogView.h"

#include "LogFindBar.h"
#include "LogModel.h"
#include "LogSaving.h"
#include "LogScrollBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int TextMargin = 4;

// Both ends are included, so an empty ring, asked for 0 to -1, gives an empty string.
QString joinedLines(const LineRing& lines, qsizetype from, qsizetype to)
{
    QString text;
    for (qsizetype i = from; i <= to; ++i) {
        if (i > from)
            text += QLatin1Char('\n');
        text += lines.view(i).toString();
    }
    return text;
}

} // namespace

LogView::LogView(QWidget* parent)
    : QAbstractScrollArea(parent), m_vertical(new LogScrollBar(Qt::Vertical, this)),
      m_copyAction(new QAction(this)), m_selectAllAction(new QAction(this)), m_findAction(new QAction(this)),
      m_saveAction(new QAction(this))
{
    setVerticalScrollBar(m_vertical);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);

    m_copyAction->setShortcuts(QKeySequence::Copy);
    m_selectAllAction->setShortcuts(QKeySequence::SelectAll);
    m_findAction->setShortcuts(QKeySequence::Find);
    for (QAction* action : {m_copyAction, m_selectAllAction, m_findAction, m_saveAction}) {
        // The shortcuts work only while this view has the focus, so two logs in one window do not
        // compete for Ctrl+C. addAction() makes them work without the context menu being open.
        action->setShortcutContext(Qt::WidgetShortcut);
        addAction(action);
    }
    connect(m_copyAction, &QAction::triggered, this, &LogView::copy);
    connect(m_selectAllAction, &QAction::triggered, this, &LogView::selectAll);
    connect(m_findAction, &QAction::triggered, this, &LogView::showFindBar);
    connect(m_saveAction, &QAction::triggered, this, &LogView::saveAs);
    retranslate();
}

LogView::~LogView() = default;

void LogView::setModel(LogModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model, &LogModel::appended, this, &LogView::onAppended);
        connect(model, &LogModel::cleared, this, &LogView::onCleared);
    }
    // Positions in the former model's ring mean nothing in the new one, so they are reset as after
    // a clear, and the view follows the new log from its bottom.
    onCleared();
}

// Null without a model, and also once the model has been destroyed, because m_model is a QPointer.
// Callers check for it.
const LineRing* LogView::ring() const
{
    return m_model ? &m_model->lines() : nullptr;
}

QString LogView::toPlainText() const
{
    const LineRing* lines = ring();
    return lines ? joinedLines(*lines, 0, lines->size() - 1) : QString();
}

// A selection lasts until its newer end has dropped out of the ring. With anchor 10 and cursor 14
// it still counts when the oldest line is 12, and is gone when that is 15.
bool LogView::hasSelection() const
{
    const LineRing* lines = ring();
    return lines && m_anchor >= 0 && std::max(m_anchor, m_cursor) >= lines->firstSequence();
}

QString LogView::selectedText() const
{
    if (!hasSelection())
        return {};
    const LineRing& lines = *ring();
    const qint64 first = lines.firstSequence();
    // Lines that have dropped out are cut off: a selection of 10 to 14 with 12 as the oldest line
    // becomes the positions 0 to 2.
    const qint64 from = std::max(std::min(m_anchor, m_cursor), first);
    const qint64 to = std::max(m_anchor, m_cursor);
    return joinedLines(lines, static_cast<qsizetype>(from - first), static_cast<qsizetype>(to - first));
}

qsizetype LogView::firstVisibleLine() const
{
    const LineRing* lines = ring();
    if (!lines || lines->isEmpty())
        return -1;
    return static_cast<qsizetype>(m_top - lines->firstSequence());
}

qsizetype LogView::lastVisibleLine() const
{
    const LineRing* lines = ring();
    if (!lines || lines->isEmpty())
        return -1;
    // A log shorter than the page ends the sight early: top 100, 20 rows and end 110 give 109 as
    // the last line.
    const qint64 last = std::min<qint64>(m_top + rowsPerPage(), lines->endSequence()) - 1;
    return static_cast<qsizetype>(last - lines->firstSequence());
}

// Counts whole rows only: 105 pixels at 20 per line are 5 rows. The minimum of 1 keeps page steps
// and scrolling working in a very low viewport.
int LogView::rowsPerPage() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

// With 500 as the oldest number, 1000 lines held and 30 rows this is 1470. A log that fits on one
// page gives its oldest line.
qint64 LogView::bottomTop() const
{
    const LineRing* lines = ring();
    if (!lines)
        return 0;
    return lines->firstSequence() + std::max<qint64>(0, lines->size() - rowsPerPage());
}

void LogView::syncScrollBars()
{
    const LineRing* lines = ring();
    const qint64 first = lines ? lines->firstSequence() : 0;
    const qint64 bottom = bottomTop();
    // When not following, the top stays on its line until that line drops out of the ring, then
    // moves to the oldest one held.
    m_top = m_follow ? bottom : std::clamp(m_top, first, bottom);

    // A new range can change a bar's value and so call scrollContentsBy(), which must not take
    // this for the user's scrolling and alter m_top and m_follow.
    m_syncing = true;
    // The bar counts from the oldest line held: with first 500, top 800 and bottom 1470 its range
    // is 0 to 970 and its value 300.
    m_vertical->setState(static_cast<int>(bottom - first), rowsPerPage(), static_cast<int>(m_top - first));
    // A scroll bar repaints on every change of its steps, even to the same values.
    QScrollBar* horizontal = horizontalScrollBar();
    const qsizetype longest = lines ? lines->longestLine() : 0;
    // The fixed-width font lets the width be computed without measuring the lines. A longest line
    // of 200 at 8 pixels in a viewport of 800 gives 1600 + 8 - 800 = 808.
    const int widest = static_cast<int>(
        std::max<qsizetype>(0, longest * charWidth() + 2 * TextMargin - viewport()->width()));
    if (horizontal->maximum() != widest || horizontal->minimum() != 0)
        horizontal->setRange(0, widest);
    if (horizontal->pageStep() != viewport()->width())
        horizontal->setPageStep(viewport()->width());
    if (horizontal->singleStep() != 2 * charWidth())
        horizontal->setSingleStep(2 * charWidth());
    m_syncing = false;
}

void LogView::onAppended()
{
    // Hidden, nothing is laid out; the view catches up when it is shown.
    if (!isVisible())
        return;
    // Both must be read before syncScrollBars() moves m_top, since they describe what the screen
    // still shows.
    const qint64 oldTop = m_top;
    const qint64 oldEnd = m_paintedEnd;
    syncScrollBars();
    const LineRing& lines = *ring();
    m_paintedEnd = lines.endSequence();
    // Lines never change once written: what is already on screen is moved, not
    // drawn again, and only the rows that came into sight are painted.
    const int rows = rowsPerPage() + 1; // with the partly visible one at the bottom
    const qint64 shift = m_top - oldTop;
    // Moving pixels helps only if some old rows stay in sight. After a jump back, a jump of a
    // whole screen, or when nothing from the old top on had been painted, everything is drawn
    // again.
    if (shift < 0 || shift >= rows || oldEnd < oldTop) {
        viewport()->update();
        return;
    }
    if (shift > 0)
        viewport()->scroll(0, static_cast<int>(-shift * lineHeight()));
    // With 20 rows, top going from 100 to 103 and the end from 120 to 123, the picture moves up 3
    // rows and rows 17 to 19 are painted. Scrolled up with a full page, firstNew is not below
    // lastNew and nothing is painted.
    const qint64 firstNew = std::max(oldEnd, m_top) - m_top;
    const qint64 lastNew = std::min<qint64>(m_paintedEnd - m_top, rows);
    if (firstNew < lastNew)
        viewport()->update(0, static_cast<int>(firstNew * lineHeight()), viewport()->width(),
                           static_cast<int>((lastNew - firstNew) * lineHeight()));
}

void LogView::onCleared()
{
    // Sequence numbers start again at 0, so nothing kept by them is valid any more.
    m_anchor = m_cursor = -1;
    m_top = 0;
    // An empty log has no place to stay at, so following resumes even if the user had scrolled up.
    m_follow = true;
    m_paintedEnd = 0;
    if (isVisible()) // otherwise showing it brings the scroll bars up to date
        syncScrollBars();
    viewport()->update();
}

// The distances are not used: the top is worked out from the bar's value. A horizontal move comes
// through here too and leaves m_top as it was.
void LogView::scrollContentsBy(int, int)
{
    if (!m_syncing) {
        // The user moved a scroll bar: stay where they went, and follow again once
        // they are back at the bottom.
        const LineRing* lines = ring();
        m_top = (lines ? lines->firstSequence() : 0) + verticalScrollBar()->value();
        m_follow = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    }
    viewport()->update();
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Comes before syncScrollBars() because the find bar's margin changes the viewport height from
    // which the rows are counted.
    placeFindBar();
    syncScrollBars();
}

void LogView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // Takes in what was appended while hidden: a following view goes to the newest lines, another
    // keeps its top if that line is still held.
    syncScrollBars();
    viewport()->update();
}

void LogView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // Measuring a font loads it, which takes milliseconds; a log that is
        // never shown (the service page is hidden by default) never needs it.
        m_lineHeight = m_charWidth = m_ascent = 0;
        if (isVisible())
            syncScrollBars();
    } else if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QAbstractScrollArea::changeEvent(event);
}

// Const because the sizes are a cache filled on demand by lineHeight() and charWidth(). The
// minimum of 1 matters because row numbers are found by dividing by the line height.
void LogView::measureFont() const
{
    const QFontMetrics metrics(font());
    m_lineHeight = std::max(1, metrics.lineSpacing());
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_ascent = metrics.ascent();
}

int LogView::lineHeight() const
{
    if (m_lineHeight == 0)
        measureFont();
    return m_lineHeight;
}

int LogView::charWidth() const
{
    if (m_charWidth == 0)
        measureFont();
    return m_charWidth;
}

void LogView::retranslate()
{
    m_copyAction->setText(tr("&Kopieren"));
    m_selectAllAction->setText(tr("&Alles auswählen"));
    m_findAction->setText(tr("&Suchen…"));
    m_saveAction->setText(tr("Log speicher&n…"));
    // The button is absent until addSaveButtonBeside() is called, and may be destroyed with its
    // own parent before this view is.
    if (m_saveButton)
        m_saveButton->setText(tr("Log speicher&n…"));
}

void LogView::paintEvent(QPaintEvent* event)
{
    const LineRing* lines = ring();
    if (!lines || lines->isEmpty())
        return;
    // onAppended() takes lines before this number as already drawn.
    m_paintedEnd = lines->endSequence();
    QPainter painter(viewport());
    const qint64 first = lines->firstSequence();
    const qint64 end = lines->endSequence();
    const bool selection = hasSelection();
    const qint64 selectedFrom = std::min(m_anchor, m_cursor);
    const qint64 selectedTo = std::max(m_anchor, m_cursor);
    const int x = TextMargin - horizontalScrollBar()->value();
    const QRect area = event->rect();
    const int width = viewport()->width();
    // Calling lineHeight() first makes sure the font is measured; after a font change m_ascent
    // alone could still be 0.
    const int baseline = lineHeight() > 0 ? m_ascent : 0;

    // Only rows touched by the update area are visited: pixels 40 to 79 at 20 per line are rows 2
    // and 3.
    for (int row = area.top() / lineHeight(); row <= area.bottom() / lineHeight(); ++row) {
        const qint64 sequence = m_top + row;
        if (sequence >= end)
            break;
        // A line the ring has dropped would give a negative index below, so its row stays empty.
        if (sequence < first)
            continue;
        const QRect box(0, row * lineHeight(), width, lineHeight());
        const bool selected = selection && sequence >= selectedFrom && sequence <= selectedTo;
        if (selected)
            painter.fillRect(box, palette().brush(QPalette::Highlight));
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Lines never change once written; a line is drawn as plain text.
        painter.drawText(QPointF(x, box.top() + baseline),
                         lines->view(static_cast<qsizetype>(sequence - first)).toString());
        if (sequence == m_cursor && hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            // A one-pixel pen draws the right and bottom edges just outside the rectangle, hence
            // the -1 to stay within the row.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
    }
}

qint64 LogView::sequenceAt(int y) const
{
    // Rounds down above the viewport as well: at 20 pixels per line, -1 and -20 give row -1, and
    // -21 gives -2. Plain division would give 0 for -1, and a drag just above the top would not
    // scroll. The result can lie outside the log; moveCursorTo() limits it.
    const int row = y >= 0 ? y / lineHeight() : -1 - (-y - 1) / lineHeight();
    return m_top + row;
}

void LogView::ensureVisible(qint64 sequence)
{
    const int rows = rowsPerPage();
    if (sequence < m_top)
        m_top = sequence;
    else if (sequence >= m_top + rows)
        m_top = sequence - rows + 1;
    // Must be decided before syncScrollBars(), which would otherwise pull a following view back to
    // the bottom and away from the line.
    m_follow = m_top >= bottomTop();
    syncScrollBars();
}

// Accepts numbers outside the log and limits them to the lines held. Extending leaves the anchor:
// 10 to 12 extended to 15 selects 10 to 15. Without a selection to extend, a new one starts at the
// line.
void LogView::moveCursorTo(qint64 sequence, bool extend)
{
    const LineRing* lines = ring();
    if (!lines || lines->isEmpty())
        return;
    sequence = std::clamp(sequence, lines->firstSequence(), lines->endSequence() - 1);
    if (!extend || !hasSelection())
        m_anchor = sequence;
    m_cursor = sequence;
    ensureVisible(sequence);
    viewport()->update();
}

void LogView::keyPressEvent(QKeyEvent* event)
{
    const LineRing* lines = ring();
    if (!lines || lines->isEmpty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    // Without a selection the keys start from the top line in sight, so the first Up or Down
    // selects that line instead of stepping past it. A cursor whose line has dropped out counts as
    // being on the oldest one.
    const qint64 current = hasSelection() ? std::max(m_cursor, lines->firstSequence()) : m_top;
    const int rows = rowsPerPage();
    switch (event->key()) {
    case Qt::Key_Up:
        moveCursorTo(hasSelection() ? current - 1 : current, extend);
        break;
    case Qt::Key_Down:
        moveCursorTo(hasSelection() ? current + 1 : current, extend);
        break;
    case Qt::Key_PageUp:
        moveCursorTo(current - rows, extend);
        break;
    case Qt::Key_PageDown:
        moveCursorTo(current + rows, extend);
        break;
    case Qt::Key_Home:
        moveCursorTo(lines->firstSequence(), extend);
        break;
    case Qt::Key_End:
        moveCursorTo(lines->endSequence() - 1, extend);
        break;
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        // Other keys go to the base class, so that ones it does not use can reach the parent
        // widget.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void LogView::mousePressEvent(QMouseEvent* event)
{
    const LineRing* lines = ring();
    if (!lines || lines->isEmpty())
        return;
    const qint64 sequence = sequenceAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton) {
        moveCursorTo(sequence, event->modifiers().testFlag(Qt::ShiftModifier));
        m_dragging = true;
    } else if (event->button() == Qt::RightButton) {
        const bool inSelection = hasSelection() && sequence >= std::min(m_anchor, m_cursor) &&
                                 sequence <= std::max(m_anchor, m_cursor);
        // A right click inside the selection keeps it, so that the menu can copy it. Elsewhere the
        // clicked line is selected first, while a click below the last line changes nothing.
        if (!inSelection && sequence < lines->endSequence())
            moveCursorTo(sequence, false);
    }
}

void LogView::mouseMoveEvent(QMouseEvent* event)
{
    // Positions outside the viewport count too, so dragging past the top or bottom edge scrolls
    // while the mouse moves.
    if (m_dragging && event->buttons().testFlag(Qt::LeftButton))
        moveCursorTo(sequenceAt(event->position().toPoint().y()), true);
}

void LogView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(); // the current line's frame
}

void LogView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void LogView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void LogView::contextMenuEvent(QContextMenuEvent* event)
{
    m_copyAction->setEnabled(hasSelection());
    QMenu menu(this);
    menu.addAction(m_copyAction);
    menu.addAction(m_selectAllAction);
    menu.addSeparator();
    menu.addAction(m_findAction);
    menu.addAction(m_saveAction);
    menu.exec(event->globalPos());
    // exec() returns once the menu is closed. Left disabled, the action would also ignore Ctrl+C
    // for a later selection; copy() checks for a selection itself.
    m_copyAction->setEnabled(true);
}

// Sets the ends directly instead of using moveCursorTo(), so the view neither scrolls nor changes
// whether it follows. Lines appended later are not part of the selection.
void LogView::selectAll()
{
    const LineRing* lines = ring();
    if (!lines || lines->isEmpty())
        return;
    m_anchor = lines->firstSequence();
    m_cursor = lines->endSequence() - 1;
    viewport()->update();
}

void LogView::copy()
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

bool LogView::find(const QString& text, bool backward, bool fromCurrent)
{
    const LineRing* lines = ring();
    if (!lines || lines->isEmpty() || text.isEmpty())
        return false;
    const qint64 first = lines->firstSequence();
    qsizetype start;
    if (hasSelection()) {
        // With the cursor on 512 and 500 as the oldest line, start is 12; the step below makes it
        // 13 forward or 11 backward, so a repeated search leaves the current match. At either end
        // of the log the step gives -1 or the line count, which LineRing::find() receives as it
        // is.
        start = static_cast<qsizetype>(std::max(m_cursor, first) - first);
    } else {
        // Nothing chosen yet: start with the lines in sight.
        start = backward ? lastVisibleLine() : firstVisibleLine();
        fromCurrent = true;
    }
    if (!fromCurrent)
        start += backward ? -1 : 1;
    const qsizetype found = lines->find(text, start, backward, Qt::CaseInsensitive);
    if (found < 0)
        return false;
    // Selecting just the found line makes it the start of the next search.
    moveCursorTo(first + found, false);
    return true;
}

void LogView::showFindBar()
{
    if (!m_findBar) {
        m_findBar = new LogFindBar(this);
        connect(m_findBar, &LogFindBar::searched, this, [this](const QString& text, bool back, bool current) {
            // An empty search text counts as found, because find() returns false for it and the
            // bar would report a miss.
            m_findBar->setFound(text.isEmpty() || find(text, back, current));
        });
        connect(m_findBar, &LogFindBar::closeRequested, this, &LogView::hideFindBar);
    }
    // Shown before it is placed, because placeFindBar() reserves room only for a bar that is not
    // hidden.
    m_findBar->show();
    placeFindBar();
    m_findBar->activate();
}

void LogView::hideFindBar()
{
    if (!m_findBar)
        return;
    m_findBar->hide();
    placeFindBar();
    // Gives the keyboard back to the log, whose shortcuts need the focus.
    setFocus(Qt::OtherFocusReason);
}

void LogView::placeFindBar()
{
    // isHidden() tells whether the bar itself was hidden; isVisible() would also be false while
    // the window is not shown, and the room would be lost.
    const bool shown = m_findBar && !m_findBar->isHidden();
    const int height = shown ? m_findBar->sizeHint().height() : 0;
    // Must come before the geometry is read: it shrinks the viewport, and the bar then fills the
    // strip freed below it.
    setViewportMargins(0, 0, 0, height);
    if (shown) {
        const QRect area = viewport()->geometry();
        m_findBar->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    }
}

void LogView::saveAs()
{
    if (const LineRing* lines = ring())
        logsaving::saveWithDialog(this, *lines);
}

bool LogView::saveTo(const QString& path)
{
    const LineRing* lines = ring();
    // Without a model an empty ring is saved in place of the log.
    return logsaving::save(this, lines ? *lines : LineRing(1), path);
}

QPushButton* LogView::addSaveButtonBeside(QPushButton* clearButton)
{
    m_saveButton = logsaving::addButtonBeside(clearButton);
    // addButtonBeside() leaves the button without text; this sets it now, and again at a language
    // change.
    retranslate();
    connect(m_saveButton, &QPushButton::clicked, this, &LogView::saveAs);
    return m_saveButton;
}
