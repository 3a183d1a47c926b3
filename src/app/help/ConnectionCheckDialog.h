#pragma once
// "Verbindung prüfen": shows why the transmitter is or is not reachable and what
// to do, checks again on request (after plugging it in, installing the rule ...)
// and copies the whole report for a support request.
#include <QDialog>
#include <functional>

namespace Ui {
class ConnectionCheckDialog;
}

class ConnectionCheckDialog : public QDialog {
    Q_OBJECT
public:
    // `check` looks at the system and returns the report; it runs each time the
    // dialog is shown and on "Erneut prüfen".
    explicit ConnectionCheckDialog(std::function<QString()> check, QWidget* parent = nullptr);
    ~ConnectionCheckDialog() override;

    QString report() const;

    void recheck();
    void copyToClipboard();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::ConnectionCheckDialog* ui;
    std::function<QString()> m_check;
};
