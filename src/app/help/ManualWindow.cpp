/*
 * Shows a Markdown guide in a text browser beside a tree of its headings. showLanguage() picks the
 * file and load() turns it into the document, the section list and the table of original pictures,
 * after which fitPictures() scales the pictures and fillContents() builds the tree. Jumps from the
 * tree and from links go through scrollToSection(), which notes the old scroll position for the
 * Back shortcut. Resizing or changing screens just restarts a timer, whose timeout fits the
 * pictures again. The picture table is keyed by text position, so it holds only while the
 * document's text stays unchanged.
 */
#include "ManualWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The guide's pictures are taken at two pixels per point, so that they are
// sharp on such screens; on others they are drawn at half their pixel size.
constexpr qreal PicturePixelRatio = 2.0;
// Room left beside a picture that fills the width: the text's own margin and
// the indent of a list item.
constexpr int PictureSideRoom = 8;
// Every further resize event restarts the wait, so dragging the window's edge leads to one scaling
// after 50 ms of quiet instead of one per step.
constexpr int FitDelayMs = 50;

// Gives the name under which load() stores a picture and fitPictures() replaces it, so both must
// use this function. A picture at position 120 is "handbuch-bild:120"; the position keeps two uses
// of the same image file apart.
QString pictureResource(int position)
{
    return QStringLiteral("handbuch-bild:%1").arg(position);
}

} // namespace

// Members are initialised in the order of their declaration, and several take m_splitter or
// m_findBar as parent. These two must therefore stay declared ahead of the widgets inside them.
// The Qt parents own all the widgets, so there is no destructor to delete them.
ManualWindow::ManualWindow(QWidget* parent)
    : QDialog(parent), m_splitter(new QSplitter(this)), m_contents(new QTreeWidget(m_splitter)),
      m_browser(new QTextBrowser(m_splitter)), m_findBar(new QWidget(this)),
      m_findLabel(new QLabel(m_findBar)), m_findText(new QLineEdit(m_findBar)),
      m_findPrevious(new QToolButton(m_findBar)), m_findNext(new QToolButton(m_findBar)),
      m_findResult(new QLabel(m_findBar)), m_findClose(new QToolButton(m_findBar)),
      m_fitTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("manualWindow"));
    setModal(false);
    // A window of its own with minimise and maximise, not a dialog frame.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Open or not, it does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_contents->setObjectName(QStringLiteral("manualContents"));
    m_contents->setHeaderHidden(true);
    m_contents->setRootIsDecorated(true);
    m_contents->header()->setStretchLastSection(true);
    m_browser->setObjectName(QStringLiteral("manualText"));
    // The browser does not follow links itself; it still emits anchorClicked, and openLink()
    // decides what happens.
    m_browser->setOpenLinks(false);
    // fitPictures() rewrites the picture formats at each new width; without this, every such
    // change would go on the document's undo stack.
    m_browser->document()->setUndoRedoEnabled(false);
    m_splitter->setChildrenCollapsible(false);
    // The list of sections keeps a quarter of the width, also in a small window.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 3);
    // Matches the stretch factors: 240 of 960 is the quarter that 1 to 3 gives when the window is
    // resized.
    m_splitter->setSizes({240, 720});

    m_findText->setObjectName(QStringLiteral("manualFindText"));
    m_findText->setClearButtonEnabled(true);
    m_findLabel->setTextFormat(Qt::PlainText);
    // With the buddy set, the "&" in the label's text makes a keyboard shortcut that moves the
    // focus to the search field.
    m_findLabel->setBuddy(m_findText);
    m_findPrevious->setObjectName(QStringLiteral("manualFindPrevious"));
    m_findPrevious->setArrowType(Qt::UpArrow);
    m_findNext->setObjectName(QStringLiteral("manualFindNext"));
    m_findNext->setArrowType(Qt::DownArrow);
    m_findClose->setObjectName(QStringLiteral("manualFindClose"));
    m_findResult->setObjectName(QStringLiteral("manualFindResult"));
    m_findResult->setTextFormat(Qt::PlainText);
    auto* findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(0, 0, 0, 0);
    findLayout->addWidget(m_findLabel);
    findLayout->addWidget(m_findText, 1);
    findLayout->addWidget(m_findPrevious);
    findLayout->addWidget(m_findNext);
    findLayout->addWidget(m_findResult);
    findLayout->addWidget(m_findClose);
    m_findBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_findBar);
    setTabOrder(m_contents, m_browser);
    setTabOrder(m_browser, m_findText);

    // Moving through the list with the keys scrolls the text along. The focus test keeps changes
    // made by the program, as when fillContents() rebuilds the list, from scrolling, and the item
    // can be null when the list is emptied.
    connect(m_contents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && m_contents->hasFocus())
            scrollToSection(item->data(0, Qt::UserRole).toString());
    });
    // Activating an entry also hands the focus to the text, so that the arrow keys then scroll it.
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        scrollToSection(item->data(0, Qt::UserRole).toString());
        m_browser->setFocus();
    });
    connect(m_browser, &QTextBrowser::anchorClicked, this, &ManualWindow::openLink);
    // returnPressed carries no modifiers, so the Shift key is asked for separately: Enter searches
    // forwards, Shift+Enter backwards.
    connect(m_findText, &QLineEdit::returnPressed, this,
            [this] { findNext(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)); });
    // A "not found" message belongs to the old search text and goes away as soon as the user edits
    // it.
    connect(m_findText, &QLineEdit::textEdited, this, [this] { m_findResult->clear(); });
    connect(m_findNext, &QToolButton::clicked, this, [this] { findNext(false); });
    connect(m_findPrevious, &QToolButton::clicked, this, [this] { findNext(true); });
    connect(m_findClose, &QToolButton::clicked, this, [this] {
        m_findBar->hide();
        m_browser->setFocus();
    });

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &ManualWindow::showFindBar);
    auto* again = new QShortcut(QKeySequence::FindNext, this);
    connect(again, &QShortcut::activated, this, [this] { findNext(false); });
    auto* back = new QShortcut(QKeySequence::FindPrevious, this);
    connect(back, &QShortcut::activated, this, [this] { findNext(true); });
    auto* previousPlace = new QShortcut(QKeySequence::Back, this);
    // The history works as a stack. After jumps made from scroll positions 0 and 800, the first
    // Back returns to 800, the second to 0, and a third does nothing.
    connect(previousPlace, &QShortcut::activated, this, [this] {
        if (!m_history.isEmpty())
            m_browser->verticalScrollBar()->setValue(m_history.takeLast());
    });
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    m_fitTimer->setSingleShot(true);
    m_fitTimer->setInterval(FitDelayMs);
    connect(m_fitTimer, &QTimer::timeout, this, &ManualWindow::fitPictures);
    // Two objects are watched, because the text's width shows in the viewport's resize events,
    // while a change of screen is reported to the window itself.
    m_browser->viewport()->installEventFilter(this);
    installEventFilter(this);

    resize(960, 720);
    retranslate();
}

