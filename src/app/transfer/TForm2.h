#pragma once
// The non-modal "Kommunikation" dialog that shows a configuration transfer's
// progress, its failure text or the time-out.
#include "StateTexts.h"
#include "common/Timers.h"

#include <QDialog>
#include <QStringList>
#include <memory>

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
    // The width the dialog is drawn with; it grows when its texts need more.
    static constexpr int DesignWidth = 330;

    explicit TForm2(timing::TimerSource& timers, QWidget* parent = nullptr);
    ~TForm2() override;

    void BeginTransfer(const QString& text);
    void TransferDone();
    void TransferFailed(const QString& text);

    int tickCount() const { return m_tickCount; }
    bool isRunning() const { return m_timer->isActive(); }

    // Every text the dialog may show, in the current language, each as one line
    // with the widest numbers it can carry. The dialog is wide enough for each.
    static QStringList shownTexts();

protected:
    void changeEvent(QEvent* event) override;

signals:
    // A transfer starts: live polling goes off.
    void transferStarted();

private:
    void Timer1Timer();
    void fitToTexts();
    void fitHeight();

    Ui::TForm2* ui;
    std::unique_ptr<timing::Timer> m_timer;
    StateTexts m_stateTexts; // the transfer text
    int m_tickCount = 0;
};
