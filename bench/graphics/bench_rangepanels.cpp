// One complete redraw of both range panels with their needles, as a settings
// keystroke or a measurement reply causes it: each panel's kept picture drawn
// anew at 1920 × 300. Prints the median of single redraws; fails above 2 ms at a device
// pixel ratio of 1. The ratio of 2 is shown for comparison.
//   ./build/bench/graphics/bench_rangepanels [rounds]
#include "graphics/RangePanelPainter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

graphics::RangeScene benchScene()
{
    graphics::RangeScene scene;
    scene.range = graphics::ScaleRange{5000, QStringLiteral("µS"), 1000};
    scene.windowLabel = QStringLiteral("Optokoppler");
    scene.pulseLabel = QStringLiteral("Frequenz auf Optokoppler");
    // An inverted window on conductivity and a ramp on temperature: every kind
    // of shape is drawn.
    scene.outputs[0] = graphics::OutputSettings{0, 0, true, 1000, 4000};
    scene.outputs[1] = graphics::OutputSettings{1, 1, false, 0, 100};
    return scene;
}

double medianMicroseconds(qreal ratio, int rounds)
{
    const QSize size(1920, 300);
    const graphics::RangeScene scene = benchScene();
    const QFont font;
    std::vector<qint64> ns;
    ns.reserve(static_cast<std::size_t>(rounds));
    QImage lf;
    QImage temp;
    qint64 checksum = 0;
    for (int i = 0; i < rounds; ++i) {
        // The readings change from reply to reply.
        const graphics::LiveMarks marks{{20.0 + i % 50 / 10.0, 2500000.0 + 1000.0 * (i % 97)}, scene.range};
        QElapsedTimer timer;
        timer.start();
        graphics::renderRangePanel(lf, size, ratio, graphics::Panel::Conductivity, scene, marks, font);
        graphics::renderRangePanel(temp, size, ratio, graphics::Panel::Temperature, scene, marks, font);
        ns.push_back(timer.nsecsElapsed());
        checksum += lf.pixel(10, 10) + temp.pixel(10, 10);
    }
    std::sort(ns.begin(), ns.end());
    if (checksum == 0)
        std::printf("(no picture)\n");
    return static_cast<double>(ns[ns.size() / 2]) / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    const double plain = medianMicroseconds(1.0, rounds);
    const double sharp = medianMicroseconds(2.0, rounds);
    std::printf("complete redraw of both range panels at 1920 x 300 with needles, median of %d: %.0f us "
                "(device pixel ratio 1), %.0f us (ratio 2)\n",
                rounds, plain, sharp);
    return plain < 2000 ? 0 : 1;
}
