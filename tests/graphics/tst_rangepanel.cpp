// The range panels' drawing on a plain image: geometry, outputs, needles and
// texts, with the default panel of 589 × 141 pixels.
#include "TestRegistry.h"
#include "graphics/PanelGeometry.h"
#include "graphics/RangePanelLayout.h"
#include "graphics/RangePanelPainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace graphics;

Q_DECLARE_METATYPE(graphics::Panel)

namespace {

// An odd width and height, so that halving and rounding show up in the expected pixels. The
// positions in the tests below hold for this size only.
const QSize DefaultPanel(589, 141);
const QColor Black(Qt::black);
const QColor White(Qt::white);
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);
// Blue fills the shapes of output 1, Crimson those of output 2. Yellow and Red are the needle's
// colours up to and above full scale, and Yellow is also the text colour on a filled shape.
const QColor Blue(0, 158, 224);
const QColor Crimson(226, 0, 26);

// The window's start-up configuration: output 1 a window from 4000 to 5000 µS,
// output 2 pulses on temperature, range 5.000µS.
RangeScene startupScene()
{
    RangeScene scene;
    scene.range = ScaleRange{5000, QStringLiteral("µS"), 1000};
    scene.windowLabel = QStringLiteral("Optokoppler");
    scene.pulseLabel = QStringLiteral("Frequenz auf Optokoppler");
    scene.outputs[0] = OutputSettings{0, 0, false, 4000, 5000};
    scene.outputs[1] = OutputSettings{1, 1, false, 0, 100};
    return scene;
}

// The conductivity in nS comes first, then the temperature in °C. Without a range the reading is
// measured against the start-up scale of 5000 µS.
LiveMarks marks(double lfNs, double temperature, const ScaleRange& range = startupScene().range)
{
    return LiveMarks{LiveValues{temperature, lfNs}, range};
}

// A font small enough that every text of the default panel fits where it is placed.
QFont smallFont()
{
    // The size is set in pixels and not in points, so it does not depend on the screen's
    // resolution.
    QFont font;
    font.setPixelSize(8);
    return font;
}

// The coordinates are pixels of the image itself. In a picture drawn with a pixel ratio of 2 they
// are twice the panel's coordinates.
QColor at(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Picks the items of one kind out of the mixed list and keeps their order. The tests index the
// result, so they also fix the order in which items of that kind are drawn.
template <typename T> QList<T> itemsOf(const DrawList& list)
{
    QList<T> found;
    for (const DrawItem& item : list)
        if (const T* typed = std::get_if<T>(&item))
            found << *typed;
    return found;
}

// Puts the corners in order first, so (460, 58) and (129, 70) give a rectangle from x = 129 to
// 460. The right and bottom edges belong to the rectangle, as QRect counts them.
QRect rectOf(const RectItem& item)
{
    const QPoint a = item.corner1;
    const QPoint b = item.corner2;
    return QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                 QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y())));
}

// Centre of a label as placed: x of its box plus half its width, rounded down.
int labelCentre(const TextItem& label)
{
    return label.box.left() + label.box.width() / 2;
}

} // namespace

