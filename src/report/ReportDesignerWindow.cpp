/*
 * Edits one report template at a time in a rich text editor and writes it back as HTML.
 * openTemplate and openNewTemplate set m_new and then share load, which fills the editor; saving
 * goes through save, with saveAs only exchanging m_path around it. The document's modified flag
 * drives the window title and the question before closing. Toolbar changes pass through
 * mergeFormat, and cursor or format changes flow back into the toolbar through showCurrentFormat
 * and showTableActions. The dialogs are called through function members, which the constructor
 * presets for the file choice and the unsaved question.
 */
#include "report/ReportDesignerWindow.h"

#include "common/NumberFormat.h"
#include "report/DesignerTables.h"
#include "report/FieldHighlighter.h"
#include "report/ReportDocument.h"
#include "report/ReportPages.h"
#include "ui_ReportDesignerWindow.h"
#include "widgets/MessageBoxes.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QKeySequence>
#include <QTextBlock>
#include <QTextCursor>

namespace report {

namespace {

// Escape in this box counts as Cancel, which maybeSave treats as a refusal to go on.
QMessageBox::StandardButton askAboutUnsaved(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, ReportDesignerWindow::tr("Berichtsvorlage"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    messagebox::makePlain(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Returns an empty string when the user cancels.
QString chooseTemplateFile(QWidget* parent, const QString& current)
{
    return QFileDialog::getSaveFileName(parent, ReportDesignerWindow::tr("Vorlage speichern unter"), current,
                                        ReportDesignerWindow::tr("Berichtsvorlage (*.lrf)"));
}

} // namespace

ReportDesignerWindow::ReportDesignerWindow(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::ReportDesignerWindow), m_askUnsaved(askAboutUnsaved),
      m_chooseFileName(chooseTemplateFile)
{
    ui->setupUi(this);
    setWindowFlag(Qt::Window);
    setUpReportDocument(*ui->editor->document());
    // Lines break in the editor where they break on paper.
    const qreal printableInches = defaultPageLayout().paintRect(QPageLayout::Inch).width();
    ui->editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
    ui->editor->setLineWrapColumnOrWidth(qRound(printableInches * ui->editor->logicalDpiX()));
    // The document becomes the highlighter's parent and deletes it. load refills this same
    // document instead of replacing it, so the highlighter and the connections to the document
    // stay valid.
    m_highlighter = new FieldHighlighter(ui->editor->document());
    // The font and size boxes must exist before connectActions wires up showCurrentFormat, which
    // writes to them.
    setUpFormatControls();
    connectActions();
    retranslate();
}

ReportDesignerWindow::~ReportDesignerWindow()
{
    // Frees only the struct of pointers; the widgets belong to their Qt parents.
    delete ui;
}

QTextEdit* ReportDesignerWindow::editor() const
{
    return ui->editor;
}

void ReportDesignerWindow::setUpFormatControls()
{
    m_fontBox = new QFontComboBox(ui->formatToolBar);
    m_fontBox->setObjectName(QStringLiteral("fontBox"));
    m_sizeBox = new QComboBox(ui->formatToolBar);
    m_sizeBox->setObjectName(QStringLiteral("sizeBox"));
    m_sizeBox->setEditable(true);
    for (int size : QFontDatabase::standardSizes())
        m_sizeBox->addItem(numfmt::formatInteger(size));
    // Inserting everything before the same action keeps the call order: font box, size box,
    // separator, then the form's own actions. In an empty toolbar value(0) is null and Qt appends
    // instead.
    QAction* first = ui->formatToolBar->actions().value(0);
    ui->formatToolBar->insertWidget(first, m_fontBox);
    ui->formatToolBar->insertWidget(first, m_sizeBox);
    ui->formatToolBar->insertSeparator(first);

    // textActivated fires only on a user's choice, so showing the format at the cursor does not
    // write it back into the text.
    connect(m_fontBox, &QFontComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat format;
        format.setFontFamilies({family});
        mergeFormat(format);
    });
    connect(m_sizeBox, &QComboBox::textActivated, this, [this](const QString& text) {
        const std::optional<double> size = numfmt::parseNumber(text);
        // The box is editable, so any text can arrive; input that is no number, not above 0 or
        // above 400 points changes nothing.
        if (!size || *size <= 0 || *size > 400)
            return;
        QTextCharFormat format;
        format.setFontPointSize(*size);
        mergeFormat(format);
    });
}

void ReportDesignerWindow::connectActions()
{
    QTextEdit* edit = ui->editor;
    connect(ui->actionSave, &QAction::triggered, this, &ReportDesignerWindow::save);
    connect(ui->actionSaveAs, &QAction::triggered, this, &ReportDesignerWindow::saveAsFromDialog);
    // The preview receives the editor's present content, saved or not, along with the template's
    // folder.
    connect(ui->actionPreview, &QAction::triggered, this,
            [this] { emit previewRequested(currentTemplate(), QFileInfo(m_path).absolutePath()); });
    // Escape and Ctrl+W close the window as its close button does.
    ui->actionClose->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    ui->actionClose->setShortcutContext(Qt::WindowShortcut);
    connect(ui->actionClose, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionUndo, &QAction::triggered, edit, &QTextEdit::undo);
    connect(ui->actionRedo, &QAction::triggered, edit, &QTextEdit::redo);
    connect(edit, &QTextEdit::undoAvailable, ui->actionUndo, &QAction::setEnabled);
    connect(edit, &QTextEdit::redoAvailable, ui->actionRedo, &QAction::setEnabled);

    // triggered comes from the user's click or shortcut and not from setChecked, so
    // showCurrentFormat can update the button without formatting text.
    connect(ui->actionBold, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(format);
    });
    connect(ui->actionItalic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        mergeFormat(format);
    });
    connect(ui->actionUnderline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        mergeFormat(format);
    });
    connect(ui->actionAlignLeft, &QAction::triggered, this, [this] { setAlignment(Qt::AlignLeft); });
    connect(ui->actionAlignCenter, &QAction::triggered, this, [this] { setAlignment(Qt::AlignHCenter); });
    connect(ui->actionAlignRight, &QAction::triggered, this, [this] { setAlignment(Qt::AlignRight); });

