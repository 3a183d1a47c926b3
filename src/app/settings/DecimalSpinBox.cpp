/*
 * Accepts a dot as decimal mark in every locale and reports input the box did not take. A key
 * press records a refusal or a note, and the key's release emits it, so receivers are not called
 * in the middle of the key handling.
 */
#include "DecimalSpinBox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <optional>
#include <utility>

namespace {

// The text a key event means to insert: a printable character, or the
// clipboard for the paste shortcut. Nothing for keys that move or delete.
std::optional<QString> insertedText(const QKeyEvent& event)
{
    // Tested before the modifiers, which would otherwise rule out a paste shortcut made with Ctrl.
    if (event.matches(QKeySequence::Paste)) {
        const QString pasted = QApplication::clipboard()->text();
        return pasted.isEmpty() ? std::nullopt : std::optional(pasted);
    }
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return std::nullopt;
    return text;
}

} // namespace

QString DecimalSpinBox::withDecimalPoint(QString text) const
{
    const QString point = locale().decimalPoint();
    // With a decimal comma "1.5" becomes "1,5".
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QValidator::State DecimalSpinBox::validate(QString& input, int& pos) const
{
    input = withDecimalPoint(input);
    return QDoubleSpinBox::validate(input, pos);
}

double DecimalSpinBox::valueFromText(const QString& text) const
{
    return QDoubleSpinBox::valueFromText(withDecimalPoint(text));
}

void DecimalSpinBox::fixup(QString& input) const
{
    input = withDecimalPoint(input);
    QDoubleSpinBox::fixup(input);
}

void DecimalSpinBox::tellAfterKey(const QString& text)
{
    if (m_inKeyPress)
        m_note = text;
    else
        emit noteDue(text);
}

void DecimalSpinBox::keyPressEvent(QKeyEvent* event)
{
    m_refused.clear();
    m_note.clear();
    // Restores the flag on both ways out of the function.
    const QScopedValueRollback inKeyPress(m_inKeyPress, true);
    const std::optional<QString> inserted = insertedText(*event);
    if (!inserted) {
        QDoubleSpinBox::keyPressEvent(event);
        return;
    }
    const QLineEdit* edit = lineEdit();
    const QString before = edit->text();
    QString candidate = before;
    if (edit->hasSelectedText())
        candidate.replace(edit->selectionStart(), edit->selectedText().size(), *inserted);
    else
        candidate.insert(edit->cursorPosition(), *inserted);

    QDoubleSpinBox::keyPressEvent(event);
    // Unchanged text alone is no refusal: typing 5 over a selected "5" gives a candidate equal to
    // the old text, and nothing is reported.
    if (edit->text() == before && withDecimalPoint(candidate) != before)
        m_refused = withDecimalPoint(candidate);
}

void DecimalSpinBox::keyReleaseEvent(QKeyEvent* event)
{
    QDoubleSpinBox::keyReleaseEvent(event);
    // A held key sends repeated releases; only the final one reports.
    if (event->isAutoRepeat())
        return;
    // exchange empties the member before the signal goes out, so each note is told once.
    if (!m_note.isEmpty())
        emit noteDue(std::exchange(m_note, QString()));
    if (!m_refused.isEmpty())
        emit inputRefused(std::exchange(m_refused, QString()));
}
