#pragma once
// The menu "Hilfe" of the main window: the connection check and the program's
// "about" window, each created when first asked for.
#include <QObject>
#include <QPointer>

class AboutDialog;
class ConnectionCheckDialog;
class QAction;
class QMainWindow;
class QMenu;
class TEasyHID;
namespace hid {
class HidBackend;
}

class HelpMenu : public QObject {
    Q_OBJECT
public:
    // Adds the menu to the window's menu bar. The backend and the HID component
    // must outlive the menu.
    HelpMenu(QMainWindow& window, hid::HidBackend& backend, const TEasyHID& hid);
    ~HelpMenu() override;

    QMenu* menu() const { return m_menu; }
    QAction* connectionCheckAction() const { return m_connectionCheck; }
    QAction* aboutAction() const { return m_about; }

    void showConnectionCheck();
    void showAbout();
    // Null until first shown.
    ConnectionCheckDialog* connectionCheckDialog() const;
    AboutDialog* aboutDialog() const;

    // Runs the connection check now and returns its report.
    QString connectionReport() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();

    QMainWindow& m_window;
    hid::HidBackend& m_backend;
    const TEasyHID& m_hid;
    bool m_simulated;
    QMenu* m_menu;
    QAction* m_connectionCheck;
    QAction* m_about;
    QPointer<ConnectionCheckDialog> m_checkDialog;
    QPointer<AboutDialog> m_aboutDialog;
};