// Sets the fixed texts of the window. It runs once from the constructor and again on each
// LanguageChange event, so a new label or tooltip belongs here rather than in the constructor.
void ManualWindow::retranslate()
{
    setWindowTitle(tr("Handbuch – ksd-devo"));
    m_contents->setAccessibleName(tr("Inhalt"));
    m_browser->setAccessibleName(tr("Handbuch"));
    m_findLabel->setText(tr("&Suchen:"));
    m_findText->setAccessibleName(tr("Suchen"));
    m_findPrevious->setToolTip(tr("Vorheriger Treffer (Umschalt+F3)"));
    m_findPrevious->setAccessibleName(tr("Vorheriger Treffer"));
    m_findNext->setToolTip(tr("Nächster Treffer (F3)"));
    m_findNext->setAccessibleName(tr("Nächster Treffer"));
    m_findClose->setText(tr("Schließen"));
    m_findClose->setToolTip(tr("Suche schließen (Esc)"));
}

void ManualWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

bool ManualWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A new width, or a screen with another pixel ratio.
    if ((watched == m_browser->viewport() && event->type() == QEvent::Resize) ||
        (watched == this && event->type() == QEvent::ScreenChangeInternal))
        m_fitTimer->start();
    // The filter just observes: the event is passed to the base class whether or not the timer was
    // started.
    return QDialog::eventFilter(watched, event);
}

void ManualWindow::reject()
{
    // Escape first closes the search, then the window.
    if (m_findBar->isVisible()) {
        m_findBar->hide();
        m_browser->setFocus();
        return;
    }
    QDialog::reject();
}

