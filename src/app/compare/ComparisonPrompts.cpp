/*
 * Puts the questions and notes of the comparison in front of the user as a file dialog and message
 * boxes. The file question and the unsaved-work question wait for an answer and return it, with an
 * empty name or Cancel when the user backs out.
 */
#include "ComparisonPrompts.h"

#include "ConfigFilePrompts.h"
#include "FileDialogs.h"

#include "widgets/MessageBoxes.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

QString DialogComparisonPrompts::compareFileName(const QString& folder)
{
    return filedialogs::openFileName(m_parent, tr("Datei vergleichen"), folder, DialogPrompts::filter());
}

void DialogComparisonPrompts::message(const QString& text)
{
    // The comparison with the transmitter ends in a reply; nothing waits for the user there.
    messagebox::inform(m_parent, QMessageBox::Warning, QApplication::applicationDisplayName(), text);
}

ComparisonPrompts::UnsavedChoice DialogComparisonPrompts::askUnsavedWork(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    m_parent);
    QPushButton* save = box.addButton(tr("&Speichern…"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(tr("&Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(tr("&Abbrechen"), QMessageBox::RejectRole);
    messagebox::makePlain(box);
    // Enter saves and Escape cancels, so neither key discards the configuration.
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return UnsavedChoice::Save;
    if (box.clickedButton() == discard)
        return UnsavedChoice::Discard;
    // Whatever is not clearly Save or Discard counts as Cancel, the choice that loses nothing.
    return UnsavedChoice::Cancel;
}
