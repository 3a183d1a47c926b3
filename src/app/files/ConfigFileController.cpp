/*
 * Opens and saves the window's configuration file and keeps the remembered name, the status bar
 * and the save action in step with it. Menu commands and drops end in openConfigFile() or
 * SaveConfigFile(), which change the remembered name only after the file was loaded or written.
 * remember() and forget() are the two places that set the name, so the save action is enabled
 * exactly when there is one. configurationStored() is emitted once window and file agree, and
 * listeners may take a snapshot of the settings then.
 */
#include "ConfigFileController.h"

#include "FileDialogStart.h"
#include "common/ProgramVersion.h"
#include "config/ConfigFileActions.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

ConfigFileController::ConfigFileController(config::Settings& settings, config::EditingRules& rules,
                                           config::SettingsEvents& events, Widgets widgets,
                                           std::unique_ptr<ConfigFilePrompts> prompts, QObject* parent)
    : QObject(parent), m_settings(settings), m_rules(rules), m_events(events),
      m_modifiedPanel(widgets.modifiedPanel), m_namePanel(widgets.namePanel), m_saveAction(widgets.save),
      m_prompts(std::move(prompts))
{
    // Starts without a file: empty name panel and save action disabled.
    forget();
}

ConfigFileController::~ConfigFileController() = default;

void ConfigFileController::setPrompts(std::unique_ptr<ConfigFilePrompts> prompts)
{
    m_prompts = std::move(prompts);
}

QString ConfigFileController::withVekExtension(const QString& name)
{
    return config::withVekExtension(name);
}

QString ConfigFileController::droppedConfigFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    // Several files at once are refused, as the window can hold only one configuration; so are
    // links that are not local files.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    if (QFileInfo(path).suffix().compare(QLatin1String("vek"), Qt::CaseInsensitive) != 0)
        return {};
    return path;
}

void ConfigFileController::open()
{
    // Asked before the file dialog, so that nobody picks a file and then has to turn back.
    // openConfigFile() itself does not ask, so a caller that may replace unsaved work must do it
    // first.
    if (m_mayReplace && !m_mayReplace())
        return;
    const QString name = m_prompts->openFileName(startFolder());
    if (!name.isEmpty())
        openConfigFile(name);
}

void ConfigFileController::save()
{
    // The result is not needed here, because SaveConfigFile() shows a failure itself.
    if (!m_fileName.isEmpty())
        SaveConfigFile(m_fileName);
}

bool ConfigFileController::saveAs()
{
    // A real file name, so that confirming the dialog at once never names the
    // file after a folder.
    const QString suggestion =
        m_fileName.isEmpty()
            ? filedialogstart::unusedFileName(startFolder(), tr("Konfiguration"), QStringLiteral("vek"))
            : m_fileName;
    const QString name = m_prompts->saveFileName(suggestion);
    // An empty name means the dialog was cancelled; nothing is written then.
    return !name.isEmpty() && SaveConfigFile(name);
}

bool ConfigFileController::SaveConfigFile(const QString& requestedName)
{
    const config::SaveResult saved = config::saveConfigFile(requestedName, m_settings, ProgramVersion());
    if (!saved.ok()) {
        m_prompts->error(saved.error);
        return false;
    }
    // Remembers the name actually written, which can differ from the requested one: "anlage" is
    // saved as "anlage.vek".
    remember(saved.fileName);
    if (m_modifiedPanel)
        m_modifiedPanel->clear();
    emit configurationStored();
    emit fileSaved(saved.fileName);
    return true;
}

