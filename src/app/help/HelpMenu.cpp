#include "HelpMenu.h"

#include "AboutDialog.h"
#include "ConnectionCheckDialog.h"
#include "WindowPlacement.h"
#include "common/ProgramVersion.h"
#include "hid/ConnectionCheck.h"
#include "hid/HidapiBackend.h"
#include "hid/HostSystemProbe.h"
#include "hid/TEasyHID.h"
#include "sim/SimHidBackend.h"

#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

HelpMenu::HelpMenu(QMainWindow& window, hid::HidBackend& backend, const TEasyHID& hid)
    : m_window(window), m_backend(backend), m_hid(hid),
      m_simulated(dynamic_cast<sim::SimHidBackend*>(&backend) != nullptr),
      m_menu(window.menuBar()->addMenu(QString())), m_connectionCheck(m_menu->addAction(QString())),
      m_about(m_menu->addAction(QString()))
{
    m_menu->setObjectName(QStringLiteral("helpMenu"));
    m_connectionCheck->setObjectName(QStringLiteral("connectionCheckAction"));
    m_about->setObjectName(QStringLiteral("aboutAction"));
    m_about->setMenuRole(QAction::AboutRole);
    m_connectionCheck->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    m_about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(m_connectionCheck, &QAction::triggered, this, &HelpMenu::showConnectionCheck);
    connect(m_about, &QAction::triggered, this, &HelpMenu::showAbout);
    m_window.installEventFilter(this);
    retranslate();
}

HelpMenu::~HelpMenu()
{
    m_window.removeEventFilter(this);
    // The dialogs ask this menu for the report; they go with it.
    delete m_checkDialog;
    delete m_aboutDialog;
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
    m_connectionCheck->setText(tr("&Verbindung prüfen…"));
    m_about->setText(tr("&Über ksd-devo"));
}

bool HelpMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::LanguageChange)
        retranslate();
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
