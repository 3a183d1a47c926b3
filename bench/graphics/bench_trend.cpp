// The trend chart with a full day of readings (86,400, one a second, with a few
// gaps) at 1920 × 400:
// - one complete redraw into an image, for the 24-hour span and for the 1-minute
//   span;
// - the chart widget on screen as the readings come: one reading appended and
//   the chart painted, for the 24-hour span;
// - the program left alone with the window "Verlauf" open over a day of
//   readings, counting how often the chart is painted per reading. The limit:
//   once. What the chart costs a minute is judged by bench_idle against its
//   floor; the times above are figures to compare, without a limit of their own.
// Prints medians of processor time (what the work costs, also on a machine busy
// with other work) and of wall time, and the memory of the full ring. Runs on an
// X server when there is one (a virtual one when xvfb-run is installed).
//   ./build/bench/graphics/bench_trend [rounds] [--idle-minutes 10] [--smoke]
#include "RealDisplay.h"
#include "ThreadCpu.h"
#include "TrendChart.h"
#include "app/IdleRun.h"
#include "app/Measurements.h"
#include "graphics/TrendPainter.h"
#include "graphics/TrendRing.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#ifdef Q_OS_UNIX
#include <ctime>
#endif

namespace {

// Nanoseconds of processor time this thread has used; the wall clock where
// there is no such clock.
qint64 threadNanoseconds()
{
#ifdef Q_OS_UNIX
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
#else
    static QElapsedTimer wall;
    if (!wall.isValid())
        wall.start();
    return wall.nsecsElapsed();
#endif
}

struct Medians {
    double cpuUs = 0;
    double wallUs = 0;
};

constexpr qint64 Start = 1700000000000;

void appendReading(graphics::TrendRing& ring, int i)
{
    const double slow = std::sin(i / 3000.0);
    const double noise = ((i * 7919) % 101 - 50) / 50.0;
    ring.append(Start + i * 1000LL, 2500000 + 400000 * slow + 2000 * noise, 25 + 3 * slow + 0.1 * noise);
}

void fillDay(graphics::TrendRing& ring)
{
    for (int i = 0; i < graphics::TrendRing::DayCapacity; ++i) {
        // Every few hours the transmitter was away for a minute.
        if (i % 10000 == 5000)
            ring.appendBreak(Start + i * 1000LL);
        if (i % 10000 >= 5000 && i % 10000 < 5060)
            continue;
        appendReading(ring, i);
    }
}

graphics::TrendScene sceneFor(qint64 spanMs)
{
    graphics::TrendScene scene;
    scene.endMs = Start + graphics::TrendRing::DayCapacity * 1000LL;
    scene.spanMs = spanMs;
    scene.range = graphics::ScaleRange{5000, QStringLiteral("µS"), 1000};
    scene.texts = graphics::TrendTexts{QStringLiteral("Leitwert kompensiert"),
                                       QStringLiteral("Temperatur"),
                                       QStringLiteral("Min"),
                                       QStringLiteral("Max"),
                                       QStringLiteral("Mittel"),
                                       QStringLiteral("Keine Messwerte")};
    scene.switchPoints = {graphics::TrendSwitchPoint{0, graphics::TrendQuantity::Conductivity, 2000,
                                                     QStringLiteral("Optokoppler 1")},
                          graphics::TrendSwitchPoint{0, graphics::TrendQuantity::Conductivity, 3000,
                                                     QStringLiteral("Optokoppler 1")}};
    scene.cursorMs = scene.endMs - spanMs / 3;
    return scene;
}

Medians medianMicroseconds(const graphics::TrendRing& ring, qint64 spanMs, int rounds)
{
    const graphics::TrendScene scene = sceneFor(spanMs);
    const QFont font;
    std::vector<qint64> cpu;
    std::vector<qint64> wall;
    qint64 checksum = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = threadNanoseconds();
        const QImage image = graphics::renderTrend(QSize(1920, 400), 1.0, ring, scene, font);
        cpu.push_back(threadNanoseconds() - cpuStart);
        wall.push_back(timer.nsecsElapsed());
        checksum += image.pixel(960, 200);
    }
    if (checksum == 0)
        std::printf("(no picture)\n");
    const auto median = [](std::vector<qint64>& ns) {
        std::sort(ns.begin(), ns.end());
        return static_cast<double>(ns[ns.size() / 2]) / 1000.0;
    };
    return Medians{median(cpu), median(wall)};
}

