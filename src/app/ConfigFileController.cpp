/*
 * Opens and saves the configuration file and keeps track of which one is current. Menu actions and
 * drops both end in openConfigFile or SaveConfigFile, which report failures through the prompts
 * and return false. Only a file that passed its checks becomes the current one through remember(),
 * which also updates the name panel and enables saving. The callback m_mayReplace, if set, can
 * veto an opening by menu or drop; openConfigFile itself does not ask it.
 */
#include "ConfigFileController.h"

#include "ProgramVersion.h"
#include "config/ConfigFileFormat.h"
#include "config/SettingsEvents.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <algorithm>

using config::FileKey;
using config::FileProblem;

ConfigFileController::ConfigFileController(config::Settings& settings, config::EditingRules& rules,
                                           config::SettingsEvents& events, Widgets widgets,
                                           std::unique_ptr<ConfigFilePrompts> prompts, QObject* parent)
    : QObject(parent), m_settings(settings), m_rules(rules), m_events(events),
      m_modifiedPanel(widgets.modifiedPanel), m_namePanel(widgets.namePanel), m_saveAction(widgets.save),
      m_prompts(std::move(prompts))
{
    forget();
}

ConfigFileController::~ConfigFileController() = default;

void ConfigFileController::setPrompts(std::unique_ptr<ConfigFilePrompts> prompts)
{
    m_prompts = std::move(prompts);
}

// Looks for the dot in the file name only, so one in a folder name does not count: "a.vek/anlage"
// becomes "a.vek/anlage.vek". Another extension is kept: "anlage.v2" becomes "anlage.v2.vek".
QString ConfigFileController::withVekExtension(const QString& name)
{
    const QString file = QFileInfo(name).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // Only ".vek" exactly counts; "anlage.VEK" becomes "anlage.VEK.vek".
    if (dot >= 0 && file.mid(dot) == QLatin1String(".vek"))
        return name;
    return name + QStringLiteral(".vek");
}

// Returns the path only for a single local file with the extension in any case; an empty result
// tells eventFilter to leave the event to the widget.
QString ConfigFileController::droppedConfigFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    if (QFileInfo(path).suffix().compare(QLatin1String("vek"), Qt::CaseInsensitive) != 0)
        return {};
    return path;
}

void ConfigFileController::open()
{
    if (m_mayReplace && !m_mayReplace())
        return;
    const QString name = m_prompts->openFileName(startFolder());
    if (!name.isEmpty())
        openConfigFile(name);
}

void ConfigFileController::save()
{
    if (!m_fileName.isEmpty())
        SaveConfigFile(m_fileName);
}

// False both when the user cancels and when saving fails, so a caller can tell that nothing was
// stored.
bool ConfigFileController::saveAs()
{
    const QString suggestion = m_fileName.isEmpty() ? startFolder() : m_fileName;
    const QString name = m_prompts->saveFileName(suggestion);
    return !name.isEmpty() && SaveConfigFile(name);
}

bool ConfigFileController::SaveConfigFile(const QString& requestedName)
{
    const QString name = withVekExtension(requestedName);
    // Writing merges into the file that is there, so it is read first; a file
    // this program could not read back is never overwritten.
    config::IniDocument document;
    const config::FileResult read = config::readIniFile(name, &document);
    // A missing file is no obstacle: the document stays as it was created and a new file is
    // written from it.
    if (!read.ok() && read.problem != FileProblem::Missing) {
        m_prompts->error(problemText(read, name) + QLatin1Char('\n') +
                         tr("Die Konfiguration wurde nicht gespeichert."));
        return false;
    }
    config::writeFileValues(document, config::fileValuesFrom(m_settings, ProgramVersion()));
    const config::FileResult written = config::writeIniFile(name, document);
    if (!written.ok()) {
        m_prompts->error(problemText(written, name));
        return false;
    }
    // Reached only after a successful write, so a failed "save as" keeps the earlier file as the
    // current one.
    remember(name);
    if (m_modifiedPanel)
        m_modifiedPanel->clear();
    emit configurationStored();
    return true;
}

