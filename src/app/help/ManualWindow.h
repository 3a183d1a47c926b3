#pragma once
// "Hilfe › Handbuch": the user guide in a window of its own, in the interface
// language: its sections in a list beside the text, links between sections,
// a search bar (Ctrl+F, F3), and pictures that fit the window's width and stay
// sharp on screens with more than one pixel per point.
#include "ManualDocument.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QUrl>

class QLabel;
class QLineEdit;
class QSplitter;
class QTextBrowser;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class ManualWindow : public QDialog {
    Q_OBJECT
public:
    explicit ManualWindow(QWidget* parent = nullptr);

    // Loads the guide of `languageCode` (the German one when there is none for
    // it) unless it is already shown.
    void showLanguage(const QString& languageCode);
    // Scrolls to the section with this number; the start for an empty or unknown one.
    void showSection(const QString& number);

    QString file() const { return m_file; }
    QTextBrowser* browser() const { return m_browser; }
    const QList<manual::Section>& sections() const { return m_sections; }
    // The section whose heading is at the top of the text or above it.
    QString currentSection() const;

    void showFindBar();
    bool findNext(bool backwards = false);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void retranslate();
    void load(const QString& file);
    void fillContents();
    void fitPictures();
    void openLink(const QUrl& link);
    void scrollToSection(const QString& anchor);

    QSplitter* m_splitter;
    QTreeWidget* m_contents;
    QTextBrowser* m_browser;
    QWidget* m_findBar;
    QLabel* m_findLabel;
    QLineEdit* m_findText;
    QToolButton* m_findPrevious;
    QToolButton* m_findNext;
    QLabel* m_findResult;
    QToolButton* m_findClose;
    QTimer* m_fitTimer;

    QString m_file;
    QList<manual::Section> m_sections;
    // The pictures as read, by their position in the text.
    QHash<int, QImage> m_pictures;
    int m_fittedWidth = -1;
    qreal m_fittedRatio = 0;
    QList<int> m_history; // scroll positions to go back to
};