    connect(ui->actionInsertTable, &QAction::triggered, this, [this] {
        if (const std::optional<QSize> size = askTableSize(this))
            insertTable(size->height(), size->width());
    });
    const std::pair<QAction*, TableEdit> tableEdits[]{
        {ui->actionInsertRow, TableEdit::InsertRow},   {ui->actionInsertColumn, TableEdit::InsertColumn},
        {ui->actionRemoveRow, TableEdit::RemoveRow},   {ui->actionRemoveColumn, TableEdit::RemoveColumn},
        {ui->actionMergeCells, TableEdit::MergeCells}, {ui->actionSplitCell, TableEdit::SplitCell},
    };
    // `change = change` copies the value into the lambda, which outlives the loop and the local
    // array.
    for (const auto& [action, change] : tableEdits)
        connect(action, &QAction::triggered, this,
                [this, change = change] { editTable(*ui->editor, change); });

    // A double click and the button lead to the same insertion; the button does nothing while no
    // entry is current.
    connect(ui->fieldList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { insertField(item->text()); });
    connect(ui->insertFieldButton, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = ui->fieldList->currentItem())
            insertField(item->text());
    });

    // Both signals are needed: the format can change while the cursor stays, and the cursor can
    // move, for example into a table, while the format stays the same.
    connect(edit, &QTextEdit::currentCharFormatChanged, this, &ReportDesignerWindow::showCurrentFormat);
    connect(edit, &QTextEdit::cursorPositionChanged, this, [this] {
        showCurrentFormat();
        showTableActions();
    });
    connect(edit->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
}

// Fills the list and the highlighter from the same names, so that every name offered is also
// coloured as known. The first entry is selected so that the insert button works at once.
void ReportDesignerWindow::setVariableNames(const QStringList& names)
{
    ui->fieldList->clear();
    ui->fieldList->addItems(names);
    if (ui->fieldList->count() > 0)
        ui->fieldList->setCurrentRow(0);
    m_highlighter->setKnownNames(names);
}