bool ConfigFileController::openConfigFile(const QString& name)
{
    const config::LoadedConfigFile file = config::loadConfigFile(name, ProgramVersion());
    switch (file.problem) {
    case config::LoadProblem::None:
        break;
    case config::LoadProblem::Unreadable:
        m_prompts->error(file.message);
        return false;
    case config::LoadProblem::OtherDevice:
        m_prompts->warning(file.message);
        return false;
    }
    // Reached only when the file could be read and belongs to this device, so the returns above
    // leave name, mark and settings alone.
    remember(name);
    if (!file.versionWarning.isEmpty())
        m_prompts->warning(file.versionWarning);
    if (m_modifiedPanel)
        m_modifiedPanel->clear();
    const config::AppliedConfigFile applied = config::applyConfigFile(file, m_settings, m_rules, m_events);
    // Must follow applyConfigFile(), because the receiver takes its snapshot from the settings as
    // they now are. It comes before the warning below, so that the snapshot does not wait until
    // the user closes the box.
    emit configurationStored();
    if (!applied.changeLines.isEmpty()) {
        if (m_log) {
            // The log gets a heading with the path and then one line per change, while the user
            // sees the combined report in a single box.
            m_log(QStringLiteral("Nicht wie in der Datei übernommen: ") + QDir::toNativeSeparators(name));
            for (const QString& line : applied.changeLines)
                m_log(line);
        }
        m_prompts->warning(applied.report);
    }
    emit fileOpened(name);
    return true;
}

void ConfigFileController::forget()
{
    m_fileName.clear();
    showFileName();
    if (m_saveAction)
        m_saveAction->setEnabled(false);
}

void ConfigFileController::remember(const QString& name)
{
    m_fileName = name;
    m_lastFolder = QFileInfo(name).absolutePath();
    showFileName();
    if (m_saveAction)
        m_saveAction->setEnabled(true);
}

namespace {

// The path as far as it fits, the file name kept whole where it can be: the
// folders give way in their middle.
QString shortenedPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // Without a separator cut is -1, so file becomes the whole path and the check below elides it
    // as a plain name.
    const qsizetype cut = path.lastIndexOf(QDir::separator());
    const QString file = path.mid(cut + 1);
    // What is left for the folders once the separator and the file name have their place. With a
    // width of 200 and 80 for separator and name, the folders get 120.
    const int folderWidth = width - metrics.horizontalAdvance(QDir::separator() + file);
    // If the folders would get less room than two ellipses, they are left out and only the name is
    // shown, itself shortened if it must be.
    if (cut < 0 || folderWidth < metrics.horizontalAdvance(QStringLiteral("……")))
        return metrics.elidedText(file, Qt::ElideMiddle, width);
    return metrics.elidedText(path.left(cut), Qt::ElideMiddle, folderWidth) + QDir::separator() + file;
}

} // namespace

void ConfigFileController::showFileName()
{
    if (!m_namePanel)
        return;
    const QString shown = QDir::toNativeSeparators(m_fileName);
    const QMargins margins = m_namePanel->contentsMargins();
    // The room for text is the label's width less everything around it; margin() applies on both
    // sides and so counts twice. A width of 300 with contents margins of 2 on each side and a
    // margin of 1 leaves 294.
    const int width = std::min(m_namePanel->width(), m_namePanel->maximumWidth()) - margins.left() -
                      margins.right() - 2 * m_namePanel->margin();
    m_namePanel->setText(shortenedPath(shown, m_namePanel->fontMetrics(), width));
    // The tooltip holds the full path, as the panel may show a shortened one.
    m_namePanel->setToolTip(shown);
}

QString ConfigFileController::startFolder() const
{
    return filedialogstart::startFolder(m_lastFolder);
}

void ConfigFileController::acceptDrops(QWidget* window)
{
    window->setAcceptDrops(true);
    // The filter reaches only controls that exist at this moment, so call this after the window
    // has been built.
    window->installEventFilter(this);
    // Text edits take drops themselves; a configuration file dropped on one is
    // still opened rather than pasted as text.
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(this);
}

bool ConfigFileController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Anything but a single configuration file falls through to the widget's own handling, so
        // dragging text into an edit still works.
        if (droppedConfigFile(drag->mimeData()).isEmpty())
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = droppedConfigFile(drop->mimeData());
        if (file.isEmpty())
            break;
        drop->acceptProposedAction();
        // Opened once the drop is over: a message box must not hold up the
        // program the file came from.
        QMetaObject::invokeMethod(
            this,
            [this, file] {
                // The question about unsaved work may open a box too, so it also waits until the
                // drop is over. The path was copied into the lambda, since the dragged data cannot
                // be relied on after the event.
                if (!m_mayReplace || m_mayReplace())
                    openConfigFile(file);
            },
            Qt::QueuedConnection);
        // Ends the event here, so that a text edit does not insert the path as well.
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
