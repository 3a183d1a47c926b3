#pragma once
// The search line under a log view: type to find, Enter for the next match,
// Shift+Enter for the one before, Esc to close.
#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

class LogFindBar : public QFrame {
    Q_OBJECT
public:
    explicit LogFindBar(QWidget* parent = nullptr);

    QString text() const;
    // Shows the bar with its text selected and the focus in it.
    void activate();
    void setFound(bool found);

signals:
    // fromCurrent: the text was edited, so the current line may match it now.
    void searched(const QString& text, bool backward, bool fromCurrent);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_caption;
    QLineEdit* m_edit;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_status;
    QToolButton* m_close;
    bool m_notFound = false;
};
