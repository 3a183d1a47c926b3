// Start-up as the user meets it: from starting the program until its main
// window is painted, against a bare Qt window built by the same build, both
// started in turn in one run so that both meet the same machine. Each program
// prints its processor times at its first paint and ends. Prints the medians
// and their ratios; the limit is twice the bare window's main-thread processor
// time: the program builds some 300 controls the first paint needs, and a start
// that takes more than twice what an empty window takes is where a user begins
// to wait for it. On an X server when there is one (a virtual one when xvfb-run
// is installed).
//
//   ./build/bench/app/bench_startup            20 pairs; exit code 1 when over the limit
//   ./build/bench/app/bench_startup --pairs 50
//   ./build/bench/app/bench_startup --smoke    2 pairs, no limit (CTest)
#include "Measurements.h"
#include "RealDisplay.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

constexpr double RatioLimit = 2.0;

struct Start {
    bool ok = false;
    double wallMs = 0;
    double mainCpuMs = 0;
    double processCpuMs = 0;
};

Start startOnce(const QString& program, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForFinished(60000))
        return {};
    Start start;
    start.wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    static const QRegularExpression figures(QStringLiteral("main thread ([0-9.]+) ms, process ([0-9.]+) ms"));
    const QRegularExpressionMatch match = figures.match(QString::fromUtf8(process.readAllStandardOutput()));
    if (!match.hasMatch())
        return {};
    start.ok = true;
    start.mainCpuMs = match.captured(1).toDouble();
    start.processCpuMs = match.captured(2).toDouble();
    return start;
}

struct Series {
    std::vector<double> wall, mainCpu, processCpu;
    void add(const Start& s)
    {
        wall.push_back(s.wallMs);
        mainCpu.push_back(s.mainCpuMs);
        processCpu.push_back(s.processCpuMs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    realdisplay::useRealDisplay(argc, argv);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Start to first paint: the program against a bare Qt window, started in turn."));
    parser.addHelpOption();
    const QCommandLineOption pairs(QStringLiteral("pairs"), QStringLiteral("Starts of each (default 20)."),
                                   QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption smoke(QStringLiteral("smoke"), QStringLiteral("Two starts of each, no limit."));
    parser.addOptions({pairs, smoke});
    parser.process(app);
    int count = parser.value(pairs).toInt();
    if (count < 1) {
        std::fprintf(stderr, "bench_startup: --pairs wants a whole number of at least 1\n");
        return 2;
    }
    if (parser.isSet(smoke))
        count = 2;

    // Both programs lie beside the program proper, where its catalogues are.
    const QDir programDir(QStringLiteral(KSD_PROGRAM_DIR));
    const QString program = programDir.filePath(QStringLiteral("bench_startup_program"));
    const QString bare = programDir.filePath(QStringLiteral("bench_bare_window"));
    // The user's preferences stay out of reach.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("HOME"), home.path());

    std::printf("platform: %s, %d starts of each, in turn\n", qPrintable(realdisplay::platformName()), count);
    const double loadBefore = loadAverage();
    Series programs, bares;
    startOnce(bare, environment); // the first start of all fills the file cache
    startOnce(program, environment);
    for (int i = 0; i < count; ++i) {
        const bool programFirst = i % 2 == 1;
        for (int j = 0; j < 2; ++j) {
            const bool isProgram = (j == 0) == programFirst;
            const Start s = startOnce(isProgram ? program : bare, environment);
            if (!s.ok) {
                std::printf("FAILED: %s did not report its first paint\n",
                            qPrintable(isProgram ? program : bare));
                return 1;
            }
            (isProgram ? programs : bares).add(s);
        }
    }
    const auto median = [](std::vector<double> v) { return summarise(std::move(v)).medianMs; };
    const double wallRatio = median(programs.wall) / median(bares.wall);
    const double cpuRatio = median(programs.mainCpu) / median(bares.mainCpu);
    std::printf("bare Qt window: median %.1f ms wall, main thread %.1f ms, process %.1f ms\n",
                median(bares.wall), median(bares.mainCpu), median(bares.processCpu));
    std::printf("ksd-devo:       median %.1f ms wall, main thread %.1f ms, process %.1f ms\n",
                median(programs.wall), median(programs.mainCpu), median(programs.processCpu));
    std::printf("ratio: %.2f wall, %.2f main thread, %.2f process\n", wallRatio, cpuRatio,
                median(programs.processCpu) / median(bares.processCpu));
    if (loadBefore >= 0)
        std::printf("load average: %.1f before, %.1f after the run\n", loadBefore, loadAverage());
    if (!parser.isSet(smoke) && cpuRatio > RatioLimit) {
        std::printf(
            "FAILED: the program takes more than %.1f times the main thread's time of a bare window\n",
            RatioLimit);
        return 1;
    }
    return 0;
}
