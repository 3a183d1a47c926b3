/*
 * Writes a log's lines to a text file and reports a failure to the user. saveWithDialog() asks for
 * a path, starting from suggestedPath(), remembers its folder and hands over to save(), which does
 * the writing and shows the error. addButtonBeside() is separate from that path and only places a
 * button.
 */
#include "LogSaving.h"

#include "FileDialogStart.h"
#include "FileDialogs.h"
#include "common/LineRing.h"
#include "common/LogFile.h"

#include "widgets/MessageBoxes.h"
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace logsaving {

namespace {

// One folder for all logs, kept until the program ends; empty before the first choice.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

// Searches nested layouts depth first. Items that are widgets or spacers have no layout, so the
// null check ends the recursion there. A holder that is not a box layout, such as a grid, gives
// null.
QBoxLayout* boxLayoutHolding(QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = boxLayoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

} // namespace

QString suggestedPath(const QString& lastFolder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    return filedialogstart::unusedFileName(filedialogstart::startFolder(lastFolder),
                                           QStringLiteral("ksd-devo-log-") + stamp, QStringLiteral("txt"));
}

bool saveWithDialog(QWidget* parent, const LineRing& lines)
{
    const QString path = filedialogs::saveFileName(
        parent, QCoreApplication::translate("LogView", "Log speichern"), suggestedPath(lastFolder()),
        QCoreApplication::translate("LogView", "Textdateien (*.txt);;Alle Dateien (*)"));
    if (path.isEmpty())
        return false;
    // Remembered before saving, so the next proposal starts here even if this save fails.
    lastFolder() = QFileInfo(path).absolutePath();
    return save(parent, lines, path);
}

bool save(QWidget* parent, const LineRing& lines, const QString& path)
{
    const QString error = logfile::write(lines, path);
    if (error.isEmpty())
        return true;
    messagebox::informAndWait(
        parent, QMessageBox::Warning, QCoreApplication::translate("LogView", "Log speichern"),
        QCoreApplication::translate("LogView",
                                    "Das Log konnte nicht gespeichert werden.\n\nDatei: %1\nGrund: %2")
            .arg(QDir::toNativeSeparators(path), error));
    return false;
}

QPushButton* addButtonBeside(QPushButton* anchor)
{
    QWidget* holder = anchor->parentWidget();
    auto* button = new QPushButton(holder);
    button->setObjectName(QStringLiteral("BtnLogSpeichern"));
    // Without a box layout around anchor the button is still returned, as a child of the holder
    // that no layout positions.
    if (QBoxLayout* layout = boxLayoutHolding(holder ? holder->layout() : nullptr, anchor))
        layout->insertWidget(layout->indexOf(anchor) + 1, button);
    return button;
}

} // namespace logsaving
