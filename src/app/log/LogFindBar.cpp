/*
 * Turns typing, the arrow buttons and the Enter and Escape keys into signals; it searches nothing
 * itself. The outcome comes back through setFound(), which stores it in m_notFound. Both a new
 * outcome and a change of language end in retranslate(), which sets the visible texts again from
 * that flag.
 */
#include "LogFindBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

LogFindBar::LogFindBar(QWidget* parent)
    : QFrame(parent), m_caption(new QLabel(this)), m_edit(new QLineEdit(this)),
      m_previous(new QToolButton(this)), m_next(new QToolButton(this)), m_status(new QLabel(this)),
      m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("LogFindBar"));
    // The log's fixed-width font is for the lines, not for this bar.
    setFont(QApplication::font());
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    m_edit->setObjectName(QStringLiteral("LogFindText"));
    m_edit->setClearButtonEnabled(true);
    // Lets eventFilter() see key presses before the line edit handles them.
    m_edit->installEventFilter(this);
    m_previous->setArrowType(Qt::UpArrow);
    m_next->setArrowType(Qt::DownArrow);
    m_close->setText(QStringLiteral("✕"));
    m_close->setAutoRaise(true);
    m_caption->setTextFormat(Qt::PlainText);
    m_status->setTextFormat(Qt::PlainText);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(m_caption);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_status);
    layout->addWidget(m_close);

    // textEdited reports the user's changes, not a setText() from code. The search runs forward
    // and may stay on the current line, so going from "a" to "ab" can keep the same match.
    connect(m_edit, &QLineEdit::textEdited, this,
            [this](const QString& text) { emit searched(text, false, true); });
    connect(m_previous, &QToolButton::clicked, this, [this] { emit searched(m_edit->text(), true, false); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit searched(m_edit->text(), false, false); });
    connect(m_close, &QToolButton::clicked, this, &LogFindBar::closeRequested);
    retranslate();
}

QString LogFindBar::text() const
{
    return m_edit->text();
}

void LogFindBar::activate()
{
    show();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the first character typed replaces it.
    m_edit->selectAll();
}

void LogFindBar::setFound(bool found)
{
    m_notFound = !found;
    retranslate();
}

bool LogFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit searched(m_edit->text(), key->modifiers().testFlag(Qt::ShiftModifier), false);
            // Returning true ends the event here, so the line edit does not handle the key as
            // well.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            emit closeRequested();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void LogFindBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void LogFindBar::retranslate()
{
    m_caption->setText(tr("Suchen:"));
    m_previous->setToolTip(tr("Vorherige Fundstelle (Umschalt+Eingabe)"));
    m_next->setToolTip(tr("Nächste Fundstelle (Eingabe)"));
    m_close->setToolTip(tr("Suche schließen (Esc)"));
    // The flag starts out false, so no message shows before the first failed search, and a later
    // hit empties the label again.
    m_status->setText(m_notFound ? tr("Nicht gefunden") : QString());
}
