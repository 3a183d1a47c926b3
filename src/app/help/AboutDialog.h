#pragma once
// "Über ksd-devo": the program's name and version, its copyright holder,
// licence and support contact, and the libraries it ships with, their versions
// and licences.
#include <QDialog>

namespace Ui {
class AboutDialog;
}

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(QString programVersion, QString hidapiVersion, QWidget* parent = nullptr);
    ~AboutDialog() override;

    // Copyright holder, licence and support contact as the build names them, one a line.
    static QString legalText();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Ui::AboutDialog* ui;
    QString m_programVersion;
    QString m_hidapiVersion;
};
