/*
 * Asks for save names and reports errors in dialogs over m_parent, and completes file names.
 */
#include "SavePrompts.h"

#include "FileDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

QString DialogSavePrompts::saveFileName(const QString& title, const QString& suggestion,
                                        const QString& filter)
{
    return filedialogs::saveFileName(m_parent, title, suggestion, filter);
}

void DialogSavePrompts::error(const QString& text)
{
    QMessageBox::critical(m_parent, QApplication::applicationDisplayName(), text);
}

// The suffix is passed without its dot: "report" with "csv" becomes "report.csv", while
// "report.txt" stays as it is.
QString withDefaultSuffix(const QString& name, const QString& suffix)
{
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QLatin1Char('.') + suffix;
}
