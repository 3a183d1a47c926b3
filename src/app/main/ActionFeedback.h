#pragma once
// The word in the status bar after an action ("Konfiguration gelesen",
// "Gespeichert: anlage.vek"), and the standing note while the readings are held
// because the window differs from the transmitter, with what brings them back.
// A word shows for a while; the note comes back whenever no word is showing.
#include <QObject>
#include <QString>

class QStatusBar;

class ActionFeedback : public QObject {
    Q_OBJECT
public:
    ActionFeedback(QStatusBar& bar, int wordMs, QObject* parent = nullptr);

    void say(const QString& word);
    void setReadingsHeld(bool held);
    // After a language switch: the note in the new language.
    void retranslate();

    static QString readText();
    static QString writtenText();
    static QString savedText(const QString& fileName);
    static QString openedText(const QString& fileName);
    static QString readingsHeldText();

private:
    void showNote();

    QStatusBar& m_bar;
    int m_wordMs;
    bool m_held = false;
    QString m_note; // the note as shown, to tell it from a word
};
