#pragma once
// The non-modal "Kommunikation" dialog that shows a configuration transfer's
// progress, its failure text or the time-out.
#include <QDialog>
#include <QTimer>

namespace Ui {
class TForm2;
}

class TForm2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int TickMs = 100;
    static constexpr int Ticks = 30;
    // Error replies also arrive while no transfer runs; the failure log keeps
    // only the newest of their lines.
    static constexpr int LogMaxLines = 1000;

    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    void BeginTransfer(const QString& text);
    void TransferDone();
    void TransferFailed(const QString& text);

    int tickCount() const { return m_tickCount; }
    bool isRunning() const { return m_timer.isActive(); }

signals:
    // A transfer starts: live polling goes off.
    void transferStarted();

private:
    void Timer1Timer();

    Ui::TForm2* ui;
    QTimer m_timer;
    int m_tickCount = 0;
};