// Replaces the editor's content without asking about unsaved edits, so a caller that wants to keep
// them has to call maybeSave first. m_new must be set beforehand, because retranslate reads it at
// the end.
void ReportDesignerWindow::load(const QString& path, const QString& html)
{
    m_path = path;
    QTextDocument* document = ui->editor->document();
    // Set before the HTML so that relative image paths resolve while it loads. The closing slash
    // marks a folder: with base /a/b/ the name logo.png becomes /a/b/logo.png, without the slash
    // /a/logo.png.
    document->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/')));
    ui->editor->setHtml(html);
    // Filling the editor is no edit of the user's: undo must not lead back behind the loaded
    // state, and closing straight away must not ask.
    document->clearUndoRedoStacks();
    document->setModified(false);
    ui->editor->moveCursor(QTextCursor::Start);
    retranslate();
}

void ReportDesignerWindow::openTemplate(const QString& path, const ReportTemplate& reportTemplate)
{
    m_new = false;
    load(path, reportTemplate.html());
}

// Creates no file; `path` is only where save will write. The empty document counts as unmodified,
// so closing it untouched asks nothing.
void ReportDesignerWindow::openNewTemplate(const QString& path)
{
    m_new = true;
    load(path, QString());
}

ReportTemplate ReportDesignerWindow::currentTemplate() const
{
    return ReportTemplate(ui->editor->document()->toHtml());
}

bool ReportDesignerWindow::isModified() const
{
    return ui->editor->document()->isModified();
}

// Returns true only once the file is written. On either failure the modified flag and m_new keep
// their values, so a later close still asks about the edits.
bool ReportDesignerWindow::save()
{
    // What could not be read again is not written: the edits stay in the
    // window, and the message says what to change.
    const ReportTemplate edited = currentTemplate();
    QString error;
    // Parses the very bytes that would be written, before the existing file is touched.
    if (!ReportTemplate::parse(edited.toBytes(), &error)) {
        showMessage(
            tr("Die Berichtsvorlage „%1“ wird nicht gespeichert, denn sie wäre nicht mehr zu lesen: %2.")
                .arg(QDir::toNativeSeparators(m_path), error));
        return false;
    }
    if (!edited.write(m_path, &error)) {
        showMessage(error);
        return false;
    }
    // Both flags change before retranslate, which copies the modified state into the window and
    // would show the new-template notice again while m_new is set.
    m_new = false;
    ui->editor->document()->setModified(false);
    retranslate();
    ui->statusBar->showMessage(tr("Gespeichert: %1").arg(QDir::toNativeSeparators(m_path)), 5000);
    // After saveAs this already carries the new path.
    emit saved(m_path);
    return true;
}

// save and its messages work on m_path, so the new path is put in first. If saving fails, the old
// path and title return and the next save goes to the former file again.
bool ReportDesignerWindow::saveAs(const QString& path)
{
    const QString previous = m_path;
    m_path = path;
    if (save())
        return true;
    m_path = previous;
    retranslate();
    return false;
}

void ReportDesignerWindow::saveAsFromDialog()
{
    QString path = m_chooseFileName(this, m_path);
    if (path.isEmpty())
        return;
    // A name without any suffix gets one, so "Bericht" becomes "Bericht.lrf", while "Bericht.txt"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".lrf");
    saveAs(path);
}

// True means the caller may drop the editor's content: nothing was changed, the save succeeded or
// the user discarded the edits. A failed save returns false, just as Cancel does, so the edits are
// not lost.
bool ReportDesignerWindow::maybeSave()
{
    if (!isModified())
        return true;
    const QString text = tr("Die Vorlage „%1“ wurde geändert.\nSollen die Änderungen gespeichert werden?")
                             .arg(QFileInfo(m_path).fileName());
    switch (m_askUnsaved(this, text)) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// The name "Datum" goes in as "[Datum]", replacing any selected text. The focus returns to the
// editor because the click had moved it to the list or button.
void ReportDesignerWindow::insertField(const QString& name)
{
    ui->editor->textCursor().insertText(QLatin1Char('[') + name + QLatin1Char(']'));
    ui->editor->setFocus();
}

void ReportDesignerWindow::insertTable(int rows, int columns)
{
    // The qualifier is needed: within the class the plain name finds this member, which hides the
    // free function.
    report::insertTable(*ui->editor, rows, columns);
}

// Changes only the properties set in `format`, so making text bold keeps its italics. Without a
// selection the word under the cursor is formatted; the cursor is a copy, so the user sees no
// selection appear. The last call also sets the format for text typed next, which is all that
// happens where there is no word.
void ReportDesignerWindow::mergeFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = ui->editor->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    ui->editor->mergeCurrentCharFormat(format);
}

