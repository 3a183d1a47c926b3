/*
 * Keeps a status-bar button and a device list in step with the HID object. The button's text
 * follows connection events and language changes; the list opens on a click or when the HID object
 * asks for a choice. Both ways meet in showDialog, which makes the dialog once and then reuses it.
 * The user's pick comes back through choose, which passes the path to the HID object unless a
 * transfer is running.
 */
#include "TransmitterChoice.h"

#include "TransmitterChoiceDialog.h"
#include "hid/TEasyHID.h"

#include <QEvent>
#include <QStatusBar>
#include <QToolButton>

TransmitterChoice::TransmitterChoice(TEasyHID& hid, QWidget& window, QStatusBar& statusBar, Hooks hooks)
    : m_hid(hid), m_window(window), m_hooks(std::move(hooks)), m_button(new QToolButton(&statusBar))
{
    m_button->setObjectName(QStringLiteral("transmitterButton"));
    m_button->setAutoRaise(true);
    statusBar.addPermanentWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &TransmitterChoice::offerChoice);
    connect(&m_hid, &TEasyHID::OnDeviceChoiceNeeded, this, &TransmitterChoice::choiceNeeded);
    connect(&m_hid, &TEasyHID::OnConnectionEvent, this, &TransmitterChoice::connectionChanged);
    // This object is no widget and gets no LanguageChange event of its own, so it listens to those
    // of the window.
    m_window.installEventFilter(this);
    retranslate();
}

TransmitterChoice::~TransmitterChoice()
{
    m_window.removeEventFilter(this);
    // The dialog is a child of the window, not of this object. If the window has already deleted
    // it, the QPointer is null and the delete does nothing.
    delete m_dialog;
}

TransmitterChoiceDialog* TransmitterChoice::dialog() const
{
    return m_dialog;
}

QString TransmitterChoice::deviceName(const hid::HidDeviceInfo& device)
{
    if (!device.serialNumber.isEmpty())
        return device.serialNumber;
    if (!device.port.isEmpty())
        return tr("USB %1").arg(device.port);
    return device.path;
}

// The devices are captured by value because the reference may be gone when the queued call runs.
// With this object as context, the call is dropped if the object dies first.
void TransmitterChoice::choiceNeeded(const std::vector<hid::HidDeviceInfo>& devices)
{
    // This runs inside the reader's hand-over: the list opens once it is over.
    QMetaObject::invokeMethod(
        this, [this, devices] { showDialog(devices); }, Qt::QueuedConnection);
}

void TransmitterChoice::offerChoice()
{
    showDialog(m_hid.listDevices());
}

void TransmitterChoice::showDialog(const std::vector<hid::HidDeviceInfo>& devices)
{
    if (!m_dialog) {
        m_dialog = new TransmitterChoiceDialog(&m_window);
        connect(m_dialog, &TransmitterChoiceDialog::deviceChosen, this, &TransmitterChoice::choose);
    }
    m_dialog->setDevices(devices, m_hid.IsConnected() ? m_hid.connectedDevice().path : QString());
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void TransmitterChoice::choose(const QString& path)
{
    // Both hooks are optional, and calling an empty std::function throws, so each is tested first.
    // Without transferRunning the switch goes straight ahead.
    if (m_hooks.transferRunning && m_hooks.transferRunning()) {
        if (m_hooks.showMessage)
            m_hooks.showMessage(
                tr("Während einer Übertragung wird der Transmitter nicht gewechselt; bitte danach wählen."));
        return;
    }
    m_hid.selectDevice(path);
}

void TransmitterChoice::connectionChanged(bool connected)
{
    // A list still open from before no longer asks anything.
    if (connected && m_dialog && m_dialog->isVisible())
        m_dialog->reject();
    retranslate();
}

void TransmitterChoice::retranslate()
{
    // Not const, since the replace below edits it in place: "A&B" becomes "A&&B", which the button
    // draws as "A&B".
    QString name = m_hid.IsConnected() ? deviceName(m_hid.connectedDevice()) : QString();
    if (name.isEmpty()) {
        m_button->setText(tr("Transmitter wählen…"));
        m_button->setToolTip(tr("Einen der angeschlossenen Transmitter wählen"));
        return;
    }
    // The name comes from the device: a "&" in it is a character, not a shortcut.
    m_button->setText(name.replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_button->setToolTip(tr("Verbundener Transmitter; klicken, um einen anderen zu wählen"));
}

bool TransmitterChoice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}
