#pragma once
// Which transmitter the window works with when several are connected. With one
// nothing is asked; with several the window connects to none until the user
// picks one in a small list, which opens by itself (after the reader's
// hand-over, never inside it) and from a control in the status bar. That
// control always names the connected transmitter.
#include "hid/HidBackend.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QStatusBar;
class QToolButton;
class QWidget;
class TEasyHID;
class TransmitterChoiceDialog;

class TransmitterChoice : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> transferRunning;           // a transfer must not be redirected
        std::function<void(const QString&)> showMessage; // a short note in the status bar
    };

    // Adds the control to the status bar. hid must outlive this object.
    TransmitterChoice(TEasyHID& hid, QWidget& window, QStatusBar& statusBar, Hooks hooks);
    ~TransmitterChoice() override;

    QToolButton* button() const { return m_button; }
    // Null until first shown.
    TransmitterChoiceDialog* dialog() const;

    // The status-bar control: lists the transmitters there are now.
    void offerChoice();
    // Works with this transmitter from now on, unless a transfer runs.
    void choose(const QString& path);

    // How the status bar names a transmitter: its serial number, else its USB
    // port, else its path.
    static QString deviceName(const hid::HidDeviceInfo& device);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choiceNeeded(const std::vector<hid::HidDeviceInfo>& devices);
    void showDialog(const std::vector<hid::HidDeviceInfo>& devices);
    void connectionChanged(bool connected);
    void retranslate();

    TEasyHID& m_hid;
    QWidget& m_window;
    Hooks m_hooks;
    QToolButton* m_button;
    QPointer<TransmitterChoiceDialog> m_dialog;
};
