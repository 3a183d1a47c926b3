// What the program costs while it polls and nobody touches it: the program
// against its virtual transmitter, as after "--simulate", left alone with each
// page of the main window shown and with the window "Verlauf" open over a day of
// readings. Prints the processor seconds per minute of the main thread and of
// the whole process, on an X server when there is one. Beside them, in the same
// run, the floor: bare Qt windows that change one label a second, what any
// program showing a reading a second costs on this machine at that moment. The
// limit is on the main thread: at most twice the floor of the same run (one bare
// window; two with "Verlauf" open). A user notices neither; twice the floor is
// where the program would start to cost more than showing readings does.
//
//   ./build/bench/app/bench_idle                 20 s per case; exit code 1 when over the limit
//   ./build/bench/app/bench_idle --minutes 5     5 minutes per case
//   ./build/bench/app/bench_idle --smoke         a few seconds, no limit (CTest)
//   ./build/bench/app/bench_idle --only live,usb only these cases (of floor, settings, live, usb,
//                                                floor2, trend); a case without its floor
//                                                in the run is not judged
//   valgrind --tool=callgrind --instr-atstart=no ./build/bench/app/bench_idle --only usb
//                                                instructions of the time left alone only
#include "BareFloor.h"
#include "IdleRun.h"
#include "Measurements.h"
#include "RealDisplay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The main thread's processor time per minute, at most this many times the floor.
constexpr double LimitTimesFloor = 2.0;

struct Case {
    const char* key; // for --only
    const char* name;
    IdleSetup setup;
    int bareWindows = 0; // a floor case: this many bare windows instead of the program

    // The windows that show each reading, which is what the floor of a case is chosen by.
    int windows() const { return bareWindows > 0 ? bareWindows : setup.trend ? 2 : 1; }
};

} // namespace

int main(int argc, char** argv)
{
    realdisplay::useRealDisplay(argc, argv);
    QTemporaryDir settingsDir;
    useHeadlessEnvironment(settingsDir.path());
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Processor time of the program polling its virtual transmitter, left alone."));
    parser.addHelpOption();
    const QCommandLineOption minutes(QStringLiteral("minutes"),
                                     QStringLiteral("Minutes per case (default 0.33, that is 20 s)."),
                                     QStringLiteral("m"), QStringLiteral("0.33"));
    const QCommandLineOption smoke(QStringLiteral("smoke"),
                                   QStringLiteral("Two seconds per case, no limit."));
    const QCommandLineOption only(
        QStringLiteral("only"),
        QStringLiteral("Runs only the cases named, of floor, settings, live, usb, floor2 and trend "
                       "(comma-separated)."),
        QStringLiteral("cases"));
    parser.addOptions({minutes, smoke, only});
    parser.process(app);
    bool ok = false;
    double seconds = parser.value(minutes).toDouble(&ok) * 60.0;
    if (!ok || !(seconds > 0)) {
        std::fprintf(stderr, "bench_idle: --minutes wants a positive number, not \"%s\"\n",
                     qPrintable(parser.value(minutes)));
        return 2;
    }
    if (parser.isSet(smoke))
        seconds = 2;

    const std::array<Case, 6> cases{
        Case{"floor", "floor: bare window, 1 label", IdleSetup{"", false, false, seconds}, 1},
        Case{"settings", "\"Einstellungen\"", IdleSetup{"TabSheet1", false, false, seconds}},
        Case{"live", "\"Live\"", IdleSetup{"TabSheet7", false, false, seconds}},
        Case{"usb", "service view, \"USB\"", IdleSetup{"TabSheet8", true, false, seconds}},
        Case{"floor2", "floor: 2 bare windows, 1 label each", IdleSetup{"", false, false, seconds}, 2},
        Case{"trend", "\"Live\", \"Verlauf\" 24 h open", IdleSetup{"TabSheet7", false, true, seconds}},
    };
    // A case name mistyped would run nothing and look like a pass.
    const QStringList chosen = parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& name : chosen) {
        if (std::none_of(cases.begin(), cases.end(),
                         [&name](const Case& c) { return name == QLatin1String(c.key); })) {
            QStringList known;
            for (const Case& c : cases)
                known << QLatin1String(c.key);
            std::fprintf(stderr, "bench_idle: --only knows %s, not \"%s\"\n",
                         qPrintable(known.join(QStringLiteral(", "))), qPrintable(name));
            return 2;
        }
    }
    std::printf("platform: %s, window 1280 x 900, %.0f s per case\n", qPrintable(realdisplay::platformName()),
                seconds);
    const double loadBefore = loadAverage();
    QStringList failures;
    std::array<double, 3> floorPerMinute{-1, -1, -1}; // by windows, as measured in this run
    for (const Case& c : cases) {
        if (!chosen.isEmpty() && !chosen.contains(QLatin1String(c.key)))
            continue;
        const IdleResult r =
            c.bareWindows > 0 ? idlerun::runBare(c.bareWindows, c.setup.seconds) : idlerun::run(c.setup);
        if (!r.failure.isEmpty()) {
            failures << QStringLiteral("%1: %2").arg(QString::fromLatin1(c.name), r.failure);
            continue;
        }
        std::printf("%-36s %4lld readings in %5.1f s   CPU per minute: main thread %.3f s, process %.3f s",
                    c.name, static_cast<long long>(r.readings), r.seconds, r.mainCpuSecondsPerMinute(),
                    r.processCpuSecondsPerMinute());
        double& floor = floorPerMinute.at(static_cast<std::size_t>(c.windows()));
        if (c.bareWindows > 0)
            floor = r.mainCpuSecondsPerMinute();
        else if (floor > 0)
            std::printf(", %.2f times its floor", r.mainCpuSecondsPerMinute() / floor);
        else
            std::printf(", not judged: its floor was not measured in this run");
        std::printf("\n");
        if (c.bareWindows == 0 && !parser.isSet(smoke) && floor > 0 &&
            r.mainCpuSecondsPerMinute() > LimitTimesFloor * floor)
            failures << QStringLiteral(
                            "%1: the main thread used more than %2 times its floor (%3 s per minute)")
                            .arg(QString::fromLatin1(c.name))
                            .arg(LimitTimesFloor)
                            .arg(floor, 0, 'f', 3);
    }
    if (loadBefore >= 0)
        std::printf("load average: %.1f before, %.1f after the run\n", loadBefore, loadAverage());
    for (const QString& failure : failures)
        std::printf("FAILED: %s\n", qPrintable(failure));
    return failures.isEmpty() ? 0 : 1;
}
