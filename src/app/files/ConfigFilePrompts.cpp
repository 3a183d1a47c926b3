#include "ConfigFilePrompts.h"

#include "FileDialogs.h"

#include "widgets/MessageBoxes.h"
#include <QApplication>
#include <QMessageBox>

QString DialogPrompts::filter()
{
    return tr("Konfigurationsdatei") + QStringLiteral(" (*.vek)");
}

QString DialogPrompts::openFileName(const QString& folder)
{
    return filedialogs::openFileName(m_parent, tr("Öffnen"), folder, filter());
}

QString DialogPrompts::saveFileName(const QString& suggestion)
{
    // Saving merges into an existing file and keeps what else it holds, so the
    // dialog does not ask before a file is chosen again.
    return filedialogs::saveFileName(m_parent, tr("Speichern unter"), suggestion, filter(),
                                     QFileDialog::DontConfirmOverwrite);
}

void DialogPrompts::warning(const QString& text)
{
    messagebox::informAndWait(m_parent, QMessageBox::Warning, QApplication::applicationDisplayName(), text);
}

void DialogPrompts::error(const QString& text)
{
    messagebox::informAndWait(m_parent, QMessageBox::Critical, QApplication::applicationDisplayName(), text);
}
