// One measurement reply as the user meets it, end to end: from the reader
// thread's hand-over until the main thread's event loop has nothing left to do
// (log lines, configuration frame rebuilt and compared, labels, detail memo,
// repaint). The main window is 1280 × 900 and shows, in turn, the page
// "Einstellungen", the page "Live" and, in the service view, the page "USB";
// on an X server when there is one (a virtual one when xvfb-run is installed),
// offscreen otherwise. Before the timing the traffic log is filled with the
// program's own reply lines for a day of live polling, so it has cycled past its
// bound many times. Prints per page the median and the 99th percentile of
// single replies, in wall time and in the main thread's processor time, the
// process's memory with the log empty, full, after the day and cleared, and,
// when valgrind is installed, the instructions of one reply (callgrind).
//
//   ./build/bench/app/bench_measurement            full run; exit code 1 when over a limit
//   ./build/bench/app/bench_measurement --smoke    a few seconds, no speed limits (CTest)
//   ./build/bench/app/bench_measurement --help
#include "HeadlessEnvironment.h"
#include "LogView.h"
#include "Measurements.h"
#include "Preferences.h"
#include "RealDisplay.h"
#include "ReplayBackend.h"
#include "TForm1.h"
#include "TForm3.h"
#include "ThreadCpu.h"
#include "hid/TEasyHID.h"
#include "protocol/Requests.h"
#include "protocol/SettingsFrame.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KSD_HAVE_CALLGRIND 1
#endif

namespace {

using Clock = ReplayBackend::Clock;

// Limits of the full run, on the main thread's processor time, on every page: a
// reply a second that takes a millisecond is a thousandth of the main thread,
// and one that takes a frame (16 ms at 60 Hz) is the longest a user may wait
// on the rare reply without seeing the window hold up.
constexpr double MedianLimitMs = 1.0;
constexpr double P99LimitMs = 16.0;
constexpr QSize WindowSize(1280, 900);
constexpr double FullLogLimitMiB = 15.0;
constexpr double GrowthLimitMiB = 1.0; // from the first cycle of the log to the end of the day

struct Options {
    int timedReplies = 5000;
    int emptyReplies = 1000;
    double hours = 24;
    bool smoke = false;
    bool underCallgrind = false; // this run counts instructions for its parent
    bool callgrind = true;       // a full run also counts instructions when valgrind is there
};

// A page of the main window, and whether it is shown in the service view.
struct Page {
    const char* name;
    const char* tab;
    bool service;
};
constexpr std::array<Page, 3> Pages{Page{"\"Einstellungen\"", "TabSheet1", false},
                                    Page{"\"Live\"", "TabSheet7", false},
                                    Page{"service view, \"USB\"", "TabSheet8", true}};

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
    reply += protocol::TUsbReport::fromSendBuffer(frame.sendBuffer)
                 .slice(protocol::WriteCrcLow, protocol::WriteCrcHigh);
    reply += QByteArray::fromHex("00800140E20100EA0000C05D0F0000A9620F0003E8038813");
    reply.resize(protocol::ReportSize, '\0');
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

ViewRun runView(const Page& page, const Options& options)
{
    ViewRun run;
    run.name = page.name;
    const bool service = page.service;
    {
        QSettings store = prefs::openStore();
        store.clear();
        if (service)
            store.setValue(QStringLiteral("intern"), prefs::ServiceModeCode);
        store.sync();
    }
    ReplayBackend backend{QByteArray()};
    TForm1 form(backend);
    form.resize(WindowSize);
    form.show();
    auto* log = form.findChild<LogView*>(QStringLiteral("Memo_Log"));
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    pages->setCurrentWidget(form.findChild<QWidget*>(QString::fromLatin1(page.tab)));
    if (!QTest::qWaitForWindowExposed(&form))
        run.failures << QStringLiteral("the window was never shown");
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
        form.EasyHID1RecvData(data, protocol::ReportSize);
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
#ifdef KSD_HAVE_CALLGRIND
    if (options.underCallgrind) {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
    }
#endif
    run.full = timeReplies(backend, handled, options.timedReplies);
#ifdef KSD_HAVE_CALLGRIND
    if (options.underCallgrind) {
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(page.tab);
    }
#endif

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
        "Times measurement replies end to end with a full traffic log in the main window at 1280 x 900, "
        "with the pages \"Einstellungen\", \"Live\" and (service view) \"USB\" shown."));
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
    const QCommandLineOption noCallgrind(QStringLiteral("no-callgrind"),
                                         QStringLiteral("Do not count instructions with callgrind."));
    QCommandLineOption underCallgrind(
        QStringLiteral("under-callgrind"),
        QStringLiteral("Internal: this run counts instructions for its parent."));
    underCallgrind.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({replies, hours, smoke, noCallgrind, underCallgrind});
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
    options.underCallgrind = parser.isSet(underCallgrind);
    options.callgrind = !options.smoke && !options.underCallgrind && !parser.isSet(noCallgrind);
    if (options.smoke) {
        options.timedReplies = std::min(options.timedReplies, 50);
        options.hours = 0;
    }
    options.emptyReplies =
        std::min(options.timedReplies, options.smoke || options.underCallgrind ? 20 : 1000);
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

