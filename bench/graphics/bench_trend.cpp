// One redraw of the trend chart with a full day of readings (86,400, one a
// second, with a few gaps) at 1920 × 400, for the 24-hour span and for the
// 1-minute span. Prints the medians of the processor time the drawing thread
// used (what the redraw costs, also on a machine busy with other work) and of
// the wall time, and the memory of the full ring; fails when the 24-hour redraw
// takes 5 ms of processor time or more at a device pixel ratio of 1.
//   ./build/bench/graphics/bench_trend [rounds]
#include "graphics/TrendPainter.h"
#include "graphics/TrendRing.h"

#include <QElapsedTimer>
#include <QGuiApplication>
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

void fillDay(graphics::TrendRing& ring)
{
    for (int i = 0; i < graphics::TrendRing::DayCapacity; ++i) {
        // Every few hours the transmitter was away for a minute.
        if (i % 10000 == 5000)
            ring.appendBreak(Start + i * 1000LL);
        if (i % 10000 >= 5000 && i % 10000 < 5060)
            continue;
        const double slow = std::sin(i / 3000.0);
        const double noise = ((i * 7919) % 101 - 50) / 50.0;
        ring.append(Start + i * 1000LL, 2500000 + 400000 * slow + 2000 * noise, 25 + 3 * slow + 0.1 * noise);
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    graphics::TrendRing ring;
    fillDay(ring);
    const Medians day = medianMicroseconds(ring, 24 * 3600 * 1000LL, rounds);
    const Medians minute = medianMicroseconds(ring, 60 * 1000LL, rounds);
    std::printf("trend redraw at 1920 x 400 with %d readings kept, median of %d: %.0f us processor time "
                "(%.0f us wall) for the 24 h span, %.0f us (%.0f us wall) for the 1 min span\n",
                ring.size(), rounds, day.cpuUs, day.wallUs, minute.cpuUs, minute.wallUs);
    std::printf("memory of the full 24-hour ring: %zu bytes (%.2f MiB, %zu bytes a reading)\n",
                ring.memoryBytes(), ring.memoryBytes() / 1048576.0, sizeof(graphics::TrendSample));
    return day.cpuUs < 5000 ? 0 : 1;
}
