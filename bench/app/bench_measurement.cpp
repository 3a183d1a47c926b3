// One measurement reply as the user meets it, end to end: from the reader
// thread's hand-over until the main thread's event loop has nothing left to do
// (log lines, configuration frame rebuilt and compared, labels, detail memo,
// repaint). Before the timing the traffic log is filled with the program's own
// reply lines for a day of live polling, so it has cycled past its bound many
// times. Measured in the normal view and in the service view with the "USB"
// page shown; prints the median and the 99th percentile of single replies, and
// the process's memory with the log empty, full, after the day and cleared.
//
//   ./build/bench/app/bench_measurement            full run; exit code 1 when over a limit
//   ./build/bench/app/bench_measurement --smoke    a few seconds, no speed limits (CTest)
//   ./build/bench/app/bench_measurement --help
#include "HeadlessEnvironment.h"
#include "LogView.h"
#include "Measurements.h"
#include "Preferences.h"
#include "ReplayBackend.h"
#include "TForm1.h"
#include "TForm3.h"
#include "hid/TEasyHID.h"
#include "protocol/SettingsFrame.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

using Clock = ReplayBackend::Clock;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Limits of the full run.
constexpr double MedianLimitMs = 0.5;
constexpr double P99LimitMs = 2.0;
constexpr double FullLogLimitMiB = 15.0;
constexpr double GrowthLimitMiB = 1.0; // from the first cycle of the log to the end of the day

struct Options {
    int timedReplies = 5000;
    int emptyReplies = 1000;
    double hours = 24;
    bool smoke = false;
};

struct Timing {
    Stats wall;    // from the reader's hand-over until the event loop is idle again
    Stats mainCpu; // CPU time of the main thread meanwhile: the share a loaded machine does not inflate
};

struct ViewRun {
    const char* name = "";
    Timing empty;
    Timing full;
    Memory atEmpty;
    Memory afterFirstCycle;
    Memory afterDay;
    Memory cleared;
    qint64 dayReplies = 0;
    QStringList failures;
};

void settle(TForm1& form)
{
    // Connected, and the start-up timer's rebuild of the output lists is done.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1300 || !form.easyHid().IsConnected()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (clock.elapsed() > 30000)
            break;
    }
}

// A measurement reply carrying the CRC of the configuration the window shows.
QByteArray matchingReply(TForm1& form)
{
    const auto frame = protocol::BuildConfigFrame(form.settings(), form.rules(), {});
    QByteArray reply = QByteArray::fromHex("431D034D0100");
    reply += frame.sendBuffer.mid(1 + 35, 2);
    reply += QByteArray::fromHex("00800140E20100EA0000C05D0F0000A9620F0003E8038813");
    reply.resize(64, '\0');
    return reply;
}

void idle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Each reply released to the reader thread, handled, and the event loop run dry.
Timing timeReplies(ReplayBackend& backend, const int& handled, int count)
{
    std::vector<double> ms, cpu;
    ms.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int before = handled;
        const double cpuStart = threadCpuMs();
        backend.release();
        while (handled == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        idle();
        const Clock::time_point done = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(done - backend.lastHandOver()).count());
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    return {summarise(std::move(ms)), summarise(std::move(cpu))};
}

ViewRun runView(const char* name, bool service, const Options& options)
{
    ViewRun run;
    run.name = name;
    {
        QSettings store = prefs::openStore();
        store.clear();
        if (service)
            store.setValue(QStringLiteral("intern"), prefs::ServiceModeCode);
        store.sync();
    }
    ReplayBackend backend{QByteArray()};
    TForm1 form(backend);
    form.show();
    auto* log = form.findChild<LogView*>(QStringLiteral("Memo_Log"));
    if (service) {
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        pages->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("TabSheet8")));
    }
    settle(form);
    if (!form.easyHid().IsConnected()) {
        run.failures << QStringLiteral("the replayed transmitter never connected");
        return run;
    }
    const QByteArray reply = matchingReply(form);
    backend.setReport(reply);
    const auto* data = reinterpret_cast<const unsigned char*>(reply.constData());
    int handled = 0;
    QObject::connect(&form.easyHid(), &TEasyHID::OnRecvData, &form, [&handled] { ++handled; });

    const LineRing& lines = form.diagnosticLog().mainLines().lines();
    form.BtnClearClick();
    idle();
    run.atEmpty = sampleMemory();
    run.empty = timeReplies(backend, handled, options.emptyReplies);

    // A day of live polling, replayed at full speed, at least until every line of
    // the log has been replaced once.
    const qint64 linesPerReply = lines.endSequence() / std::max(1, options.emptyReplies);
    const qint64 cycleReplies =
        (2 * lines.capacity() + linesPerReply - 1) / std::max<qint64>(1, linesPerReply);
    run.dayReplies = std::max(static_cast<qint64>(std::llround(options.hours * 3600)), cycleReplies);
    bool cycled = false;
    for (qint64 i = 0; i < run.dayReplies; ++i) {
        form.EasyHID1RecvData(data, 64);
        if (i % 32 == 0)
            idle();
        if (!cycled && lines.firstSequence() >= lines.capacity()) {
            idle();
            run.afterFirstCycle = sampleMemory();
            cycled = true;
        }
    }
    idle();
    run.afterDay = sampleMemory();
    run.full = timeReplies(backend, handled, options.timedReplies);

    const auto* temperature = form.findChild<QLabel*>(QStringLiteral("TempLabel"));
    if (!temperature->text().endsWith(QStringLiteral(" °C")) || form.form3()->isVisible())
        run.failures << QStringLiteral("the reply was not shown");
    if (lines.size() != DiagnosticLog::MaxLines || !cycled)
        run.failures << QStringLiteral("the log did not cycle past its bound");
    if (!lines.at(lines.size() - 1).startsWith(QStringLiteral("CRC Empfangen: ")))
        run.failures << QStringLiteral("the log does not end with the last reply's lines");
    if (service && (!log->isFollowing() || log->lastVisibleLine() != lines.size() - 1))
        run.failures << QStringLiteral("the traffic log does not show the newest line");

    form.BtnClearClick();
    idle();
    run.cleared = sampleMemory();
    return run;
}

