#pragma once
// Warns that the transmitter runs another configuration than the window shows,
// and offers to read it.
#include <QDialog>

namespace Ui {
class TForm3;
}

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

protected:
    void changeEvent(QEvent* event) override;

signals:
    void readConfigurationRequested();

private:
    Ui::TForm3* ui;
};
