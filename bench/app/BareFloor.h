#pragma once
// What a reading costs any Qt program on this machine: bare windows, each with
// one label whose text changes once a second, left alone like the program in
// IdleRun.h. The program's figures are judged against this floor in the same
// run (bench_idle's limit is twice the floor): on a virtual machine, waking up
// once a second and painting one label is most of what the program costs, and
// how much varies from run to run.
#include "IdleRun.h"

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

namespace idlerun {

// `windows` top-level windows (1280 x 900, a second one 960 x 520, the sizes of
// the main window and the window "Verlauf"), one label each changed per second.
inline IdleResult runBare(int windows, double seconds)
{
    IdleResult result;
    std::vector<std::unique_ptr<QWidget>> shown;
    std::vector<QLabel*> labels;
    for (int i = 0; i < windows; ++i) {
        auto window = std::make_unique<QWidget>();
        window->resize(i == 0 ? QSize(1280, 900) : QSize(960, 520));
        auto* label = new QLabel(QStringLiteral("2.500,0 µS/cm"), window.get());
        label->setGeometry(120, 120, 240, 30);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            result.failure = QStringLiteral("a bare window was never shown");
            return result;
        }
        labels.push_back(label);
        shown.push_back(std::move(window));
    }
    qint64 readings = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++readings;
        const QString text = QStringLiteral("2.%1,%2 µS/cm").arg(500 + readings % 40).arg(readings % 10);
        for (QLabel* label : labels)
            label->setText(text);
    });
    tick.start(1000);
    runFor(3100); // settled, as the program after its first readings
    const qint64 firstReadings = readings;
    leaveAlone(seconds, result);
    result.readings = readings - firstReadings;
    return result;
}

} // namespace idlerun
