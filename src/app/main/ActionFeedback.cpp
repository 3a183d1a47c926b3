/*
 * Shares a status bar between short words, shown for m_wordMs, and a note that lasts while
 * readings are held. A word covers the note; once the bar is empty again, messageChanged brings
 * the note back through showNote().
 */
#include "ActionFeedback.h"

#include <QFileInfo>
#include <QStatusBar>

ActionFeedback::ActionFeedback(QStatusBar& bar, int wordMs, QObject* parent)
    : QObject(parent), m_bar(bar), m_wordMs(wordMs)
{
    // A word that runs out (or is cleared) leaves the bar empty: the note returns.
    // Queued, so that the bar has finished with the old message first.
    connect(&m_bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty() && m_held)
            QMetaObject::invokeMethod(this, &ActionFeedback::showNote, Qt::QueuedConnection);
    });
}

QString ActionFeedback::readText()
{
    return tr("Konfiguration gelesen");
}

QString ActionFeedback::writtenText()
{
    return tr("Konfiguration geschrieben – die KSD hat sie bestätigt");
}

QString ActionFeedback::savedText(const QString& fileName)
{
    return tr("Gespeichert: %1").arg(QFileInfo(fileName).fileName());
}

QString ActionFeedback::openedText(const QString& fileName)
{
    return tr("Geöffnet: %1").arg(QFileInfo(fileName).fileName());
}

QString ActionFeedback::readingsHeldText()
{
    return tr("Messwerte angehalten: Das Fenster weicht von der KSD ab. „Lesen“ oder „Schreiben“ gleicht "
              "beide an, dann laufen die Messwerte wieder.");
}

void ActionFeedback::say(const QString& word)
{
    m_bar.showMessage(word, m_wordMs);
}

void ActionFeedback::setReadingsHeld(bool held)
{
    if (held == m_held)
        return;
    // Set before the bar is touched: showNote() needs it true, and clearing the bar must not bring
    // the note back.
    m_held = held;
    if (held)
        showNote();
    else if (m_bar.currentMessage() == m_note)
        m_bar.clearMessage();
}

void ActionFeedback::retranslate()
{
    // m_note still holds the text in the former language, which is how the note is recognised.
    if (m_held && m_bar.currentMessage() == m_note)
        showNote();
}

void ActionFeedback::showNote()
{
    // Being queued, this can run after the hold has ended or another message has appeared.
    if (!m_held || (!m_bar.currentMessage().isEmpty() && m_bar.currentMessage() != m_note))
        return;
    m_note = readingsHeldText();
    m_bar.showMessage(m_note);
}
