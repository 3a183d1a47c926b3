#pragma once
// The menu "Hilfe" of the main window: the user guide (F1, in every window of
// the program at the section that explains it), the connection check and the
// program's "about" window, each created when first asked for.
#include <QObject>
#include <QPointer>
#include <functional>

class AboutDialog;
class ConnectionCheckDialog;
class ManualWindow;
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
    // must outlive the menu. `languageCode` gives the code of the interface
    // language, in which the guide opens.
    HelpMenu(QMainWindow& window, hid::HidBackend& backend, const TEasyHID& hid,
             std::function<QString()> languageCode = {});
    ~HelpMenu() override;

    QMenu* menu() const { return m_menu; }
    QAction* manualAction() const { return m_manual; }
    QAction* connectionCheckAction() const { return m_connectionCheck; }
    QAction* aboutAction() const { return m_about; }

    // The guide at the section with this number (its start when empty).
    void showManual(const QString& section = {});
    // The guide at the section that explains `window`.
    void showManualFor(const QWidget* window);
    void showConnectionCheck();
    void showAbout();
    // Null until first shown.
    ManualWindow* manualWindow() const;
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
    std::function<QString()> m_languageCode;
    QMenu* m_menu;
    QAction* m_manual;
    QAction* m_connectionCheck;
    QAction* m_about;
    QPointer<ManualWindow> m_manualWindow;
    QPointer<ConnectionCheckDialog> m_checkDialog;
    QPointer<AboutDialog> m_aboutDialog;
};
