// The trend behind the live readings: the 24-hour ring, the reduction to pixel
// columns with its statistics, the scales, and the chart drawn on a plain image.
#include "TestRegistry.h"
#include "graphics/SlidingStatistics.h"
#include "graphics/TrendAxes.h"
#include "graphics/TrendCanvas.h"
#include "graphics/TrendPainter.h"
#include "graphics/TrendReduction.h"
#include "graphics/TrendRing.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

using namespace graphics;

namespace {

// A whole second, 20 s past the minute: readings at T0 + i * 1000 fall on full seconds, while
// quarter-hour and hour marks lie off the start of a span.
constexpr qint64 T0 = 1700000000000; // 2023-11-14 22:13:20 UTC
// Pixels are compared with these two colours exactly, so they have to equal the trace colours of
// the painter. A pixel blended with the background at a smoothed edge does not count as a match.
const QColor ConductivityColour(0, 158, 224);
const QColor TemperatureColour(226, 0, 26);

// The default gap limit of 2500 ms lies between two and three intervals of the 1 s readings: a
// pause of 2000 ms is still joined, one of 3000 ms is not.
TrendSpan span(qint64 startMs, qint64 endMs, int columns, qint64 maxGapMs = 2500)
{
    return TrendSpan{startMs, endMs, columns, maxGapMs};
}

// Whether a pixel of that colour lies within `radius` of the point.
bool colourNear(const QImage& image, QPoint point, const QColor& colour, int radius = 1)
{
    // Searches a square of 2 * radius + 1 pixels a side, nine pixels for the default radius, which
    // absorbs the rounding of a computed position to whole pixels.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = point + QPoint(dx, dy);
            // The bounds check has to come first, because QImage::pixel must not be asked for a
            // point outside the image.
            if (image.rect().contains(p) && QColor(image.pixel(p)) == colour)
                return true;
        }
    return false;
}

// Both column limits are inclusive, and so are the top and bottom rows of the plot. The columns
// are not clipped here, so the caller keeps them inside the image.
int colourCountInColumns(const QImage& image, int fromX, int toX, const QRect& plot, const QColor& colour)
{
    int count = 0;
    for (int x = fromX; x <= toX; ++x)
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            count += QColor(image.pixel(x, y)) == colour;
    return count;
}

// The scale's last value, 1000, divides what the ring holds to give the displayed unit: a stored
// 1000000 is shown as 1000 µS. Tests therefore append conductivity a thousand times larger than
// the values they look up on the axis.
TrendScene sceneEndingAt(qint64 endMs, qint64 spanMs)
{
    TrendScene scene;
    scene.endMs = endMs;
    scene.spanMs = spanMs;
    scene.range = ScaleRange{5000, QStringLiteral("µS"), 1000};
    // A fixed offset of one hour east of UTC, so the clock labels depend neither on the zone of
    // the machine nor on daylight saving.
    scene.timeZone = QTimeZone(3600);
    scene.texts = TrendTexts{QStringLiteral("Leitwert kompensiert"),
                             QStringLiteral("Temperatur"),
                             QStringLiteral("Min"),
                             QStringLiteral("Max"),
                             QStringLiteral("Mittel"),
                             QStringLiteral("Keine Messwerte")};
    return scene;
}

// The size is given in pixels, not points, so the layout does not change with the resolution of
// the device.
QFont smallFont()
{
    QFont font;
    font.setPixelSize(10);
    return font;
}

// The picture together with the layout it was drawn by. At a pixel ratio of 1 the frame's
// coordinates can be used directly as pixel positions in the image.
struct Chart {
    QImage image;
    TrendFrame frame;
};

