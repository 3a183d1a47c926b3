#pragma once
// The program left alone while it polls its virtual transmitter, as after
// "--simulate": one page of the main window shown, and if asked the window
// "Verlauf" open over a day of readings. Reports what the run cost the main
// thread and the whole process, how many readings came and how often the
// trend chart was painted meanwhile.
#include "HeadlessEnvironment.h"
#include "LivePolling.h"
#include "LiveTrend.h"
#include "Preferences.h"
#include "TForm1.h"
#include "ThreadCpu.h"
#include "TrendChart.h"
#include "TrendWindow.h"
#include "hid/TEasyHID.h"
#include "sim/BackendChoice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KSD_IDLE_CALLGRIND(what) what
#else
#define KSD_IDLE_CALLGRIND(what)
#endif

struct IdleSetup {
    const char* tab = "TabSheet1"; // the page of the main window shown
    bool service = false;
    bool trend = false;  // the window "Verlauf" open, its span 24 hours
    double seconds = 20; // how long the program is left alone
};

struct IdleResult {
    QString failure; // empty when the run went as planned
    double seconds = 0;
    qint64 readings = 0;
    qint64 chartPaints = 0;
    double mainCpuMs = 0;
    double processCpuMs = 0;

    double mainCpuSecondsPerMinute() const { return seconds > 0 ? mainCpuMs / 1000.0 * 60.0 / seconds : 0; }
    double processCpuSecondsPerMinute() const
    {
        return seconds > 0 ? processCpuMs / 1000.0 * 60.0 / seconds : 0;
    }
};

namespace idlerun {

// Runs the event loop as the program would, asleep while nothing happens.
inline void runFor(double ms)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

// Leaves whatever is shown alone for `seconds` and records what that cost.
// Under callgrind (--instr-atstart=no) only this time is counted.
inline void leaveAlone(double seconds, IdleResult& result)
{
    const double mainStart = threadCpuMs();
    const double processStart = processCpuMs();
    QElapsedTimer clock;
    clock.start();
    KSD_IDLE_CALLGRIND(CALLGRIND_START_INSTRUMENTATION);
    runFor(seconds * 1000.0);
    KSD_IDLE_CALLGRIND(CALLGRIND_STOP_INSTRUMENTATION);
    result.mainCpuMs = threadCpuMs() - mainStart;
    result.processCpuMs = processCpuMs() - processStart;
    result.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
}

inline IdleResult run(const IdleSetup& setup)
{
    IdleResult result;
    {
        QSettings store = prefs::openStore();
        store.clear();
        if (setup.service)
            store.setValue(QStringLiteral("intern"), prefs::ServiceModeCode);
        store.sync();
    }
    QString error;
    const std::unique_ptr<hid::HidBackend> backend =
        sim::createBackend(sim::SimulationOptions{true, 1, {}, {}, {}}, TUSBSettings{}, &error);
    if (!backend) {
        result.failure = error;
        return result;
    }
    backend->init();
    // The readings of the day before are stamped as if they had come then.
    qint64 offsetMs = 0;
    TForm1::Environment environment;
    environment.clock = [&offsetMs] { return QDateTime::currentDateTime().addMSecs(offsetMs); };
    {
        TForm1 form(*backend, TUSBSettings{}, environment);
        ReadingHistory& history = form.trend().history();
        if (setup.trend) {
            protocol::Measurement reading;
            for (int i = graphics::TrendRing::DayCapacity; i > 0; --i) {
                offsetMs = -1000LL * i;
                reading.tempRaw = static_cast<quint16>(250 + (i / 600) % 30);
                reading.lfCompensatedNs = 2500000 + static_cast<quint32>((i * 7919) % 40000);
                history.addMeasurement(reading);
            }
            offsetMs = 0;
        }
        form.resize(1280, 900);
        form.show();
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        pages->setCurrentWidget(form.findChild<QWidget*>(QString::fromLatin1(setup.tab)));
        if (!QTest::qWaitForWindowExposed(&form)) {
            result.failure = QStringLiteral("the main window was never shown");
            return result;
        }
        if (setup.service)
            form.polling().setLivePolling(true); // the service view starts without
        qint64 readings = 0;
        QObject::connect(&history, &ReadingHistory::readingAdded, &form, [&readings] { ++readings; });
        TrendChart* chart = nullptr;
        if (setup.trend) {
            form.trend().BtnVerlaufClick();
            TrendWindow* window = form.trend().trendWindow();
            window->findChild<QComboBox*>(QStringLiteral("CB_Zeitraum"))->setCurrentIndex(4);
            if (!QTest::qWaitForWindowExposed(window)) {
                result.failure = QStringLiteral("the window \"Verlauf\" was never shown");
                return result;
            }
            chart = &window->chart();
        }
        // Connected and the first readings shown: from the next one on, the run counts.
        QElapsedTimer waiting;
        waiting.start();
        while (readings < 3 && waiting.elapsed() < 15000)
            runFor(20);
        if (readings < 3) {
            result.failure = QStringLiteral("no readings came");
            return result;
        }
        runFor(100); // the reading's paint
        const qint64 firstReadings = readings;
        const qint64 firstPaints = chart ? chart->paintCount() : 0;
        leaveAlone(setup.seconds, result);
        result.readings = readings - firstReadings;
        result.chartPaints = chart ? chart->paintCount() - firstPaints : 0;
    }
    backend->exit();
    return result;
}

} // namespace idlerun