// Runs this benchmark again under callgrind, a few replies per page on a full
// log, and returns the instructions of one reply per page (all threads).
std::vector<double> instructionsPerReply(const QString& self, int replies)
{
    QTemporaryDir dir;
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty() || !dir.isValid())
        return {};
    const QString out = QDir(dir.path()).filePath(QStringLiteral("callgrind.out"));
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(valgrind, {QStringLiteral("--tool=callgrind"), QStringLiteral("--instr-atstart=no"),
                         QStringLiteral("--callgrind-out-file=") + out, self,
                         QStringLiteral("--under-callgrind"), QStringLiteral("--hours"), QStringLiteral("0"),
                         QStringLiteral("--replies"), QString::number(replies)});
    if (!run.waitForFinished(-1) || run.exitCode() != 0)
        return {};
    std::vector<double> perReply;
    for (const Page& page : Pages) {
        double instructions = -1;
        // Each page's count is dumped with the page's tab name as its trigger.
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("callgrind.out*")})) {
            QFile file(QDir(dir.path()).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            if (!text.contains(QStringLiteral("Client Request: ") + QLatin1String(page.tab)))
                continue;
            for (const QString& line : text.split(QLatin1Char('\n')))
                if (line.startsWith(QStringLiteral("summary:")) || line.startsWith(QStringLiteral("totals:")))
                    instructions = line.section(QLatin1Char(' '), 1, 1).toDouble();
        }
        perReply.push_back(instructions < 0 ? -1 : instructions / replies);
    }
    return perReply;
}

int main(int argc, char** argv)
{
    realdisplay::useRealDisplay(argc, argv);
    QTemporaryDir settingsDir;
    useHeadlessEnvironment(settingsDir.path());
    QApplication app(argc, argv);
    const std::optional<Options> options = parseOptions(app);
    if (!options)
        return 2;

    const double loadBefore = loadAverage();
    if (!options->underCallgrind)
        std::printf("platform: %s, window %d x %d\n", qPrintable(realdisplay::platformName()),
                    WindowSize.width(), WindowSize.height());
    std::vector<ViewRun> runs;
    for (const Page& page : Pages) {
        runs.push_back(runView(page, *options));
        if (!options->underCallgrind)
            print(runs.back());
    }
    if (options->underCallgrind)
        return 0;

    if (loadBefore >= 0)
        std::printf("load average: %.1f before, %.1f after the run\n", loadBefore, loadAverage());

    if (options->callgrind) {
        constexpr int CountedReplies = 200;
        const std::vector<double> instructions =
            instructionsPerReply(QCoreApplication::applicationFilePath(), CountedReplies);
        for (std::size_t i = 0; i < instructions.size(); ++i)
            std::printf("%-26s instructions per reply on a full log (callgrind, all threads): %.0f\n",
                        Pages.at(i).name, instructions[i]);
        if (instructions.empty())
            std::printf("instructions per reply: valgrind is not installed or its run failed\n");
    }

    QStringList failures;
    for (const ViewRun& run : runs)
        for (const QString& failure : run.failures)
            failures << QStringLiteral("%1: %2").arg(QString::fromLatin1(run.name), failure);
    if (!options->smoke) {
        for (const ViewRun& run : runs)
            if (run.full.mainCpu.medianMs > MedianLimitMs || run.full.mainCpu.p99Ms > P99LimitMs)
                failures << QStringLiteral(
                                "%1: a reply takes the main thread more than %2 ms (median) or %3 ms "
                                "(99th percentile)")
                                .arg(QString::fromLatin1(run.name))
                                .arg(MedianLimitMs)
                                .arg(P99LimitMs);
        for (const ViewRun* run : {&runs[0], &runs[1], &runs[2]}) {
            if (mebibytes(run->afterDay.resident - run->atEmpty.resident) > FullLogLimitMiB)
                failures << QStringLiteral("%1: the full log holds more than %2 MiB")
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
