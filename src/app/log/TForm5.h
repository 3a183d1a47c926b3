#pragma once
// The small log window that collects the refresh calls.
#include <QWidget>

namespace Ui {
class TForm5;
}
class LogView;

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    LogView* memoLog() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::TForm5* ui;
};