bool ConfigFileController::openConfigFile(const QString& name)
{
    config::IniDocument document;
    const config::FileResult read = config::readIniFile(name, &document);
    if (!read.ok()) {
        m_prompts->error(problemText(read, name));
        return false;
    }
    const config::FileValues values = config::readFileValues(document);
    const QString type = values[FileKey::Type].toString();
    // Checked before anything is changed: a file for another device leaves the settings and the
    // current file name as they were.
    if (type != config::deviceTypeName()) {
        m_prompts->warning(unsupportedDeviceText(type));
        return false;
    }
    remember(name);

    const QString fileVersion = values[FileKey::ProgramVersion].toString();
    // Only a warning; the values are applied whatever the version.
    if (fileVersion != ProgramVersion())
        m_prompts->warning(
            QStringList{tr("Die Version der Konfig stimmt nicht mit der des Programms überein"),
                        tr("Version der Konfig") + QStringLiteral(": ") + fileVersion,
                        tr("Version des Programms") + QStringLiteral(": ") + ProgramVersion(),
                        tr("Die Konfig wird geladen, es können jedoch fehler entstehen")}
                .join(QLatin1Char('\n')));

    config::applyFileValues(values, m_settings, m_rules);
    // Cleared after the values are applied, so that a mark set while loading does not remain.
    if (m_modifiedPanel)
        m_modifiedPanel->clear();
    m_events.updatePanel(QStringLiteral("ffnen1Click"));
    emit configurationStored();
    return true;
}

void ConfigFileController::forget()
{
    m_fileName.clear();
    showFileName();
    if (m_saveAction)
        m_saveAction->setEnabled(false);
}

// Counterpart of forget(): together they keep the save action enabled only while there is a file
// name.
void ConfigFileController::remember(const QString& name)
{
    m_fileName = name;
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
    const qsizetype cut = path.lastIndexOf(QDir::separator());
    const QString file = path.mid(cut + 1);
    // What the folders may take once the file name and its separator have their place: of 200
    // pixels, a name needing 80 leaves 120.
    const int folderWidth = width - metrics.horizontalAdvance(QDir::separator() + file);
    // Without a separator, or with less room than two ellipses, only the file name is shown,
    // itself shortened if need be.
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
    // The label's own margin applies on both sides, hence twice. A panel 300 wide with a maximum
    // of 250, contents margins of 2 and a margin of 3 leaves 250 - 2 - 2 - 6 = 240 for the text.
    const int width = std::min(m_namePanel->width(), m_namePanel->maximumWidth()) - margins.left() -
                      margins.right() - 2 * m_namePanel->margin();
    m_namePanel->setText(shortenedPath(shown, m_namePanel->fontMetrics(), width));
    m_namePanel->setToolTip(shown);
}

QString ConfigFileController::startFolder() const
{
    if (!m_fileName.isEmpty())
        return QFileInfo(m_fileName).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ConfigFileController::unsupportedDeviceText(const QString& type)
{
    return tr("Nicht unterstütztes Gerät ") + type;
}

QString ConfigFileController::problemText(const config::FileResult& result, const QString& name)
{
    const QString shown = QDir::toNativeSeparators(name);
    switch (result.problem) {
    case FileProblem::None:
        break;
    case FileProblem::Missing:
        return tr("Die Datei „%1“ gibt es nicht.").arg(shown);
    case FileProblem::NotAFile:
        return tr("„%1“ ist keine Datei.").arg(shown);
    case FileProblem::Unreadable:
        // Both texts go into one arg() call, so a "%2" within the path is not taken for a
        // placeholder.
        return tr("Die Datei „%1“ kann nicht gelesen werden:\n%2").arg(shown, result.systemError);
    case FileProblem::TooLarge:
        return tr("Die Datei „%1“ ist größer als 1 MiB und damit keine Konfigurationsdatei.").arg(shown);
    case FileProblem::NotText:
        return tr("Die Datei „%1“ enthält keinen Text und ist damit keine Konfigurationsdatei.").arg(shown);
    case FileProblem::WriteFailed:
        return tr("Die Konfiguration konnte nicht in „%1“ gespeichert werden:\n%2")
            .arg(shown, result.systemError);
    }
    return {};
}

// Covers the children that exist and accept drops at the time of the call, so it belongs after the
// window's widgets are built.
void ConfigFileController::acceptDrops(QWidget* window)
{
    window->setAcceptDrops(true);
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
        // QDragEnterEvent derives from QDragMoveEvent, so the cast fits both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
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
                if (!m_mayReplace || m_mayReplace())
                    openConfigFile(file);
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
