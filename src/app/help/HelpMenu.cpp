#include "HelpMenu.h"

#include "AboutDialog.h"
#include "ConnectionCheckDialog.h"
#include "ManualDocument.h"
#include "ManualWindow.h"
#include "WindowPlacement.h"
#include "common/ProgramVersion.h"
#include "hid/ConnectionCheck.h"
#include "hid/HidapiBackend.h"
#include "hid/HostSystemProbe.h"
#include "hid/TEasyHID.h"
#include "sim/SimHidBackend.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

HelpMenu::HelpMenu(QMainWindow& window, hid::HidBackend& backend, const TEasyHID& hid,
                   std::function<QString()> languageCode)
    : m_window(window), m_backend(backend), m_hid(hid),
      m_simulated(dynamic_cast<sim::SimHidBackend*>(&backend) != nullptr),
      m_languageCode(std::move(languageCode)), m_menu(window.menuBar()->addMenu(QString())),
      m_manual(m_menu->addAction(QString())), m_connectionCheck(m_menu->addAction(QString())),
      m_about(m_menu->addAction(QString()))
{
    m_menu->setObjectName(QStringLiteral("helpMenu"));
    m_manual->setObjectName(QStringLiteral("manualAction"));
    m_connectionCheck->setObjectName(QStringLiteral("connectionCheckAction"));
    m_about->setObjectName(QStringLiteral("aboutAction"));
    m_about->setMenuRole(QAction::AboutRole);
    m_menu->insertSeparator(m_about);
    // F1 in any window of the program: the guide at the section for that window.
    m_manual->setShortcut(QKeySequence(QKeySequence::HelpContents));
    m_manual->setShortcutContext(Qt::ApplicationShortcut);
    m_connectionCheck->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    connect(m_manual, &QAction::triggered, this, [this] { showManualFor(QApplication::activeWindow()); });
    connect(m_connectionCheck, &QAction::triggered, this, &HelpMenu::showConnectionCheck);
    connect(m_about, &QAction::triggered, this, &HelpMenu::showAbout);
    m_window.installEventFilter(this);
    // A window that keeps the main window waiting (the print preview) gets no
    // shortcut of the main window; its F1 arrives as a key press.
    qApp->installEventFilter(this);
    retranslate();
}

HelpMenu::~HelpMenu()
{
    qApp->removeEventFilter(this);
    m_window.removeEventFilter(this);
    // The dialogs ask this menu for the report; they go with it.
    delete m_checkDialog;
    delete m_aboutDialog;
    // Not a child of the main window, so that a window the main window waits for leaves it usable.
    delete m_manualWindow;
}

ManualWindow* HelpMenu::manualWindow() const
{
    return m_manualWindow;
}

ConnectionCheckDialog* HelpMenu::connectionCheckDialog() const
{
    return m_checkDialog;
}

AboutDialog* HelpMenu::aboutDialog() const
{
    return m_aboutDialog;
}

void HelpMenu::retranslate()
{
    m_menu->setTitle(tr("&Hilfe"));
    m_manual->setText(tr("&Handbuch"));
    m_connectionCheck->setText(tr("&Verbindung prüfen…"));
    m_about->setText(tr("&Über ksd-devo"));
}

bool HelpMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::LanguageChange) {
        retranslate();
        // The language list names the new language once the switch is done.
        if (m_manualWindow)
            QTimer::singleShot(0, m_manualWindow, [this] {
                m_manualWindow->showLanguage(m_languageCode ? m_languageCode() : QString());
            });
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::HelpContents)) {
        // Only a window-modal window lets the guide be used beside it; an
        // application-modal box or file dialog would block it.
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->windowModality() == Qt::WindowModal) {
            showManualFor(QApplication::activeWindow());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString HelpMenu::connectionReport() const
{
    hid::HostSystemProbe probe;
    const hid::ConnectionCheckInput input{
        m_hid.USBSettings(),         ProgramVersion(), m_simulated, m_hid.IsConnected(), true,
        m_hid.connectedDevice().path};
    return hid::connectionReport(m_backend, probe, input);
}

void HelpMenu::showManualFor(const QWidget* window)
{
    // F1 in the guide itself leaves it where it is.
    if (window && window == m_manualWindow) {
        m_manualWindow->raise();
        return;
    }
    showManual(manual::sectionFor(window));
}

void HelpMenu::showManual(const QString& section)
{
    const bool first = !m_manualWindow;
    if (first)
        m_manualWindow = new ManualWindow;
    m_manualWindow->showLanguage(m_languageCode ? m_languageCode() : QString());
    if (first || !m_manualWindow->isVisible())
        placement::fitOver(*m_manualWindow, m_window);
    m_manualWindow->show();
    m_manualWindow->showSection(section);
    m_manualWindow->raise();
    m_manualWindow->activateWindow();
}

void HelpMenu::showConnectionCheck()
{
    if (!m_checkDialog)
        m_checkDialog = new ConnectionCheckDialog([this] { return connectionReport(); }, &m_window);
    if (m_checkDialog->isVisible())
        m_checkDialog->recheck();
    placement::fitOver(*m_checkDialog, m_window);
    m_checkDialog->show();
    m_checkDialog->raise();
    m_checkDialog->activateWindow();
}

void HelpMenu::showAbout()
{
    if (!m_aboutDialog)
        m_aboutDialog = new AboutDialog(ProgramVersion(), hid::HidapiBackend::libraryVersion(), &m_window);
    placement::fitOver(*m_aboutDialog, m_window);
    m_aboutDialog->show();
    m_aboutDialog->raise();
    m_aboutDialog->activateWindow();
}
