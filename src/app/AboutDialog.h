#pragma once
// "Über ksd-devo": the program's name and version, and the libraries it ships
// with, their versions and licences.
#include <QDialog>

namespace Ui {
class AboutDialog;
}

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(QString programVersion, QString hidapiVersion, QWidget* parent = nullptr);
    ~AboutDialog() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Ui::AboutDialog* ui;
    QString m_programVersion;
    QString m_hidapiVersion;
};
