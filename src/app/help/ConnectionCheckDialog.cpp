/*
 * Shows the text returned by a callback the caller supplies, and knows nothing itself of how the
 * check works. Showing the dialog, the recheck button and a language change all lead to recheck(),
 * which replaces the whole report. Copying takes the text on display and runs no new check.
 */
#include "ConnectionCheckDialog.h"

#include "ui_ConnectionCheckDialog.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>

ConnectionCheckDialog::ConnectionCheckDialog(std::function<QString()> check, QWidget* parent)
    : QDialog(parent), ui(new Ui::ConnectionCheckDialog), m_check(std::move(check))
{
    ui->setupUi(this);
    setModal(false);
    // Paths, commands and rule lines line up and read as what they are.
    ui->reportText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(ui->recheckButton, &QPushButton::clicked, this, &ConnectionCheckDialog::recheck);
    connect(ui->copyButton, &QPushButton::clicked, this, &ConnectionCheckDialog::copyToClipboard);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::close);
}

ConnectionCheckDialog::~ConnectionCheckDialog()
{
    delete ui;
}

QString ConnectionCheckDialog::report() const
{
    return ui->reportText->toPlainText();
}

void ConnectionCheckDialog::recheck()
{
    ui->reportText->setPlainText(m_check());
}

void ConnectionCheckDialog::copyToClipboard()
{
    QGuiApplication::clipboard()->setText(report());
}

void ConnectionCheckDialog::showEvent(QShowEvent* event)
{
    // Runs before the base class handles the event, so the dialog does not appear with an old
    // report.
    recheck();
    QDialog::showEvent(event);
}

void ConnectionCheckDialog::changeEvent(QEvent* event)
{
    // A hidden dialog only gets its form texts renewed; its report is made afresh at the next
    // show.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The report is written in the interface language.
        if (isVisible())
            recheck();
    }
    QDialog::changeEvent(event);
}