// Checks the panels on two levels: the lists of draw items for exact positions, texts and colours,
// and rendered images for the pixels that come out of them. Most expected numbers follow from the
// geometry m = 18, k = 12, y0 = 82 and L = 553 of the default panel.
class TestRangePanel : public QObject {
    Q_OBJECT
private slots:
    // The expected margins fit width / 69 rounded down and kept between 18 and 24. The widths lie
    // on both sides of the steps: 1241 is one short of 18 × 69 = 1242, and 1655 is one short of 24
    // × 69 = 1656.
    void margin_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("needleStop"); // round(1.5 m), halves to even
        QTest::newRow("narrow") << 300 << 18 << 27;
        QTest::newRow("1241") << 1241 << 18 << 27;
        // 1.5 × 19 = 28.5 goes down to 28, while 1.5 × 21 = 31.5 in the next row goes up to 32.
        // Rounding halves upwards would fail the first of the two.
        QTest::newRow("m = 19") << 19 * 69 << 19 << 28;
        QTest::newRow("m = 21") << 21 * 69 << 21 << 32;
        QTest::newRow("1655") << 1655 << 23 << 34;
        QTest::newRow("1656") << 1656 << 24 << 36;
        QTest::newRow("wide") << 3000 << 24 << 36;
    }
    void margin()
    {
        QFETCH(int, width);
        QFETCH(int, margin);
        QFETCH(int, needleStop);
        const PanelGeometry g = PanelGeometry::forSize(QSize(width, 141));
        QCOMPARE(g.m, margin);
        QCOMPARE(g.L, width - 2 * margin);
        // A reading far above full scale stops the needle round(1.5 m) before the edge.
        const ConductivityNeedle needle = conductivityNeedle(g, marks(1e12, 0));
        // needle.x counts from the start of the scale, so the margin is added to get a panel
        // position. For a width of 589 the stop is 589 − 27 = 562 on the scale, which is 580 on
        // the panel.
        QCOMPARE(g.m + needle.x, width - needleStop + margin);
    }

    void workedExample()
    {
        // The scale length L is 589 − 2 × 18 = 553, so the scale runs from x = 18 to 571. The axis
        // lies k = 12 below c = 70, at y0 = 82.
        const PanelGeometry g = PanelGeometry::forSize(DefaultPanel);
        QCOMPARE((QList<int>{g.m, g.k, g.c, g.y0, g.L}), (QList<int>{18, 12, 70, 82, 553}));

        const RangeScene scene = startupScene();
        const LiveMarks live = marks(2500000, 25);
        const QImage lf = renderRangePanel(DefaultPanel, 1, Panel::Conductivity, scene, live, smallFont());
        const QImage temp = renderRangePanel(DefaultPanel, 1, Panel::Temperature, scene, live, smallFont());
        QCOMPARE(lf.size(), DefaultPanel);
        // The first row below the scale texts, whose boxes start at y = 62. The metrics are taken
        // for the image, so that they match what was drawn on it.
        const int textBottom = 62 + QFontMetrics(smallFont(), &lf).height();

        for (const QImage& image : {lf, temp}) {
            // Axis from (18, 82) to (571, 82); ticks at 18 and 571 from 70 to 94,
            // their tops partly under the scale texts.
            QCOMPARE(at(image, 17, 82), White);
            QCOMPARE(at(image, 18, 82), Black);
            QCOMPARE(at(image, 200, 82), Black);
            QCOMPARE(at(image, 572, 82), White);
            // Starts below the texts because their boxes cover the upper part of the ticks.
            for (int y = textBottom; y <= 94; ++y) {
                QCOMPARE(at(image, 18, y), Black);
                QCOMPARE(at(image, 571, y), Black);
            }
            QCOMPARE(at(image, 18, 95), White);
        }
        // Checked on the conductivity panel only: on the temperature panel this pixel is the upper
        // corner of the ramp and black.
        QCOMPARE(at(lf, 571, 95), White);

        // Output 1: the window (460, 58) to (571, 70), outlined black, filled blue.
        QCOMPARE(at(lf, 460, 57), White);
        QCOMPARE(at(lf, 459, 64), White);
        for (const QPoint corner : {QPoint(460, 58), QPoint(571, 58), QPoint(460, 70), QPoint(571, 70)})
            QCOMPARE(at(lf, corner.x(), corner.y()), Black);
        QCOMPARE(at(lf, 461, 59), Blue);
        QCOMPARE(at(lf, 570, 64), Blue);
        QCOMPARE(at(lf, 461, 71), White);

        // Output 2: the ramp (18, 118), (571, 95), (571, 118) on the temperature panel only.
        for (const QPoint corner : {QPoint(18, 118), QPoint(571, 95), QPoint(571, 118)})
            QCOMPARE(at(temp, corner.x(), corner.y()), Black);
        QCOMPARE(at(temp, 17, 118), White);
        QCOMPARE(at(temp, 571, 119), White);
        QCOMPARE(at(temp, 560, 116), Crimson);
        // At x = 100 the ramp has risen by 82 / 553 × 23, about 3.4 pixels, so its edge is near y
        // = 114.6 and row 112 is still background.
        QCOMPARE(at(temp, 100, 112), White); // above the rising edge
        QCOMPARE(at(lf, 560, 116), White);

        // The needle at 294 from y = 22 to 118, yellow inside its black outline.
        QCOMPARE(at(lf, 294, 21), White);
        QCOMPARE(at(lf, 294, 22), Black);
        QCOMPARE(at(lf, 294, 75), Yellow);
        QCOMPARE(at(lf, 294, 90), Yellow);
        QCOMPARE(at(lf, 294, 118), Black);
        QCOMPARE(at(lf, 294, 119), White);
        // Six pixels wide at the axis.
        QCOMPARE(at(lf, 290, 83), White);
        QCOMPARE(at(lf, 291, 83), Black);
        QCOMPARE(at(lf, 292, 83), Yellow);
        QCOMPARE(at(lf, 296, 83), Black);
        QCOMPARE(at(lf, 297, 83), White);
        // 25 °C lies at 18 + round(138.25) on the temperature panel.
        QCOMPARE(at(temp, 156, 22), Black);
        QCOMPARE(at(temp, 156, 75), Yellow);

        // The texts and labels where the example places them.
        const QFontMetrics fm(smallFont(), &lf);
        // The two scale texts come first, then the output's label. The texts at the needles are
        // not in this list; liveNeedleItems gives them.
        const QList<TextItem> lfTexts = itemsOf<TextItem>(rangePanelItems(Panel::Conductivity, g, scene, fm));
        QCOMPARE(lfTexts.size(), 3);
        QCOMPARE(lfTexts[0].text, QStringLiteral("0 µS"));
        QCOMPARE(lfTexts[0].box.topLeft(), QPoint(13, 62));
        QCOMPARE(lfTexts[1].text, QStringLiteral("5000 µS"));
        QCOMPARE(lfTexts[1].box.topLeft(), QPoint(551, 62));
        QCOMPARE(lfTexts[2].text, QStringLiteral("Optokoppler 1"));
        QCOMPARE(lfTexts[2].box.top(), 59);
        // The label is centred on the window: 460 + 111 / 2, rounded down, is 515.
        QCOMPARE(lfTexts[2].box.left(), 515 - fm.horizontalAdvance(lfTexts[2].text) / 2);
        QCOMPARE(lfTexts[2].colour, Yellow);
        QCOMPARE(lfTexts[2].boxColour, Blue);

        const QList<TextItem> tempTexts =
            itemsOf<TextItem>(rangePanelItems(Panel::Temperature, g, scene, fm));
        QCOMPARE(tempTexts.size(), 3);
        QCOMPARE(tempTexts[0].box.topLeft(), QPoint(13, 62));
        QCOMPARE(tempTexts[1].text, QStringLiteral("100 °C"));
        QCOMPARE(tempTexts[1].box.topLeft(), QPoint(551, 61));
        QCOMPARE(tempTexts[2].text, QStringLiteral("Frequenz auf Optokoppler2"));
        QCOMPARE(tempTexts[2].box.top(), 107);
        // A ramp covers the whole scale, so its label is centred at 18 + 553 / 2, rounded down to
        // 294.
        QCOMPARE(tempTexts[2].box.left(), 294 - fm.horizontalAdvance(tempTexts[2].text) / 2);

        const QList<TextItem> needleTexts =
            itemsOf<TextItem>(liveNeedleItems(Panel::Conductivity, g, live, fm));
        QCOMPARE(needleTexts[0].text, QStringLiteral("2.500,0µS"));
        QCOMPARE(needleTexts[0].box.top(), 25);
        // One pixel of tolerance, because halving an odd text width can move the centre by one.
        QVERIFY(qAbs(labelCentre(needleTexts[0]) - 294) <= 1);
    }

    // Each output's shapes on the 589 × 141 panel, with range 5.000µS.
    void output_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<QList<QRect>>("rects");
        QTest::addColumn<int>("labelCentre"); // -1: nothing drawn
        QTest::addColumn<QColor>("labelColour");

        const auto lf = Panel::Conductivity;
        const auto temp = Panel::Temperature;
        QTest::newRow("window") << 0 << 0 << 0 << false << 4000.0 << 5000.0 << lf
                                << QList<QRect>{QRect(QPoint(460, 58), QPoint(571, 70))} << 515 << Yellow;
        // 1000 of 5000 is 110.6 pixels, rounded to 111, which gives x = 129. The bands reach from
        // the scale ends to the points, and the label goes into the gap at 129 + 331 / 2 = 294.
        QTest::newRow("inverted window: bands outside the points")
            << 0 << 0 << 0 << true << 1000.0 << 4000.0 << lf
            << QList<QRect>{QRect(QPoint(18, 58), QPoint(129, 70)), QRect(QPoint(460, 58), QPoint(571, 70))}
            << 294 << Black;
        // Swapped points give the same edges, but the centre is counted from the lower point, now
        // on the right: 460 − 165 = 295, one more than for the ordered points.
        QTest::newRow("lower above upper: window between them")
            << 0 << 0 << 0 << false << 4000.0 << 1000.0 << lf
            << QList<QRect>{QRect(QPoint(129, 58), QPoint(460, 70))} << 295 << Yellow;
        QTest::newRow("lower above upper, inverted: bands overlap")
            << 0 << 0 << 0 << true << 4000.0 << 1000.0 << lf
            << QList<QRect>{QRect(QPoint(18, 58), QPoint(460, 70)), QRect(QPoint(129, 58), QPoint(571, 70))}
            << 295 << Black;
        QTest::newRow("equal points: zero width")
            << 0 << 0 << 0 << false << 2500.0 << 2500.0 << lf
            << QList<QRect>{QRect(QPoint(294, 58), QPoint(294, 70))} << 294 << Yellow;
        // The edges are 20 × 5.53 = 110.6, rounded to 111, and 50 × 5.53 = 276.5, rounded to 276.
        // The centre is 129 + 165 / 2 = 211.
        QTest::newRow("temperature window, 5.53 px per °C")
            << 0 << 0 << 1 << false << 20.0 << 50.0 << temp
            << QList<QRect>{QRect(QPoint(129, 58), QPoint(294, 70))} << 211 << Yellow;
        // A source of -1 is treated like temperature, so the result equals the row above.
        QTest::newRow("no source selected: temperature panel")
            << 0 << 0 << -1 << false << 20.0 << 50.0 << temp
            << QList<QRect>{QRect(QPoint(129, 58), QPoint(294, 70))} << 211 << Yellow;
        QTest::newRow("pulses ignore points and inversion")
            << 0 << 1 << 0 << true << 1000.0 << 2000.0 << lf << QList<QRect>{} << 294 << Yellow;
        QTest::newRow("no function selected")
            << 0 << -1 << 0 << false << 4000.0 << 5000.0 << lf << QList<QRect>{} << -1 << QColor();
        QTest::newRow("unknown function")
            << 0 << 2 << 0 << false << 4000.0 << 5000.0 << lf << QList<QRect>{} << -1 << QColor();
        // Output 2 lies between y0 + 2k = 106 and y0 + 3k = 118. Inverted, it moves up by one k to
        // 94 to 106, whereas output 1 keeps its rows.
        QTest::newRow("output 2 window, below the axis")
            << 1 << 0 << 0 << false << 4000.0 << 5000.0 << lf
            << QList<QRect>{QRect(QPoint(460, 106), QPoint(571, 118))} << 515 << Yellow;
        QTest::newRow("output 2 inverted, one band higher")
            << 1 << 0 << 0 << true << 1000.0 << 4000.0 << lf
            << QList<QRect>{QRect(QPoint(18, 94), QPoint(129, 106)), QRect(QPoint(460, 94), QPoint(571, 106))}
            << 294 << Black;
    }
    void output()
    {
        QFETCH(int, output);
        QFETCH(int, function);
        QFETCH(int, source);
        QFETCH(bool, inverted);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(Panel, panel);
        QFETCH(QList<QRect>, rects);
        QFETCH(int, labelCentre);
        QFETCH(QColor, labelColour);

        RangeScene scene = startupScene();
        scene.outputs.at(static_cast<std::size_t>(output)) =
            OutputSettings{function, source, inverted, lower, upper};
        const PanelGeometry g = PanelGeometry::forSize(DefaultPanel);
        const QFontMetrics fm(smallFont());
        const DrawList items = outputItems(output, panel, g, scene, fm);
        const Panel other = panel == Panel::Conductivity ? Panel::Temperature : Panel::Conductivity;
        // An output belongs to one panel at most, so the other one must get no item from it, not
        // even a label.
        QVERIFY(outputItems(output, other, g, scene, fm).empty());

        QList<QRect> drawn;
        for (const RectItem& rect : itemsOf<RectItem>(items)) {
            drawn << rectOf(rect);
            QCOMPARE(rect.fill, output == 0 ? Blue : Crimson);
        }
        QCOMPARE(drawn, rects);
        const QList<TextItem> texts = itemsOf<TextItem>(items);
        // These rows have no valid function and expect nothing from the output. They use the
        // conductivity panel, where the start-up output 2 draws nothing either, so the scale's
        // items are the only ones left to count.
        if (labelCentre < 0) {
            QVERIFY(items.empty());
            // The scale is drawn all the same.
            QCOMPARE(rangePanelItems(panel, g, scene, fm).size(), scaleItems(panel, g, scene, fm).size());
            return;
        }
        QCOMPARE(texts.size(), 1);
        const TextItem& label = texts.first();
        const bool pulses = function == 1;
        QCOMPARE(label.text,
                 (pulses ? QStringLiteral("Frequenz auf Optokoppler") : QStringLiteral("Optokoppler ")) +
                     QString::number(output + 1));
        // Holds without any sideways shift because the small font keeps the label clear of the
        // scale texts and the panel's edges.
        QCOMPARE(label.box.left(), labelCentre - fm.horizontalAdvance(label.text) / 2);
        QCOMPARE(label.box.top(), output == 0 ? 59 : 107);
        QCOMPARE(label.colour, labelColour);
        // An inverted window's label sits in the gap, on the panel's own colour.
        QCOMPARE(label.boxColour, labelColour == Black ? scene.background : (output == 0 ? Blue : Crimson));
        QCOMPARE(itemsOf<TriangleItem>(items).size(), pulses ? 1 : 0);
    }

    // With a font the size of the window's, a window label at an end of the
    // scale would cover the scale text there; it moves sideways just clear of
    // it and stays on its line.
    void labelsLeaveTheScaleTextsReadable_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        // The label is centred at 515 and the right scale text starts at 551 or further left, so a
        // label wider than about 72 pixels reaches it.
        QTest::newRow("the start-up window at full scale") << 13 << false << 4000.0 << 5000.0;
        QTest::newRow("a larger font") << 16 << false << 4000.0 << 5000.0;
        QTest::newRow("a window at the scale start") << 13 << false << 0.0 << 1000.0;
        // 4600 lies at 18 + 509 = 527, so the gap's centre is 527 + 44 / 2 = 549, almost at the
        // start of the scale text.
        QTest::newRow("an inverted window's gap at full scale") << 13 << true << 4600.0 << 5000.0;
    }
    void labelsLeaveTheScaleTextsReadable()
    {
        QFETCH(int, pixelSize);
        QFETCH(bool, inverted);
        QFETCH(double, lower);
        QFETCH(double, upper);
        RangeScene scene = startupScene();
        scene.outputs[0] = OutputSettings{0, 0, inverted, lower, upper};
        QFont font;
        font.setPixelSize(pixelSize);
        const QFontMetrics fm(font);
        const PanelGeometry g = PanelGeometry::forSize(DefaultPanel);
        const QList<TextItem> texts = itemsOf<TextItem>(rangePanelItems(Panel::Conductivity, g, scene, fm));
        QCOMPARE(texts.size(), 3);
        const TextItem& label = texts[2];
        QCOMPARE(label.text, QStringLiteral("Optokoppler 1"));
        QCOMPARE(label.box.top(), 59);
        // The label's rows overlap those of the scale texts, so the boxes can be apart only if
        // they are clear of each other sideways.
        QVERIFY2(!label.box.intersects(texts[0].box) && !label.box.intersects(texts[1].box),
                 qPrintable(QStringLiteral("%1..%2").arg(label.box.left()).arg(label.box.right())));
        QVERIFY(label.box.left() >= 0 && label.box.right() < DefaultPanel.width());
    }

    // A window of zero width is drawn as its outline, and a window's edges are
    // part of it: they meet the ticks.
    void windowPixels()
    {
        RangeScene scene = startupScene();
        scene.outputs[0] = OutputSettings{0, 0, false, 2500, 2500};
        // Moves output 2 to the conductivity panel, so that one image shows both cases.
        scene.outputs[1] = OutputSettings{0, 0, false, 0, 5000};
        const QImage image = renderRangePanel(DefaultPanel, 1, Panel::Conductivity, scene, {}, smallFont());
        // Row 58 is the top edge of the window. The label's box starts at row 59 and would hide
        // the thin outline further down.
        QCOMPARE(at(image, 293, 58), White);
        QCOMPARE(at(image, 294, 58), Black);
        QCOMPARE(at(image, 295, 58), White);
        // Output 2 spans the scale from tick to tick, (18, 106) to (571, 118).
        for (const QPoint corner : {QPoint(18, 106), QPoint(571, 106), QPoint(18, 118), QPoint(571, 118)})
            QCOMPARE(at(image, corner.x(), corner.y()), Black);
        QCOMPARE(at(image, 19, 117), Crimson);
        QCOMPARE(at(image, 572, 112), White);
    }

    void needle_data()
    {
        QTest::addColumn<double>("lfNs");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<int>("needleX"); // panel x of the conductivity needle
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<int>("textCentre");
        QTest::addColumn<int>("temperatureX");
        // Stops: 589 − round(1.5 × 18) = 562 and 589 − round(2.3 × 18) = 548, from the scale start.
        QTest::newRow("worked example") << 2500000.0 << 25.0 << 294 << Yellow << 294 << 156;
        // The needle at 553 is still short of its stop at 562 and stands on the tick. The text
        // stops at 548, which is 18 + 548 = 566 on the panel.
        QTest::newRow("exactly full scale stays yellow") << 5000000.0 << 100.0 << 571 << Yellow << 566 << 571;
        // One nS too much does not move the needle by a pixel, so the colour must depend on the
        // reading and not on the position.
        QTest::newRow("just above full scale: red") << 5000001.0 << 0.0 << 571 << Red << 566 << 18;
        // The largest value of an unsigned 32-bit number. Needle and text are both at their stops,
        // 18 + 562 = 580 and 18 + 548 = 566.
        QTest::newRow("far above: stopped before the edge") << 4294967295.0 << 0.0 << 580 << Red << 566 << 18;
        // There is no stop on the left: −110.6 is rounded to −111, and 18 − 111 = −93 lies outside
        // the panel.
        QTest::newRow("negative: left of the scale") << -1000000.0 << 0.0 << -93 << Yellow << -93 << 18;
        // 150 × 5.53 = 829.5 is rounded to the even 830, which gives 848, beyond the panel's width
        // of 589.
        QTest::newRow("hot: temperature not limited") << 0.0 << 150.0 << 18 << Yellow << 18 << 848;
    }
    void needle()
    {
        QFETCH(double, lfNs);
        QFETCH(double, temperature);
        QFETCH(int, needleX);
        QFETCH(QColor, fill);
        QFETCH(int, textCentre);
        QFETCH(int, temperatureX);

        const PanelGeometry g = PanelGeometry::forSize(DefaultPanel);
        const LiveMarks live = marks(lfNs, temperature);
        const ConductivityNeedle needle = conductivityNeedle(g, live);
        QCOMPARE(g.m + needle.textX, textCentre);

        const QFontMetrics fm(smallFont());
        const QList<TriangleItem> lf =
            itemsOf<TriangleItem>(liveNeedleItems(Panel::Conductivity, g, live, fm));
        // A needle is two triangles on a common base at the axis, the lower one first. Corners 0
        // and 1 are the base, corner 2 is the tip.
        QCOMPARE(lf.size(), 2);
        for (const TriangleItem& t : lf) {
            QCOMPARE(t.fill, fill);
            QCOMPARE(t.corners[2].x(), needleX);
        }
        // The tips lie 3k = 36 below and 5k = 60 above the axis.
        QCOMPARE(lf[0].corners[2].y(), 82 + 36);
        QCOMPARE(lf[1].corners[2].y(), 82 - 60);
        QCOMPARE(lf[0].corners[0], QPoint(needleX - 3, 82));
        QCOMPARE(lf[0].corners[1], QPoint(needleX + 3, 82));

        const QList<TriangleItem> temp =
            itemsOf<TriangleItem>(liveNeedleItems(Panel::Temperature, g, live, fm));
        QCOMPARE(temp.size(), 2);
        QCOMPARE(temp[0].corners[2].x(), temperatureX);
        // The temperature needle stays yellow in each row, also at 150 °C, which is beyond its
        // scale.
        QCOMPARE(temp[0].fill, Yellow);
    }

    void needleTexts_data()
    {
        QTest::addColumn<int>("fullScale");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("nanoFactor");
        QTest::addColumn<double>("lfNs");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<QString>("a"); // at the conductivity needle
        QTest::addColumn<QString>("b"); // temperature
        QTest::addColumn<QString>("c"); // conductivity in µS, top left of the temperature panel
        // 2500000 / 1000 = 2500 in the unit of the range. At the needle the unit follows without a
        // space; in the corner of the other panel there is one.
        QTest::newRow("µS range") << 5000 << "µS" << 1000 << 2500000.0 << 23.5 << "2.500,0µS"
                                  << "23,5 °C"
                                  << "2.500,0 µS";
        // The needle's text uses the unit of the range, 150000000 / 1000000 = 150 mS, while the
        // corner text stays in µS: 150000000 / 1000 = 150000. A whole temperature is written
        // without decimals.
        QTest::newRow("150 mS in 200 mS") << 200 << "mS" << 1000000 << 150000000.0 << 25.0 << "150,0mS"
                                          << "25 °C"
                                          << "150.000,0 µS";
        // 123 nS are 0.123 µS, shown with one decimal as 0,1. The temperature gets no thousands
        // separator, unlike the conductivity.
        QTest::newRow("nS range") << 500 << "nS" << 1 << 123.0 << 6553.5 << "123,0nS"
                                  << "6553,5 °C"
                                  << "0,1 µS";
    }
    void needleTexts()
    {
        QFETCH(int, fullScale);
        QFETCH(QString, unit);
        QFETCH(int, nanoFactor);
        QFETCH(double, lfNs);
        QFETCH(double, temperature);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, c);

        const PanelGeometry g = PanelGeometry::forSize(DefaultPanel);
        const LiveMarks live = marks(lfNs, temperature, ScaleRange{fullScale, unit, nanoFactor});
        const QFontMetrics fm(smallFont());
        const QList<TextItem> lf = itemsOf<TextItem>(liveNeedleItems(Panel::Conductivity, g, live, fm));
        const QList<TextItem> temp = itemsOf<TextItem>(liveNeedleItems(Panel::Temperature, g, live, fm));
        QCOMPARE(lf.size(), 2);
        QCOMPARE(temp.size(), 2);
        QCOMPARE(lf[0].text, a);
        QCOMPARE(lf[1].text, b);
        // The second text stands in the corner at a fixed place and shows the quantity of the
        // other panel, so both readings can be read on either one.
        QCOMPARE(lf[1].box.topLeft(), QPoint(10, 5));
        QCOMPARE(temp[0].text, b);
        QCOMPARE(temp[0].box.top(), 25);
        QCOMPARE(temp[1].text, c);
        QCOMPARE(temp[1].box.topLeft(), QPoint(10, 5));
        for (const TextItem& text : lf + temp) {
            QCOMPARE(text.colour, Black);
            QCOMPARE(text.boxColour, White);
        }
    }

    // Texts that would run off the panel are moved just inside it.
    void textsStayInside()
    {
        QFont wide;
        wide.setPixelSize(20);
        const QFontMetrics fm(wide);
        const PanelGeometry g = PanelGeometry::forSize(DefaultPanel);
        const QList<TextItem> scale =
            itemsOf<TextItem>(scaleItems(Panel::Conductivity, g, startupScene(), fm));
        // Makes sure that the font is wide enough for the test: at its usual place, x = 551, the
        // text would pass the right edge.
        QVERIFY(551 + scale[1].box.width() > 589);
        // 588 is the last pixel column of a panel 589 wide.
        QCOMPARE(scale[1].box.right(), 588);

        // At a reading of 0 the text would be centred at x = 18, and with this font half of it is
        // wider than that.
        const QList<TextItem> atZero =
            itemsOf<TextItem>(liveNeedleItems(Panel::Conductivity, g, marks(0, 0), fm));
        QCOMPARE(atZero[0].box.left(), 0);
        // 9e9 nS is far over full scale, so the text starts from its stop at 566 and still has to
        // move left.
        const QList<TextItem> atTop =
            itemsOf<TextItem>(liveNeedleItems(Panel::Conductivity, g, marks(9e9, 0), fm));
        QCOMPARE(atTop[0].box.right(), 588);
    }

    // The picture of a high-resolution screen has the screen's pixels; the
    // painter it was drawn with is left as it was.
    void devicePixelRatio()
    {
        const QImage image = renderRangePanel(DefaultPanel, 2, Panel::Conductivity, startupScene(),
                                              marks(2500000, 25), QFont());
        QCOMPARE(image.size(), DefaultPanel * 2);
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QCOMPARE(image.deviceIndependentSize().toSize(), DefaultPanel);
        // The axis is one logical pixel, two device pixels, thick.
        int axisRows = 0;
        // The axis at y = 82 takes the device rows 164 and 165, inside the rows searched. Column
        // 400 is x = 200 on the panel, away from the ticks, the window and the needle.
        for (int y = 150; y < 180; ++y)
            axisRows += at(image, 400, y) == Black ? 1 : 0;
        QCOMPARE(axisRows, 2);

        // The image is not filled first, since only the painter's state is looked at and not the
        // pixels. It is declared before the painter because it must outlive it.
        QImage canvas(DefaultPanel, QImage::Format_RGB32);
        QPainter painter(&canvas);
        // Pen and brush get unusual values, so that a drawing routine which leaves its own behind
        // is noticed.
        painter.setPen(QPen(Qt::green, 3));
        painter.setBrush(Qt::cyan);
        drawRangePanel(painter, DefaultPanel, Panel::Temperature, startupScene(), marks(0, 30));
        QCOMPARE(painter.pen(), QPen(Qt::green, 3));
        QCOMPARE(painter.brush(), QBrush(Qt::cyan));
    }
};

KSD_REGISTER_TEST(TestRangePanel);
#include "tst_rangepanel.moc"
