/*
 * Shows the state of a transfer; the progress bar counts timer ticks, not bytes received.
 * BeginTransfer resets the dialog and starts the timer, and TransferDone, TransferFailed or the
 * time-out stops it. The dialog does not show itself, so that is left to the caller.
 */
#include "TForm2.h"

#include "common/ResourceStrings.h"
#include "ui_TForm2.h"

TForm2::TForm2(timing::TimerSource& timers, QWidget* parent)
    : QDialog(parent), ui(new Ui::TForm2), m_timer(timers.createTimer())
{
    ui->setupUi(this);
    m_stateTexts.keep(ui->Label1);
    setModal(false);
    ui->Log->setMaximumBlockCount(LogMaxLines);
    m_timer->setInterval(TickMs);
    connect(m_timer.get(), &timing::Timer::timeout, this, &TForm2::Timer1Timer);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::close);
}

TForm2::~TForm2()
{
    delete ui;
}

void TForm2::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_stateTexts.retranslate([this] { ui->retranslateUi(this); });
    QDialog::changeEvent(event);
}

void TForm2::BeginTransfer(const QString& text)
{
    emit transferStarted();
    m_tickCount = 0;
    ui->ProgressBar1->setValue(0);
    m_timer->start();
    ui->Label1->setText(text);
    ui->Log->clear();
    ui->Log->hide();
}

void TForm2::Timer1Timer()
{
    // With Ticks at 30 and TickMs at 100, thirty ticks fill the bar and the 31st, after about 3.1
    // seconds, reports the time-out.
    if (m_tickCount < Ticks) {
        ++m_tickCount;
        ui->ProgressBar1->setValue(m_tickCount);
        return;
    }
    ui->Label1->setText(rs::rstimeout());
    m_timer->stop();
}

void TForm2::TransferDone()
{
    m_timer->stop();
    close();
}

void TForm2::TransferFailed(const QString& text)
{
    m_timer->stop();
    // An empty text still stops the timer but leaves the log hidden.
    if (text.isEmpty())
        return;
    ui->Log->show();
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ui->Log->appendPlainText(shown);
}