// The chart widget on screen, the 24-hour span following the readings: each
// round appends one reading and waits until the chart has been painted.
Stats appendAndPaint(graphics::TrendRing& ring, int rounds, QString* failure)
{
    TrendChart chart;
    chart.setRing(&ring);
    chart.resize(1920, 400);
    graphics::TrendScene scene = sceneFor(24 * 3600 * 1000LL);
    scene.cursorMs.reset();
    chart.setScene(scene);
    chart.show();
    if (!QTest::qWaitForWindowExposed(&chart)) {
        *failure = QStringLiteral("the chart was never shown");
        return {};
    }
    QCoreApplication::processEvents();
    std::vector<double> cpu;
    int next = graphics::TrendRing::DayCapacity;
    for (int i = 0; i < rounds; ++i) {
        const qint64 paints = chart.paintCount();
        const double start = threadCpuMs();
        appendReading(ring, next);
        scene.endMs = Start + next * 1000LL;
        ++next;
        chart.setScene(scene);
        while (chart.paintCount() == paints)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::processEvents();
        cpu.push_back(threadCpuMs() - start);
    }
    return summarise(std::move(cpu));
}

} // namespace

int main(int argc, char** argv)
{
    realdisplay::useRealDisplay(argc, argv);
    QTemporaryDir settingsDir;
    useHeadlessEnvironment(settingsDir.path());
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The trend chart with a day of readings at 1920 x 400."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("rounds"),
                                 QStringLiteral("Rounds per figure (default 200)."));
    const QCommandLineOption idleMinutes(
        QStringLiteral("idle-minutes"),
        QStringLiteral("Minutes the program is left alone with the trend open (default 0.5)."),
        QStringLiteral("m"), QStringLiteral("0.5"));
    const QCommandLineOption smoke(QStringLiteral("smoke"),
                                   QStringLiteral("A quick run for the test suite, without limits."));
    parser.addOptions({idleMinutes, smoke});
    parser.process(app);
    const bool quick = parser.isSet(smoke);
    int rounds = parser.positionalArguments().value(0, QStringLiteral("200")).toInt();
    bool ok = false;
    double idleSeconds = parser.value(idleMinutes).toDouble(&ok) * 60.0;
    if (rounds < 1 || !ok || !(idleSeconds > 0)) {
        std::fprintf(stderr, "bench_trend: wants a positive number of rounds and of idle minutes\n");
        return 2;
    }
    if (quick) {
        rounds = std::min(rounds, 5);
        idleSeconds = 3;
    }
    std::printf("platform: %s\n", qPrintable(realdisplay::platformName()));
    const double loadBefore = loadAverage();

    graphics::TrendRing ring;
    fillDay(ring);
    const Medians day = medianMicroseconds(ring, 24 * 3600 * 1000LL, rounds);
    const Medians minute = medianMicroseconds(ring, 60 * 1000LL, rounds);
    std::printf("trend redraw at 1920 x 400 with %d readings kept, median of %d: %.0f us processor time "
                "(%.0f us wall) for the 24 h span, %.0f us (%.0f us wall) for the 1 min span\n",
                ring.size(), rounds, day.cpuUs, day.wallUs, minute.cpuUs, minute.wallUs);
    std::printf("memory of the full 24-hour ring: %zu bytes (%.2f MiB, %zu bytes a reading)\n",
                ring.memoryBytes(), ring.memoryBytes() / 1048576.0, sizeof(graphics::TrendSample));

    QStringList failures;

    QString failure;
    const Stats append = appendAndPaint(ring, rounds, &failure);
    if (!failure.isEmpty())
        failures << failure;
    std::printf(
        "one reading appended and the chart painted, 24 h span, 1920 x 400, %d rounds: main thread CPU "
        "median %.3f ms, p99 %.3f ms\n",
        append.count, append.medianMs, append.p99Ms);

    const IdleResult idle = idlerun::run(IdleSetup{"TabSheet7", false, true, idleSeconds});
    if (!idle.failure.isEmpty()) {
        failures << idle.failure;
    } else {
        std::printf(
            "program left alone %.0f s with \"Verlauf\" open (24 h span, a day of readings): %lld readings, "
            "%lld paints of the chart (%.2f per reading); CPU per minute: main thread %.3f s, process %.3f "
            "s\n",
            idle.seconds, static_cast<long long>(idle.readings), static_cast<long long>(idle.chartPaints),
            idle.readings > 0 ? double(idle.chartPaints) / double(idle.readings) : 0.0,
            idle.mainCpuSecondsPerMinute(), idle.processCpuSecondsPerMinute());
        // A paint can fall just before or after the run's edges.
        if (!quick && (idle.readings < 1 || std::abs(idle.chartPaints - idle.readings) > 1))
            failures << QStringLiteral("the chart is not painted once per reading");
    }
    if (loadBefore >= 0)
        std::printf("load average: %.1f before, %.1f after the run\n", loadBefore, loadAverage());
    for (const QString& f : failures)
        std::printf("FAILED: %s\n", qPrintable(f));
    return failures.isEmpty() ? 0 : 1;
}