// The place is carried over by section number, since titles and scroll positions differ between
// languages.
void ManualWindow::showLanguage(const QString& languageCode)
{
    const QString file = manual::guideFile(manual::guideFolder(), languageCode);
    // Paths are compared, not language codes, so two codes that lead to the same guide do not load
    // it twice or lose the reader's place.
    if (file == m_file)
        return;
    // Must be read before load(), which replaces both the document and the section list it is
    // worked out from.
    const QString section = currentSection();
    load(file);
    showSection(section);
}

void ManualWindow::load(const QString& file)
{
    m_file = file;
    // Both refer to the old text: the pictures by character position, the history by scroll
    // position.
    m_pictures.clear();
    m_history.clear();
    QTextDocument* document = m_browser->document();
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        // The message takes the guide's place. With the section list empty, currentSection() gives
        // an empty number and showSection() goes to the top.
        document->setPlainText(
            tr("Das Handbuch wurde nicht gefunden: %1").arg(QDir::toNativeSeparators(file)));
        m_sections.clear();
        fillContents();
        return;
    }
    // Pictures are named relative to the guide's folder.
    m_browser->setSearchPaths({QFileInfo(file).absolutePath()});
    // The order matters: the anchors are added to the headings of the text just set, and the
    // section list is then taken from that same document.
    document->setMarkdown(QString::fromUtf8(source.readAll()), QTextDocument::MarkdownDialectGitHub);
    manual::addHeadingAnchors(*document);
    m_sections = manual::sections(*document);

    // Each picture becomes a resource of the document, read here from the
    // guide's folder, so that fitPictures() can replace it by a copy of the
    // size it is shown at.
    const QDir folder = QFileInfo(file).dir();
    // The pictures are collected first and changed afterwards, because setting formats alters the
    // very fragments this loop walks over.
    QList<std::pair<int, QTextImageFormat>> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                found.append({it.fragment().position(), it.fragment().charFormat().toImageFormat()});
    for (auto& [position, format] : found) {
        // Pictures with a palette (as shrunk for shipping) are scaled in full colour.
        QImage picture =
            QImage(folder.filePath(format.name())).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A file 1600 pixels wide now counts as 800 points wide, which fitPictures() takes as its
        // natural width.
        picture.setDevicePixelRatio(PicturePixelRatio);
        // An image that could not be read is stored as a null image, which fitPictures() skips.
        m_pictures.insert(position, picture);
        format.setName(pictureResource(position));
        document->addResource(QTextDocument::ImageResource, QUrl(format.name()), picture);
        QTextCursor cursor(document);
        // A picture takes up one character in the document, so selecting position to position + 1
        // covers exactly that picture. Changing the format leaves the text's length alone, and the
        // other positions stay right.
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    // Makes fitPictures() run even if the window has the same width as for the previous guide.
    m_fittedWidth = -1;
    fitPictures();
    fillContents();
}

// Builds the tree from the flat section list, using the chain of open parents. The items belong to
// the tree, and clear() deletes the old ones.
void ManualWindow::fillContents()
{
    m_contents->clear();
    QList<std::pair<int, QTreeWidgetItem*>> parents; // level and item, innermost last
    for (const manual::Section& section : m_sections) {
        // Closes the entries that are not above this one. For levels 1, 2, 3, 2 the last one
        // removes 3 and the first 2 and becomes a child of 1. A skipped level, as in 1, 3, simply
        // hangs under the nearest higher heading.
        while (!parents.isEmpty() && parents.last().first >= section.level)
            parents.removeLast();
        auto* item =
            parents.isEmpty() ? new QTreeWidgetItem(m_contents) : new QTreeWidgetItem(parents.last().second);
        item->setText(0, section.title);
        item->setData(0, Qt::UserRole, section.anchor);
        parents.append({section.level, item});
    }
    m_contents->expandAll();
}