std::optional<Options> parseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Times measurement replies end to end with a full traffic log, in the normal view and with "
        "the \"USB\" page shown."));
    parser.addHelpOption();
    const QCommandLineOption replies(QStringLiteral("replies"),
                                     QStringLiteral("Replies timed per view on the full log (default 5000)."),
                                     QStringLiteral("n"), QStringLiteral("5000"));
    const QCommandLineOption hours(
        QStringLiteral("hours"),
        QStringLiteral("Hours of live polling, one reply a second, replayed into the log before the timing "
                       "(default 24; never less than one cycle of the log)."),
        QStringLiteral("h"), QStringLiteral("24"));
    const QCommandLineOption smoke(QStringLiteral("smoke"),
                                   QStringLiteral("A quick run for the test suite: few replies, one cycle of "
                                                  "the log, no speed limits."));
    parser.addOptions({replies, hours, smoke});
    parser.process(app); // tells an unknown option or --help and ends the program

    Options options;
    bool ok = true;
    options.timedReplies = parser.value(replies).toInt(&ok);
    if (!ok || options.timedReplies < 1) {
        std::fprintf(stderr, "bench_measurement: --replies wants a whole number of at least 1, not \"%s\"\n",
                     qPrintable(parser.value(replies)));
        return std::nullopt;
    }
    options.hours = parser.value(hours).toDouble(&ok);
    if (!ok || !(options.hours >= 0) || options.hours > 24 * 365) {
        std::fprintf(stderr, "bench_measurement: --hours wants a number from 0 to 8760, not \"%s\"\n",
                     qPrintable(parser.value(hours)));
        return std::nullopt;
    }
    options.smoke = parser.isSet(smoke);
    if (options.smoke) {
        options.timedReplies = std::min(options.timedReplies, 50);
        options.hours = 0;
    }
    options.emptyReplies = std::min(options.timedReplies, options.smoke ? 20 : 1000);
    return options;
}

void print(const char* label, const char* log, const Timing& timing)
{
    std::printf(
        "%-26s %-9s %6d replies   median %6.3f ms   p99 %6.3f ms   (main thread CPU: median %6.3f ms, "
        "p99 %6.3f ms)\n",
        label, log, timing.wall.count, timing.wall.medianMs, timing.wall.p99Ms, timing.mainCpu.medianMs,
        timing.mainCpu.p99Ms);
}

void print(const ViewRun& run)
{
    print(run.name, "empty log", run.empty);
    print("", "full log", run.full);
    std::printf("%-26s the log was full after a replay of %lld replies (%.1f h of live polling)\n", "",
                static_cast<long long>(run.dayReplies), static_cast<double>(run.dayReplies) / 3600.0);
    std::printf("%-26s memory above the empty log (heap in use / resident): log cycled once %s, after the "
                "replay %s, cleared %s\n",
                "", qPrintable(above(run.afterFirstCycle, run.atEmpty)),
                qPrintable(above(run.afterDay, run.atEmpty)), qPrintable(above(run.cleared, run.atEmpty)));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsDir;
    useHeadlessEnvironment(settingsDir.path());
    QApplication app(argc, argv);
    const std::optional<Options> options = parseOptions(app);
    if (!options)
        return 2;

    const double loadBefore = loadAverage();
    const ViewRun normal = runView("normal view", false, *options);
    print(normal);
    const ViewRun service = runView("service view, \"USB\" page", true, *options);
    print(service);

    if (loadBefore >= 0)
        std::printf("load average: %.1f before, %.1f after the run\n", loadBefore, loadAverage());

    QStringList failures;
    for (const ViewRun* run : {&normal, &service})
        for (const QString& failure : run->failures)
            failures << QStringLiteral("%1: %2").arg(QString::fromLatin1(run->name), failure);
    if (!options->smoke) {
        if (service.full.wall.medianMs >= MedianLimitMs || service.full.wall.p99Ms >= P99LimitMs)
            failures << QStringLiteral("with the \"USB\" page shown a reply takes longer than %1 ms (median) "
                                       "or %2 ms (99th percentile)")
                            .arg(MedianLimitMs)
                            .arg(P99LimitMs);
        for (const ViewRun* run : {&normal, &service}) {
            if (mebibytes(run->afterDay.resident - run->atEmpty.resident) >= FullLogLimitMiB)
                failures << QStringLiteral("%1: the full log holds %2 MiB or more")
                                .arg(QString::fromLatin1(run->name))
                                .arg(FullLogLimitMiB);
            if (mebibytes(run->afterDay.heap - run->afterFirstCycle.heap) >= GrowthLimitMiB)
                failures << QStringLiteral("%1: memory grew by %2 MiB or more over the day")
                                .arg(QString::fromLatin1(run->name))
                                .arg(GrowthLimitMiB);
        }
    }
    for (const QString& failure : failures)
        std::printf("FAILED: %s\n", qPrintable(failure));
    return failures.isEmpty() ? 0 : 1;
}
