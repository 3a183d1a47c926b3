#pragma once
// Warns that the transmitter runs another configuration than the window shows,
// and offers to read it or to show the differences.
#include <QDialog>

namespace Ui {
class TForm3;
}

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    // Adds that the transmitter acknowledged a write but runs something else.
    void setWriteNotTaken(bool notTaken);

protected:
    void changeEvent(QEvent* event) override;

signals:
    void readConfigurationRequested();
    void showDifferencesRequested();

private:
    Ui::TForm3* ui;
};