// Renders the chart, then works out the frame a second time with the same size, ring, scene and
// font. If one of these differed between the two calls, the frame would no longer say where things
// lie in the image.
Chart draw(const TrendRing& ring, const TrendScene& scene, QSize size = QSize(600, 300))
{
    Chart chart{renderTrend(size, 1.0, ring, scene, smallFont()), {}};
    // Nothing is drawn on this single pixel. It only gives the painter a device, so that the font
    // metrics are those of painting on an image.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    painter.setFont(smallFont());
    chart.frame = trendFrame(size, ring, scene, painter.fontMetrics());
    return chart;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// function of the same name, which then runs once per row. The class has no fields, so the tests
// share no state and may run in any order.
class TestTrend : public QObject {
    Q_OBJECT
private slots:
    void ringWrapsAroundInFixedMemory()
    {
        TrendRing ring(5);
        // Taken before the first append, so the later comparison shows that neither filling the
        // ring nor wrapping it allocates more.
        const std::size_t memory = ring.memoryBytes();
        for (int i = 0; i < 8; ++i)
            ring.append(T0 + i * 1000, 100.0 * i, 20.0 + i);
        QCOMPARE(ring.size(), 5);
        QCOMPARE(ring.memoryBytes(), memory);
        QList<qint64> times;
        for (int i = 0; i < ring.size(); ++i)
            times << (ring.at(i).timeMs - T0) / 1000;
        // Eight readings into five places: 0, 1 and 2 are overwritten, and index 0 is now the
        // oldest one left, reading 3.
        QCOMPARE(times, (QList<qint64>{3, 4, 5, 6, 7}));
        QCOMPARE(ring.at(0).value(TrendQuantity::Conductivity), 300.0f);
        QCOMPARE(ring.newest().value(TrendQuantity::Temperature), 27.0f);
        // The search runs over the wrapped storage in time order.
        QCOMPARE(ring.lowerBound(T0), 0);
        // The result is the first entry not before the given time. The times are 3, 4, 5, 6 and 7
        // s, so 5.5 s leads to 6 s at index 3, and an exact hit on 7 s gives its own index.
        QCOMPARE(ring.lowerBound(T0 + 5500), 3);
        QCOMPARE(ring.lowerBound(T0 + 7000), 4);
        // Past the newest entry the search returns the size, which is one past the last valid
        // index.
        QCOMPARE(ring.lowerBound(T0 + 9000), 5);

        TrendRing day;
        // One reading a second for 24 hours. The storage for them is there from construction on,
        // as the ring is still empty here.
        QCOMPARE(day.capacity(), 86400);
        QVERIFY(day.memoryBytes() >= 86400 * sizeof(TrendSample));
    }

    void breaksAndAClockSetBack()
    {
        TrendRing ring(10);
        ring.appendBreak(T0); // nothing to separate yet
        QCOMPARE(ring.size(), 0);
        ring.append(T0, 1, 1);
        ring.appendBreak(T0 + 500);
        ring.appendBreak(T0 + 600);
        // The reading and one break: a break that follows another adds nothing, and the time of
        // the first is the one kept, as the 500 in the list below shows.
        QCOMPARE(ring.size(), 2);
        QVERIFY(ring.newest().isBreak());

        // The clock goes back by 3 s: what lies after the new time goes, a break
        // separates the new reading, and the ring stays in time order.
        ring.append(T0 + 1000, 2, 2);
        ring.append(T0 + 2000, 3, 3);
        ring.append(T0 + 3000, 4, 4);
        // The entries at 2000 and 3000 lie after 1500 and are dropped, the one at 1000 stays. The
        // break put in takes the time of the new reading, so two entries share 1500, with the
        // break first.
        ring.append(T0 + 1500, 5, 5);
        QList<qint64> times;
        QList<bool> breaks;
        for (int i = 0; i < ring.size(); ++i) {
            times << ring.at(i).timeMs - T0;
            breaks << ring.at(i).isBreak();
        }
        QCOMPARE(times, (QList<qint64>{0, 500, 1000, 1500, 1500}));
        QCOMPARE(breaks, (QList<bool>{false, true, false, true, false}));
    }

    void spikeSurvivesReduction()
    {
        // A day of steady readings into 400 columns: 216 readings a column, one
        // of them a spike, one a dip.
        TrendRing ring;
        for (int i = 0; i < TrendRing::DayCapacity; ++i)
            ring.append(T0 + i * 1000LL, i == 50000 ? 4000.0 : 1000.0, i == 60000 ? 5.0 : 25.0);
        // The span ends exactly on the last reading, which still has to fall into the last of the
        // 400 columns and not open another.
        const TrendSpan s = span(T0, T0 + (TrendRing::DayCapacity - 1) * 1000LL, 400);
        const TrendTraces traces = reduceTraces(ring, s);
        for (const auto& trace : traces) {
            QCOMPARE(int(trace.size()), 400);
            // Readings 1 s apart stay below the gap limit, so the trace is one unbroken line.
            // Column 0 is exempt, having nothing before it to join.
            for (const TraceColumn& column : trace)
                QVERIFY(column.column == 0 || column.joinsPrevious);
        }
        // Index 0 is conductivity, index 1 temperature. Averaging would hide the spike: 215
        // readings of 1000 and one of 4000 give about 1014. The column holds both extremes
        // instead, and which one comes first does not matter here.
        const TraceColumn& spike = traces[0][std::size_t(s.columnOf(T0 + 50000 * 1000LL))];
        QCOMPARE(std::max(spike.first, spike.second), 4000.0f);
        QCOMPARE(std::min(spike.first, spike.second), 1000.0f);
        const TraceColumn& dip = traces[1][std::size_t(s.columnOf(T0 + 60000 * 1000LL))];
        QCOMPARE(std::min(dip.first, dip.second), 5.0f);
        // A column that only holds the steady value is a single point.
        QCOMPARE(traces[0][10].first, traces[0][10].second);
    }

    void columnKeepsTheOrderOfItsExtremes()
    {
        // Falling within a column: the maximum comes first, so the line from the
        // column before joins at the top.
        TrendRing ring;
        for (int i = 0; i < 10; ++i)
            ring.append(T0 + i * 100, 900 - 100.0 * i, 20 + i);
        // The ten readings lie within 900 ms and share the single column. Conductivity falls from
        // 900 to 0 while temperature rises from 20 to 29, so the order has to be kept for each
        // quantity on its own.
        const TrendTraces traces = reduceTraces(ring, span(T0, T0 + 1000, 1));
        QCOMPARE(traces[0].size(), std::size_t(1));
        QCOMPARE(traces[0][0].first, 900.0f);
        QCOMPARE(traces[0][0].second, 0.0f);
        QCOMPARE(traces[1][0].first, 20.0f);
        QCOMPARE(traces[1][0].second, 29.0f);
    }

    void gapsAreNotJoined_data()
    {
        QTest::addColumn<qint64>("pauseMs");
        QTest::addColumn<bool>("withBreak");
        QTest::addColumn<bool>("joined");
        QTest::newRow("next second") << qint64(1000) << false << true;
        QTest::newRow("one reply lost") << qint64(2000) << false << true;
        QTest::newRow("more than two intervals") << qint64(3000) << false << false;
        // The pause alone would be joined, as in the first row. The break has to win over the
        // short distance.
        QTest::newRow("break in the next second") << qint64(1000) << true << false;
    }
    void gapsAreNotJoined()
    {
        QFETCH(qint64, pauseMs);
        QFETCH(bool, withBreak);
        QFETCH(bool, joined);
        TrendRing ring;
        ring.append(T0, 1000, 20);
        if (withBreak)
            ring.appendBreak(T0 + 10);
        ring.append(T0 + pauseMs, 1100, 21);
        // Columns of 100 ms put the two readings into different columns even at the shortest
        // pause, 1000 ms. The break at 10 ms shares the first column with a reading and must not
        // add a column, so the size stays 2.
        const TrendTraces traces = reduceTraces(ring, span(T0, T0 + 10000, 100));
        for (const auto& trace : traces) {
            QCOMPARE(trace.size(), std::size_t(2));
            QVERIFY(!trace[0].joinsPrevious);
            QCOMPARE(trace[1].joinsPrevious, joined);
        }
    }

    // The readings outside the span have extreme values, so counting either by mistake would
    // change the minimum, the maximum and the mean.
    void statisticsOfASpan()
    {
        TrendRing ring;
        ring.append(T0 - 1000, 99999, 99); // before the span
        ring.append(T0, 1000, 20);
        ring.append(T0 + 1000, 3000, 22);
        ring.appendBreak(T0 + 1500);
        ring.append(T0 + 2000, 2000, 27);
        ring.append(T0 + 3000, 0, 0); // after the span
        // Both ends belong to the span: the readings at exactly T0 and T0 + 2000 count, the break
        // between them does not. That leaves three readings, with means of 6000 / 3 = 2000 and 69
        // / 3 = 23.
        const auto stats = spanStatistics(ring, T0, T0 + 2000);
        const SpanStatistics& lf = stats[indexOf(TrendQuantity::Conductivity)];
        QCOMPARE(lf.count, 3);
        QCOMPARE(lf.minimum, 1000.0);
        QCOMPARE(lf.maximum, 3000.0);
        QCOMPARE(lf.mean, 2000.0);
        const SpanStatistics& temp = stats[indexOf(TrendQuantity::Temperature)];
        QCOMPARE(temp.minimum, 20.0);
        QCOMPARE(temp.maximum, 27.0);
        QCOMPARE(temp.mean, 23.0);
        // The newest reading is at 3000, so this window is empty and reports a count of 0.
        QCOMPARE(spanStatistics(ring, T0 + 3500, T0 + 9000)[0].count, 0);
    }

    // The statistics kept step by step while the window moves on give what a
    // fresh pass gives, also when the ring wraps, the clock is set back, the
    // window jumps back or changes its length.
    void slidingStatisticsMatchAFreshPass_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<qint64>("spanMs");
        QTest::addColumn<int>("setBackAt"); // reading number where the clock goes back 30 s; -1 none
        QTest::addColumn<int>("spanChangeAt");
        QTest::newRow("window moves on") << 1000 << qint64(60000) << -1 << -1;
        // A full ring drops the window's oldest entry with every new reading.
        QTest::newRow("ring wraps inside the window") << 50 << qint64(120000) << -1 << -1;
        QTest::newRow("clock set back") << 1000 << qint64(60000) << 150 << -1;
        QTest::newRow("span changes") << 1000 << qint64(60000) << -1 << 200;
    }
    void slidingStatisticsMatchAFreshPass()
    {
        QFETCH(int, capacity);
        QFETCH(qint64, spanMs);
        QFETCH(int, setBackAt);
        QFETCH(int, spanChangeAt);
        TrendRing ring(capacity);
        SlidingStatistics sliding;
        // Only a window that moves back is gathered afresh, never one that
        // moves on, whatever the ring drops.
        int movedBack = 0;
        qint64 lastStart = 0;
        qint64 lastEnd = 0;
        qint64 t = T0;
        qint64 span = spanMs;
        for (int i = 0; i < 400; ++i) {
            t += i == setBackAt ? -30000 : 1000;
            if (i == spanChangeAt)
                span /= 3;
            // Half a second before the reading of this step, so that the break lies between two
            // readings and passes through the window as an entry that must not be counted.
            if (i % 37 == 5)
                ring.appendBreak(t - 500);
            // Steps that make rising and falling runs, and a float that is no whole number.
            ring.append(t, 2000000 + ((i * 7919) % 1013) * 37, 20.1 + ((i * 31) % 17) * 0.3);
            const qint64 end = i % 9 == 4 ? t - 20000 : t; // now and then a window held further back
            // Mirrors the condition for gathering afresh: the first update, or a start or end
            // earlier than the last one. Holding the end back by 20 s happens at 44 of the 400
            // steps, so with the first update the count is 45, and 46 in the row with the clock
            // set back.
            movedBack += i == 0 || end - span < lastStart || end < lastEnd;
            lastStart = end - span;
            lastEnd = end;
            // At steps 4 and 13 the window held back ends before the first reading, so both ways
            // also have to agree on an empty window.
            const auto expected = spanStatistics(ring, end - span, end);
            const auto actual = sliding.update(ring, end - span, end);
            for (std::size_t q = 0; q < expected.size(); ++q) {
                QCOMPARE(actual[q].count, expected[q].count);
                QCOMPARE(actual[q].minimum, expected[q].minimum);
                QCOMPARE(actual[q].maximum, expected[q].maximum);
                QCOMPARE(actual[q].mean, expected[q].mean);
            }
        }
        QCOMPARE(sliding.restarts(), movedBack);
    }

    void valueAxisIsRoundAndCoversTheData_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("minimumSpan");
        QTest::addColumn<int>("maxTicks");
        QTest::newRow("conductivity in µS") << 2880.1 << 2890.3 << 50.0 << 5;
        QTest::newRow("with switch points") << 2880.1 << 5000.0 << 50.0 << 6;
        // Low and high are equal here, so only the minimum span keeps the axis from having no
        // height and a step of zero.
        QTest::newRow("steady temperature") << 25.3 << 25.3 << 1.0 << 4;
        QTest::newRow("mS") << 0.153 << 0.161 << 0.1 << 8;
        QTest::newRow("negative") << -3.0 << 12.0 << 1.0 << 3;
        // A single step has to cover 10 to 90. An axis from 0 to 100 with a step of 100 meets the
        // checks below.
        QTest::newRow("one tick") << 10.0 << 90.0 << 1.0 << 1;
    }
    void valueAxisIsRoundAndCoversTheData()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, minimumSpan);
        QFETCH(int, maxTicks);
        const ValueAxis axis = niceValueAxis(low, high, minimumSpan, maxTicks);
        QVERIFY(axis.minimum <= low && axis.maximum >= high);
        // The tiny allowance is for rounding, since steps such as 0.02 have no exact binary form.
        QVERIFY(axis.maximum - axis.minimum >= minimumSpan * (1 - 1e-9));
        const double steps = (axis.maximum - axis.minimum) / axis.step;
        // The limit applies to the steps between the marks. There is one mark more than steps, as
        // the last check states, so a limit of 5 can give six marks.
        QVERIFY2(steps <= maxTicks + 1e-6, qPrintable(QString::number(steps)));
        // The axis has to start on a multiple of the step. The remainder may be a tiny rounding
        // error, and a relative comparison with 0 would reject it, hence 1 is added on both sides.
        QCOMPARE(std::remainder(axis.minimum, axis.step) + 1.0, 1.0);
        // Brings the step into the range from 1 to below 10: for 20 the logarithm rounds down to 1
        // and 20 / 10 gives 2, for 0.02 it rounds down to -2 and gives 2 as well.
        const double mantissa = axis.step / std::pow(10.0, std::floor(std::log10(axis.step)));
        QVERIFY(qFuzzyCompare(mantissa, 1.0) || qFuzzyCompare(mantissa, 2.0) || qFuzzyCompare(mantissa, 5.0));
        QCOMPARE(int(axis.ticks().size()), qRound(steps) + 1);
    }

    void clockTimeTicks_data()
    {
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<qint64>("spanMs");
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<int>("maxTicks");
        QTest::addColumn<QStringList>("labels");
        // T0 is 23:13:20 at UTC+1.
        QTest::newRow("minute, 10 s steps")
            << T0 + 7000 << qint64(60000) << 3600 << 8
            << QStringList{"23:13:30", "23:13:40", "23:13:50", "23:14:00", "23:14:10", "23:14:20"};
        // The span runs from 23:13:20 to 00:13:20 and passes midnight. Steps of 10 min would need
        // six ticks, over the limit of 5, while 15 min give four. The labels leave out the seconds
        // here.
        QTest::newRow("hour, 15 min steps")
            << T0 << qint64(3600000) << 3600 << 5 << QStringList{"23:15", "23:30", "23:45", "00:00"};
        // 03:43:20 at UTC+5:30.
        QTest::newRow("half-hour zone, whole local hours")
            << T0 << qint64(8 * 3600000) << 19800 << 4 << QStringList{"04:00", "06:00", "08:00", "10:00"};
    }
    void clockTimeTicks()
    {
        QFETCH(qint64, startMs);
        QFETCH(qint64, spanMs);
        QFETCH(int, offsetSeconds);
        QFETCH(int, maxTicks);
        QFETCH(QStringList, labels);
        // Ticks have to be aligned in local time. At UTC+5:30 a tick on a full UTC hour, such as
        // 23:00, would read 04:30 instead of a whole hour.
        const std::vector<TimeTick> ticks =
            timeTicks(startMs, startMs + spanMs, QTimeZone(offsetSeconds), maxTicks);
        QStringList shown;
        for (const TimeTick& tick : ticks) {
            QVERIFY(tick.timeMs >= startMs && tick.timeMs <= startMs + spanMs);
            shown << tick.label;
        }
        QCOMPARE(shown, labels);
    }

    void knownSeriesIsDrawnWhereTheAxesSay()
    {
        // A minute of readings: conductivity rising from 1000 to 1590 µS,
        // temperature falling from 30 to 24,1 °C.
        TrendRing ring;
        for (int i = 0; i < 60; ++i)
            ring.append(T0 + i * 1000LL, (1000 + 10 * i) * 1000.0, 30 - 0.1 * i);
        // The span begins at the first reading and ends 1 s after the last one.
        const TrendScene scene = sceneEndingAt(T0 + 60000, 60000);
        const Chart chart = draw(ring, scene);
        const TrendFrame& f = chart.frame;
        QVERIFY(f.plot.width() > 400 && f.plot.height() > 150);
        QCOMPARE(f.statistics[0].minimum, 1000.0); // in µS
        QCOMPARE(f.statistics[0].maximum, 1590.0);
        // The mean is 30 - 0.1 * 29.5 = 27.05. The tolerance is needed because the ring keeps its
        // values as float.
        QVERIFY(qAbs(f.statistics[1].mean - 27.05) < 1e-4);
        for (int i : {2, 10, 20, 40, 57}) {
            const qint64 t = T0 + i * 1000LL;
            // The frame takes values in the displayed unit, so 1000 + 10 * i is passed here and
            // not the thousandfold value that was appended.
            const QPoint lf(f.xOf(t), f.yOf(TrendQuantity::Conductivity, 1000 + 10 * i));
            const QPoint temp(f.xOf(t), f.yOf(TrendQuantity::Temperature, 30 - 0.1 * i));
            QVERIFY2(colourNear(chart.image, lf, ConductivityColour), qPrintable(QString::number(i)));
            QVERIFY2(colourNear(chart.image, temp, TemperatureColour), qPrintable(QString::number(i)));
        }
        // Nothing of either trace before the first reading.
        QCOMPARE(
            colourCountInColumns(chart.image, f.plot.left() + 1, f.xOf(T0) - 3, f.plot, ConductivityColour),
            0);
    }

    void gapIsNotBridged_data()
    {
        QTest::addColumn<bool>("withBreak");
        QTest::newRow("readings stopped for 20 s") << false;
        QTest::newRow("a refused reply between") << true;
    }
    void gapIsNotBridged()
    {
        QFETCH(bool, withBreak);
        TrendRing ring;
        // Stored values of 2000000 + 1000 a second are shown as 2000 µS plus the second, so the
        // reading at 19 s lies at 2019.
        const auto add = [&ring](int second) {
            ring.append(T0 + second * 1000LL, 2000000.0 + second * 1000.0, 25);
        };
        for (int i = 0; i < 20; ++i)
            add(i);
        // The break replaces reading 20. Readings 19 and 21 are then only 2 s apart, a pause that
        // gapsAreNotJoined joins at its limit of 2500 ms, so it is the break that has to part the
        // line.
        if (withBreak) {
            ring.appendBreak(T0 + 20000);
            for (int i = 21; i < 60; ++i)
                add(i);
        } else {
            for (int i = 40; i < 60; ++i)
                add(i);
        }
        const TrendScene scene = sceneEndingAt(T0 + 60000, 60000);
        const Chart chart = draw(ring, scene);
        const TrendFrame& f = chart.frame;
        const int lastBefore = f.xOf(T0 + 19000);
        const int firstAfter = f.xOf(T0 + (withBreak ? 21000 : 40000));
        // First makes sure that the trace is there up to the gap, since an empty chart would pass
        // the two counts below.
        QVERIFY(colourNear(chart.image, QPoint(lastBefore, f.yOf(TrendQuantity::Conductivity, 2019)),
                           ConductivityColour));
        // Three columns on each side are left out for the width of the line ends. In a plot 480
        // pixels wide a second takes 8 columns, so of the 16 between readings 19 and 21 the 11 in
        // the middle are searched.
        QCOMPARE(
            colourCountInColumns(chart.image, lastBefore + 3, firstAfter - 3, f.plot, ConductivityColour), 0);
        QCOMPARE(colourCountInColumns(chart.image, lastBefore + 3, firstAfter - 3, f.plot, TemperatureColour),
                 0);
    }

    void switchPointsAreDashedLinesOnTheirAxis()
    {
        TrendRing ring;
        // Steady readings at 2500 µS and 25 °C keep both traces away from the rows at 3500 µS and
        // 40 °C where the dashes are counted.
        for (int i = 0; i < 60; ++i)
            ring.append(T0 + i * 1000LL, 2500000, 25);
        TrendScene scene = sceneEndingAt(T0 + 60000, 60000);
        scene.switchPoints = {
            TrendSwitchPoint{0, TrendQuantity::Conductivity, 3500, QStringLiteral("Optokoppler 1")},
            TrendSwitchPoint{1, TrendQuantity::Temperature, 40, QStringLiteral("Optokoppler 2")}};
        const Chart chart = draw(ring, scene);
        const TrendFrame& f = chart.frame;
        // The axes reach the switch points, so they are seen against the readings.
        QVERIFY(f.axes[0].maximum >= 3500);
        QVERIFY(f.axes[1].maximum >= 40);
        // Counts matching pixels in one row over 199 columns. A solid line would give nearly 199
        // and a missing one none, so the limits of 60 and 160 used below accept only an
        // interrupted line.
        const auto dashes = [&](int y, const QColor& colour) {
            int on = 0;
            for (int x = f.plot.left() + 1; x < f.plot.left() + 200; ++x)
                on += QColor(chart.image.pixel(x, y)) == colour;
            return on;
        };
        const int lf = dashes(f.yOf(TrendQuantity::Conductivity, 3500), ConductivityColour);
        const int temp = dashes(f.yOf(TrendQuantity::Temperature, 40), TemperatureColour);
        QVERIFY2(lf > 60 && lf < 160, qPrintable(QString::number(lf)));
        QVERIFY2(temp > 60 && temp < 160, qPrintable(QString::number(temp)));
    }

    // Indices count ring entries, breaks included: the readings have 0 to 3 and 5, the break has
    // 4, and -1 means that none is near enough.
    void readingUnderThePointer_data()
    {
        QTest::addColumn<qint64>("atMs");
        QTest::addColumn<qint64>("toleranceMs");
        QTest::addColumn<int>("index");
        QTest::newRow("exactly on one") << qint64(2000) << qint64(500) << 2;
        QTest::newRow("nearer the later") << qint64(2600) << qint64(500) << 3;
        // The break is only 100 ms away but is no reading. Of the readings, 3 is 1100 ms away and
        // within the tolerance, 5 is 4900 ms away.
        QTest::newRow("break skipped") << qint64(4100) << qint64(1500) << 3;
        QTest::newRow("too far from any") << qint64(20000) << qint64(1500) << -1;
        QTest::newRow("before the first") << qint64(-400) << qint64(500) << 0;
    }
    void readingUnderThePointer()
    {
        QFETCH(qint64, atMs);
        QFETCH(qint64, toleranceMs);
        QFETCH(int, index);
        TrendRing ring;
        for (int i = 0; i < 4; ++i)
            ring.append(T0 + i * 1000LL, i, i);
        ring.appendBreak(T0 + 4000);
        ring.append(T0 + 9000, 9, 9);
        QCOMPARE(nearestReading(ring, T0 + atMs, toleranceMs), index);
    }

    // The chart as readings arrive: the kept reduction and picture, brought up
    // to date for each reading, are exactly what a fresh reduction and a whole
    // new picture give, while most readings draw only a small part again.
    void keptPictureFollowsTheReadings_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<qint64>("spanMs");
        QTest::addColumn<int>("breakEvery"); // 0: none
        // A ring too small for its span loses readings all over the first part.
        QTest::addColumn<bool>("mostlyLittle");
        QTest::addColumn<qreal>("pixelRatio");
        QTest::newRow("a day at 1 s, 24 h span")
            << int(TrendRing::DayCapacity) << qint64(86400000) << 0 << true << 1.0;
        QTest::newRow("breaks and lost replies")
            << int(TrendRing::DayCapacity) << qint64(86400000) << 7 << true << 1.0;
        QTest::newRow("ring losing readings inside the span") << 3000 << qint64(3600000) << 0 << false << 1.0;
        // Columns of 1.3 s: a lost reply joins readings two columns apart.
        QTest::newRow("25 min span, lost replies")
            << int(TrendRing::DayCapacity) << qint64(1500000) << 7 << false << 1.0;
        // Columns of 50 ms: each reading moves the span on by 20 columns.
        QTest::newRow("1 min span, lost replies")
            << int(TrendRing::DayCapacity) << qint64(60000) << 7 << false << 1.0;
        // Twice as many device pixels: the legend's changes still fall on whole ones.
        QTest::newRow("breaks and lost replies, pixel ratio 2")
            << int(TrendRing::DayCapacity) << qint64(86400000) << 7 << true << 2.0;
    }
    void keptPictureFollowsTheReadings()
    {
        QFETCH(int, capacity);
        QFETCH(qint64, spanMs);
        QFETCH(int, breakEvery);
        QFETCH(bool, mostlyLittle);
        QFETCH(qreal, pixelRatio);
        TrendRing ring(capacity);
        // Whether a reading came.
        const auto add = [&](int i) {
            const qint64 t = T0 + i * 1000LL;
            if (breakEvery > 0 && i % breakEvery == 0)
                ring.appendBreak(t - 400);
            // With breakEvery 7 every eleventh reading is missing, which leaves a pause of 2 s.
            // Where both conditions meet, as at 77, the break is written and no reading follows
            // it.
            if (breakEvery > 0 && i % (breakEvery + 4) == 0)
                return false; // a reply lost: the next reading is not joined
            // A repeatable scatter from -1 to 1 instead of random numbers, so a failure can be
            // reproduced. The product stays near 685 million at the largest i, well within an int.
            const double noise = ((i * 7919) % 101 - 50) / 50.0;
            ring.append(t, 2500000 + 400000 * std::sin(i / 3000.0) + 9000 * noise, 25 + 3 * noise);
            return true;
        };
        // Fills the span before the steps begin, so that each later step moves old readings out at
        // the start as well as adding at the end. With 3600 readings the ring of 3000 has wrapped
        // by then.
        const int filled = int(std::min<qint64>(spanMs / 1000, TrendRing::DayCapacity));
        for (int i = 0; i < filled; ++i)
            add(i);

        const TrendCanvas::Surface surface{QSize(1200, 300), pixelRatio, smallFont(), 96, 96};
        TrendScene scene = sceneEndingAt(T0 + (filled - 1) * 1000LL, spanMs);
        TrendCanvas kept;
        // prepare settles the frame and returns the region that changed, paint then brings the
        // picture up to date. The pair stays in this order at every step below.
        kept.prepare(surface, ring, scene);
        kept.paint();
        // The reduction is also followed outside the canvas, so an error in updateTraces shows up
        // directly and not only as a wrong pixel.
        TrendSpan followedSpan = kept.frame().span;
        TrendTraces followed = reduceTraces(ring, followedSpan);
        const qint64 whole = qint64(surface.size.width()) * surface.size.height();
        int small = 0;
        const int steps = 150;
        for (int i = filled; i < filled + steps; ++i) {
            const bool came = add(i);
            // The end moves on by 1 s even when the reply was lost, and lies 250 ms past the
            // reading so that it does not coincide with one.
            scene.endMs = T0 + i * 1000LL + 250;
            const QRegion changed = kept.prepare(surface, ring, scene);
            kept.paint();
            // The chart is painted once for every reading, even where its
            // column looks as before.
            QVERIFY2(!came || !changed.isEmpty(), qPrintable(QStringLiteral("reading %1").arg(i)));
            qint64 area = 0;
            // The rectangles of a QRegion do not overlap, so their areas can simply be added.
            for (const QRect& rect : changed)
                area += qint64(rect.width()) * rect.height();
            // A step counts as small below a fifth of the chart: of 1200 x 300 = 360000 pixels,
            // fewer than 72000.
            small += area * 5 < whole;

            const TrendSpan span = kept.frame().span;
            // Changes the traces in place and needs the span they were made for, so followedSpan
            // may only be moved on after this call.
            updateTraces(ring, followedSpan, span, followed);
            followedSpan = span;
            QVERIFY2(followed == reduceTraces(ring, span), qPrintable(QStringLiteral("reading %1").arg(i)));
            // Drawing a whole new picture is costly, so it is compared at every tenth step and at
            // the last one, 16 times in a row of the table.
            if (i % 10 != 0 && i != filled + steps - 1)
                continue;
            // A new canvas has nothing kept from earlier steps, so its picture depends only on the
            // ring and the scene of this moment.
            TrendCanvas fresh;
            fresh.prepare(surface, ring, scene);
            fresh.paint();
            QCOMPARE(kept.frame().span.startMs, fresh.frame().span.startMs);
            QVERIFY2(kept.picture() == fresh.picture(), qPrintable(QStringLiteral("reading %1").arg(i)));
        }
        // Of 150 steps, more than 112 have to be small in the rows that ask for it.
        QVERIFY2(!mostlyLittle || small > steps * 3 / 4,
                 qPrintable(QStringLiteral("%1 of %2 readings drew little").arg(small).arg(steps)));
        // After the last step the kept picture must also equal the one from renderTrend, which the
        // other chart tests look at.
        QCOMPARE(kept.picture(), renderTrend(surface.size, pixelRatio, ring, scene, surface.font));
    }
};

// The include of the moc output below has to stay: the class with Q_OBJECT is declared in this
// source file and not in a header, so its meta-object code is compiled in here.
KSD_REGISTER_TEST(TestTrend);
#include "tst_trend.moc"
