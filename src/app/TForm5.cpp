/*
 * Shows a log in a window of its own and lends out its text box through memoLog; the box still
 * belongs to the window.
 */
#include "TForm5.h"

#include "ui_TForm5.h"

TForm5::TForm5(QWidget* parent) : QWidget(parent, Qt::Window), ui(new Ui::TForm5)
{
    ui->setupUi(this);
    connect(ui->Button1, &QPushButton::clicked, ui->MemoLog, &QPlainTextEdit::clear);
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

QPlainTextEdit* TForm5::memoLog() const
{
    return ui->MemoLog;
}
