#include "SavePrompts.h"

#include "FileDialogs.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>

QString DialogSavePrompts::saveFileName(const QString& title, const QString& suggestion,
                                        const QString& filter)
{
    return filedialogs::saveFileName(m_parent, title, suggestion, filter);
}

void DialogSavePrompts::error(const QString& text)
{
    // Raised while a reading is handled too (a recording that fails), so the
    // box must not wait for the user: the readings would stop meanwhile.
    messagebox::inform(m_parent, QMessageBox::Critical, QApplication::applicationDisplayName(), text);
}

namespace saveprompts {

QString withDefaultSuffix(const QString& name, const QString& suffix)
{
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QLatin1Char('.') + suffix;
}

} // namespace saveprompts