void ReportDesignerWindow::setAlignment(Qt::Alignment alignment)
{
    // AlignAbsolute keeps left and right literal; without it Qt swaps them in right-to-left
    // paragraphs.
    ui->editor->setAlignment(alignment | Qt::AlignAbsolute);
    showCurrentFormat();
}

void ReportDesignerWindow::showCurrentFormat()
{
    const QTextCharFormat format = ui->editor->currentCharFormat();
    const QFont font = format.font();
    ui->actionBold->setChecked(font.bold());
    ui->actionItalic->setChecked(font.italic());
    ui->actionUnderline->setChecked(font.underline());
    {
        // Keeps the box from signalling a change the user did not make. The braces end this
        // blocker before a second one of the same name is declared.
        const QSignalBlocker block(m_fontBox);
        m_fontBox->setCurrentFont(font);
    }
    const QSignalBlocker block(m_sizeBox);
    // The box is editable, so a size missing from its list can still be shown.
    m_sizeBox->setCurrentText(numfmt::formatGeneral(font.pointSizeF()));
    const Qt::Alignment alignment = ui->editor->alignment() & Qt::AlignHorizontal_Mask;
    ui->actionAlignLeft->setChecked(alignment == Qt::AlignLeft || alignment == Qt::AlignLeading);
    ui->actionAlignCenter->setChecked(alignment == Qt::AlignHCenter);
    ui->actionAlignRight->setChecked(alignment == Qt::AlignRight || alignment == Qt::AlignTrailing);
}

// Uses the same test as editTable, so the actions are enabled just where they find a table to work
// on.
void ReportDesignerWindow::showTableActions()
{
    const bool inTable = ui->editor->textCursor().currentTable() != nullptr;
    for (QAction* action : {ui->actionInsertRow, ui->actionInsertColumn, ui->actionRemoveRow,
                            ui->actionRemoveColumn, ui->actionMergeCells, ui->actionSplitCell})
        action->setEnabled(inTable);
}

// The close button and the close action both end up here, because the action calls QWidget::close.
// Ignoring the event keeps the window open.
void ReportDesignerWindow::closeEvent(QCloseEvent* event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

void ReportDesignerWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // This resets the form's texts, the window title among them, so retranslate has to follow
        // to put the file name back.
        ui->retranslateUi(this);
        retranslate();
    }
    QMainWindow::changeEvent(event);
}

// Rebuilds whatever depends on the language, the path or the flags, and is therefore called after
// each of them changes. For x.lrf the title is "Berichtsvorlage – x.lrf[*]".
void ReportDesignerWindow::retranslate()
{
    QString title = tr("Berichtsvorlage");
    // "[*]" marks where Qt shows the modification; one in the file name is
    // doubled, which Qt shows as written.
    if (!m_path.isEmpty())
        title += QStringLiteral(" – ") +
                 QFileInfo(m_path).fileName().replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(isModified());
    // Shown without a time limit, so the notice stays until another message replaces it.
    if (m_new)
        ui->statusBar->showMessage(
            tr("Neue Vorlage; sie wird als „%1“ gespeichert.").arg(QDir::toNativeSeparators(m_path)));
    showTableActions();
}

// A function set in m_message receives the text in place of the warning box.
void ReportDesignerWindow::showMessage(const QString& text)
{
    if (m_message)
        m_message(text);
    else
        messagebox::informAndWait(this, QMessageBox::Warning, tr("Berichtsvorlage"), text);
}

} // namespace report
