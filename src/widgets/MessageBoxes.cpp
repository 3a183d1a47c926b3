/*
 * Builds message boxes in plain text format, because Qt by default guesses from the text whether
 * it is markup.
 */
#include "MessageBoxes.h"

namespace messagebox {

void makePlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
}

QMessageBox* inform(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    makePlain(*box);
    // The box deletes itself on closing, so the returned pointer is valid only until then.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

void informAndWait(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    makePlain(box);
    box.exec();
}

} // namespace messagebox
