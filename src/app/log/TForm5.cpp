/*
 * Sets up a log window in which Button1 clears the model shown by MemoLog, with a save button
 * beside it, and renews its texts when the language changes.
 */
#include "TForm5.h"

#include "LogModel.h"
#include "LogView.h"
#include "ui_TForm5.h"

TForm5::TForm5(QWidget* parent) : QWidget(parent, Qt::Window), ui(new Ui::TForm5)
{
    ui->setupUi(this);
    ui->MemoLog->addSaveButtonBeside(ui->Button1);
    connect(ui->Button1, &QPushButton::clicked, this, [this] {
        // Without a model a click does nothing.
        if (LogModel* lines = ui->MemoLog->model())
            lines->clear();
    });
}

TForm5::~TForm5()
{
    delete ui;
}

void TForm5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

LogView* TForm5::memoLog() const
{
    return ui->MemoLog;
}
