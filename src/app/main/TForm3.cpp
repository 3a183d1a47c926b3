/*
 * A modeless warning whose three buttons all close it; two of them also emit a signal, which
 * leaves the actual work to whoever is connected.
 */
#include "TForm3.h"

#include "ui_TForm3.h"

TForm3::TForm3(QWidget* parent) : QDialog(parent), ui(new Ui::TForm3)
{
    ui->setupUi(this);
    setModal(false);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->Button2, &QPushButton::clicked, this, [this] {
        emit readConfigurationRequested();
        close();
    });
    connect(ui->Button3, &QPushButton::clicked, this, [this] {
        close();
        emit showDifferencesRequested();
    });
}

void TForm3::setWriteNotTaken(bool notTaken)
{
    // isVisibleTo tells whether the label would show along with the dialog, so the test also works
    // while the dialog is hidden.
    if (ui->LabelSchreiben->isVisibleTo(this) == notTaken)
        return;
    ui->LabelSchreiben->setVisible(notTaken);
    adjustSize();
}

void TForm3::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        adjustSize(); // the texts of another language take other room
    }
    QDialog::changeEvent(event);
}

TForm3::~TForm3()
{
    delete ui;
}
