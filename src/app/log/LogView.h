#pragma once
// A log sink on screen. It shows the lines of a LogModel in the fixed-width font
// and lays out only the lines in sight, so a log of 100,000 lines costs no more
// to show and to append to than an empty one. While it is scrolled to the bottom
// it follows the newest line, on screen or not; scrolled up, it stays on the
// lines it shows until the user returns to the bottom. Lines are selected with
// mouse and keyboard and copied as text (Ctrl+C), Ctrl+A selects all, Ctrl+F
// searches, and the whole log can be saved to a text file.
#include <QAbstractScrollArea>
#include <QPointer>

class LineRing;
class LogFindBar;
class LogModel;
class LogScrollBar;
class QAction;
class QPushButton;

class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);
    ~LogView() override;

    // The model is not owned; the view lets go of it when it is destroyed.
    void setModel(LogModel* model);
    LogModel* model() const { return m_model; }

    // Every line, joined by line breaks.
    QString toPlainText() const;
    // The selected lines, joined by line breaks; empty without a selection.
    QString selectedText() const;
    bool hasSelection() const;
    // Positions of the lines in sight (0 is the oldest line held); -1 when empty.
    qsizetype firstVisibleLine() const;
    qsizetype lastVisibleLine() const;
    // Whether the view is at the bottom and moves on with every new line.
    bool isFollowing() const { return m_follow; }

    void selectAll();
    void copy();
    // Looks for the text, ignoring case, in the lines after the current one (before
    // it when backward), wrapping round at the end; from the current line itself
    // when fromCurrent. Selects and shows the line found; false when none holds it.
    bool find(const QString& text, bool backward = false, bool fromCurrent = false);
    void showFindBar();
    // Asks for a file name and saves the whole log there.
    void saveAs();
    // Saves the whole log to path; a failure is told in a message box.
    bool saveTo(const QString& path);
    // Puts a "Log speichern…" button right of clearButton, in its layout.
    QPushButton* addSaveButtonBeside(QPushButton* clearButton);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const LineRing* ring() const;
    int rowsPerPage() const;
    qint64 bottomTop() const; // the first line in sight when at the bottom
    void syncScrollBars();
    void onAppended();
    void onCleared();
    void measureFont() const;
    int lineHeight() const; // of the view's font, measured when first needed
    int charWidth() const;
    void retranslate();
    void placeFindBar();
    void hideFindBar();
    qint64 sequenceAt(int y) const;
    void moveCursorTo(qint64 sequence, bool extend);
    void ensureVisible(qint64 sequence);

    QPointer<LogModel> m_model;
    LogScrollBar* m_vertical;
    qint64 m_top = 0; // sequence number of the first line in sight
    bool m_follow = true;
    qint64 m_paintedEnd = 0; // end of the lines the view had on screen
    qint64 m_anchor = -1;    // selection from anchor to cursor, by sequence number
    qint64 m_cursor = -1;
    bool m_syncing = false;
    bool m_dragging = false;
    mutable int m_lineHeight = 0; // 0: not measured since the font changed
    mutable int m_charWidth = 0;
    mutable int m_ascent = 0;
    LogFindBar* m_findBar = nullptr;
    QPointer<QPushButton> m_saveButton;
    QAction* m_copyAction;
    QAction* m_selectAllAction;
    QAction* m_findAction;
    QAction* m_saveAction;
};