// Scales from the originals in m_pictures instead of from the last result, so repeated resizing
// does not blur the pictures.
void ManualWindow::fitPictures()
{
    // With a viewport of 720 and a document margin of 4, this leaves 720 - 8 - 8 = 704 points.
    const int available = m_browser->viewport()->width() -
                          2 * qRound(m_browser->document()->documentMargin()) - PictureSideRoom;
    const qreal ratio = m_browser->devicePixelRatioF();
    if (available == m_fittedWidth && ratio == m_fittedRatio)
        return;
    m_fittedWidth = available;
    m_fittedRatio = ratio;

    // Keep the place being read at the top while the pictures change size.
    const int place = m_browser->cursorForPosition(QPoint(0, 0)).position();
    QTextDocument* document = m_browser->document();
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it) {
        const QImage& picture = it.value();
        if (picture.isNull())
            continue;
        const QSizeF natural = picture.deviceIndependentSize();
        // Pictures are shrunk but not enlarged, and the lower limit of 32 keeps the width positive
        // in a very narrow window.
        const qreal width = std::min<qreal>(natural.width(), std::max(available, 32));
        // A picture of 800 x 500 points with 704 available is shown at 704 x 440; at a ratio of
        // 1.5 it is scaled to 1056 x 660 pixels.
        const QSize shown(qRound(width), qRound(natural.height() * width / natural.width()));
        const QSize pixels(qRound(shown.width() * ratio), qRound(shown.height() * ratio));
        // At its natural size on a screen with ratio 2 the picture already has the right pixels
        // and is used without resampling.
        QImage scaled = pixels == picture.size()
                            ? picture
                            : picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        document->addResource(QTextDocument::ImageResource, QUrl(pictureResource(it.key())), scaled);

        QTextCursor cursor(document);
        cursor.setPosition(it.key());
        cursor.setPosition(it.key() + 1, QTextCursor::KeepAnchor);
        // Starts from the existing format, so that the resource name set in load() is kept and
        // just the size changes.
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        format.setWidth(shown.width());
        format.setHeight(shown.height());
        cursor.setCharFormat(format);
    }
    if (place > 0) {
        // Asks for the block's place after the pictures have their new heights. The view returns
        // to the top of the block, not to the exact line.
        const QRectF block = document->documentLayout()->blockBoundingRect(document->findBlock(place));
        m_browser->verticalScrollBar()->setValue(qRound(block.top()));
    }
}

void ManualWindow::scrollToSection(const QString& anchor)
{
    if (anchor.isEmpty())
        return;
    // Noted before scrolling, and after the test for an empty anchor, so that Back leads to where
    // the reader was.
    m_history.append(m_browser->verticalScrollBar()->value());
    m_browser->scrollToAnchor(anchor);
}

void ManualWindow::openLink(const QUrl& link)
{
    // Links between sections; the guide has no others.
    if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment())
        scrollToSection(link.fragment(QUrl::FullyDecoded));
}

// Without a matching section it goes to the top and adds nothing to the history.
void ManualWindow::showSection(const QString& number)
{
    const QString anchor = manual::anchorOf(m_sections, number);
    if (anchor.isEmpty()) {
        m_browser->verticalScrollBar()->setValue(0);
        return;
    }
    // This call adds the history entry; the delayed one below uses the browser directly, so one
    // jump does not need two steps back.
    scrollToSection(anchor);
    // A window just shown lays its text out for its new width first.
    QTimer::singleShot(0, this, [this, anchor] { m_browser->scrollToAnchor(anchor); });
}

// Counts the headings down to the first visible line and keeps the last number seen. It relies on
// m_sections listing the document's headings in the same order.
QString ManualWindow::currentSection() const
{
    if (m_sections.isEmpty())
        return {};
    const int top = m_browser->cursorForPosition(QPoint(0, 0)).position();
    QString number;
    int index = 0;
    for (QTextBlock block = m_browser->document()->begin(); block.isValid() && block.position() <= top;
         block = block.next()) {
        if (block.blockFormat().headingLevel() <= 0)
            continue;
        // A heading without a number keeps the one before it: below section 2, an unnumbered
        // heading still gives "2".
        if (index < m_sections.size() && !m_sections.at(index).number.isEmpty())
            number = m_sections.at(index).number;
        ++index;
    }
    return number;
}

void ManualWindow::showFindBar()
{
    m_findBar->show();
    m_findText->setFocus();
    // With the old search text selected, typing replaces it at once.
    m_findText->selectAll();
}

// Searches from the browser's cursor, so repeated calls step from hit to hit. With no search text
// it opens the search bar instead and returns false.
bool ManualWindow::findNext(bool backwards)
{
    const QString text = m_findText->text();
    if (text.isEmpty()) {
        showFindBar();
        return false;
    }
    // No case flag is set, so upper and lower case are treated alike.
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool found = m_browser->find(text, flags);
    if (!found) {
        // Once more from the other end.
        QTextCursor cursor = m_browser->textCursor();
        // Forwards goes on from the start, backwards from the end. If the second search fails too,
        // the text does not occur and the cursor stays at that end.
        cursor.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
        m_browser->setTextCursor(cursor);
        found = m_browser->find(text, flags);
    }
    m_findResult->setText(found ? QString() : tr("Nicht gefunden"));
    return found;
}
