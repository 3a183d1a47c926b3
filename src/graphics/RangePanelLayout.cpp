/*
 * Works out where each shape of a range panel goes and returns the shapes as draw items; nothing
 * is painted here. rangePanelItems lists the scale first and the outputs after it, so an output
 * lies over the scale where they meet, and liveNeedleItems builds a separate list from the live
 * marks. A value's place is the margin g.m plus its scaleOffset, while bands and needles are
 * stacked from the axis g.y0 in steps of g.k. Every text passes through text(), which keeps it on
 * the panel.
 */
#include "RangePanelLayout.h"

#include "common/NumberFormat.h"
#include "common/TemperatureScale.h"

#include <algorithm>
#include <array>

namespace graphics {

namespace {

const QColor Black(Qt::black);
const QColor White(Qt::white);

// A text whose box starts at x; moved just enough to stay inside the panel
// where it would run off an edge.
TextItem text(const QString& s, int width, int x, int y, const QColor& colour, const QColor& box,
              const QFontMetrics& fm, int panelWidth)
{
    // A text wider than the panel keeps its x, because std::clamp needs an upper bound that is not
    // below the lower one. On a panel of 600 a text 50 wide at x 580 moves to 550.
    if (width <= panelWidth)
        x = std::clamp(x, 0, panelWidth - width);
    return TextItem{QRect(x, y, width, fm.height()), s, colour, box};
}

TextItem text(const QString& s, int x, int y, const QColor& colour, const QColor& box, const QFontMetrics& fm,
              int panelWidth)
{
    return text(s, fm.horizontalAdvance(s), x, y, colour, box, fm, panelWidth);
}

bool onPanel(const OutputSettings& output, Panel panel)
{
    return (output.source == 0) == (panel == Panel::Conductivity);
}

double pixelsPerUnit(Panel panel, const PanelGeometry& g, const RangeScene& scene)
{
    return g.pixelsPer(panel == Panel::Conductivity ? scene.range.fullScale : temperature::FullScaleCelsius);
}

// The two triangles of a needle standing at x, 6 pixels wide at the axis.
void addNeedle(DrawList& items, const PanelGeometry& g, int x, const QColor& fill)
{
    // Both triangles share the base on the axis. The first points down three bands, the second up
    // five: with y0 130 and k 20 the tips stand at 190 and 30.
    items.push_back(
        TriangleItem{{QPoint(x - 3, g.y0), QPoint(x + 3, g.y0), QPoint(x, g.y0 + 3 * g.k)}, fill});
    items.push_back(
        TriangleItem{{QPoint(x - 3, g.y0), QPoint(x + 3, g.y0), QPoint(x, g.y0 - 5 * g.k)}, fill});
}

} // namespace

namespace {

// The scale's texts, "0" and full scale, where they stand above the axis.
std::array<TextItem, 2> scaleTexts(Panel panel, const PanelGeometry& g, const RangeScene& scene,
                                   const QFontMetrics& fm)
{
    // scaleItems draws these boxes and outputItems tests its labels against them, so both must get
    // them from here for the test to match the picture.
    const int m = g.m;
    const int end = g.scaleEnd();
    if (panel == Panel::Conductivity) {
        const QString unit = QLatin1Char(' ') + scene.range.unit;
        return {text(QLatin1Char('0') + unit, m - 5, g.y0 - 20, Black, scene.background, fm, g.width),
                text(numfmt::formatInteger(scene.range.fullScale) + unit, end - 20, g.y0 - 20, Black,
                     scene.background, fm, g.width)};
    }
    // The top of the temperature scale stands one pixel higher.
    return {text(QStringLiteral("0 °C"), m - 5, g.y0 - 20, Black, scene.background, fm, g.width),
            text(numfmt::formatInteger(temperature::FullScaleCelsius) + QStringLiteral(" °C"), end - 20,
                 g.y0 - 21, Black, scene.background, fm, g.width)};
}

// An output's label that would cover a scale text moves sideways just clear of
// it, where the panel has room; the scale's ends must stay readable.
TextItem clearOfScaleTexts(TextItem label, const std::array<TextItem, 2>& scale, int panelWidth)
{
    constexpr int Gap = 2;
    // Each pass tests the box as the pass before left it. A scale text over pixels 10 to 39 and a
    // label 50 wide at 20 overlap; the label's centre lies further right, so it moves to 42,
    // leaving pixels 40 and 41 free. Without room for the move the label stays where it is.
    for (const TextItem& covered : scale) {
        if (!label.box.intersects(covered.box))
            continue;
        const bool leftOfIt = label.box.center().x() <= covered.box.center().x();
        const int x = leftOfIt ? covered.box.left() - Gap - label.box.width() : covered.box.right() + 1 + Gap;
        if (x >= 0 && x + label.box.width() <= panelWidth)
            label.box.moveLeft(x);
    }
    return label;
}

} // namespace

DrawList scaleItems(Panel panel, const PanelGeometry& g, const RangeScene& scene, const QFontMetrics& fm)
{
    const int m = g.m;
    const int end = g.scaleEnd();
    // The end ticks reach one band above and one band below the axis, since c is y0 − k.
    DrawList items{
        LineItem{QPoint(m, g.y0), QPoint(end, g.y0)},
        LineItem{QPoint(m, g.c), QPoint(m, g.y0 + g.k)},
        LineItem{QPoint(end, g.c), QPoint(end, g.y0 + g.k)},
    };
    for (const TextItem& scaleText : scaleTexts(panel, g, scene, fm))
        items.push_back(scaleText);
    return items;
}

// Output 1 is stacked above the axis and output 2 below it. Pulses give a wedge over the whole
// scale, switch points give one band between them, or two bands outside them when inverted. The
// label comes last, so that it lies over its band. An output of the other panel, or one with a
// function other than 0 or 1, gives an empty list.
DrawList outputItems(int output, Panel panel, const PanelGeometry& g, const RangeScene& scene,
                     const QFontMetrics& fm)
{
    const OutputSettings& o = scene.outputs.at(static_cast<std::size_t>(output));
    if (!onPanel(o, panel) || (o.function != 0 && o.function != 1))
        return {};
    const bool below = output == 1; // output 2 is drawn under the axis
    const int m = g.m;
    const int k = g.k;
    const int y0 = g.y0;
    const int end = g.scaleEnd();
    const QColor colour = outputColour(output);
    const QColor yellow = QColor::fromRgb(LabelRgb);
    // The label starts one pixel inside the row of the plain band: with y0 130 and k 20 at 91 for
    // output 1 and at 171 for output 2.
    const int labelTop = below ? y0 + 2 * k + 1 : y0 - 2 * k + 1;
    const QString number = numfmt::formatInteger(output + 1);
    DrawList items;

    if (o.function == 1) {
        // The wedge starts a little beyond the ends of the ticks, 22 pixels from the axis for k
        // 20. Both wedges have no height at zero and are highest at full scale, where they reach
        // from 1.1 to 3 bands away from the axis.
        const int ramp = scaledMargin(1.1, k);
        if (below)
            items.push_back(TriangleItem{
                {QPoint(m, y0 + 3 * k), QPoint(end, y0 + ramp), QPoint(end, y0 + 3 * k)}, colour});
        else
            items.push_back(TriangleItem{
                {QPoint(m, y0 - ramp), QPoint(end, y0 - ramp), QPoint(end, y0 - 3 * k)}, colour});
        const QString label = scene.pulseLabel + number;
        const int x = (g.width - 2 * m) / 2 + m - fm.horizontalAdvance(label) / 2;
        items.push_back(text(label, x, labelTop, yellow, colour, fm, g.width));
        return items;
    }

    const double f = pixelsPerUnit(panel, g, scene);
    // Offsets count from the left end of the scale, so the margin is added wherever they are used.
    // With m 20, L 1340 and full scale 5000, points 4000 and 5000 give 1072 and 1340, and the
    // label is centred on 1226.
    const int a = scaleOffset(o.lower, f);
    const int b = scaleOffset(o.upper, f);
    // Inverted, output 2 moves its band up one row, next to the axis, while its label keeps its
    // row and so stands below the band. Output 1 uses the same row either way.
    const int bandTop = below ? (o.inverted ? y0 + k : y0 + 2 * k) : y0 - 2 * k;
    const int bandBottom = bandTop + k;
    const QString label = scene.windowLabel + QLatin1Char(' ') + number;
    const int x = m + a + (b - a) / 2 - fm.horizontalAdvance(label) / 2;
    const std::array<TextItem, 2> scale = scaleTexts(panel, g, scene, fm);
    if (o.inverted) {
        // The label stands outside these two bands or in the gap between them, hence black on the
        // panel's background instead of yellow on the output's colour. A lower point of 0 makes
        // the first rectangle one pixel wide, which is painted as a line.
        items.push_back(RectItem{QPoint(m, bandTop), QPoint(m + a, bandBottom), colour});
        items.push_back(RectItem{QPoint(m + b, bandTop), QPoint(end, bandBottom), colour});
        items.push_back(clearOfScaleTexts(text(label, x, labelTop, Black, scene.background, fm, g.width),
                                          scale, g.width));
    } else {
        items.push_back(RectItem{QPoint(m + a, bandTop), QPoint(m + b, bandBottom), colour});
        items.push_back(
            clearOfScaleTexts(text(label, x, labelTop, yellow, colour, fm, g.width), scale, g.width));
    }
    return items;
}

DrawList rangePanelItems(Panel panel, const PanelGeometry& g, const RangeScene& scene, const QFontMetrics& fm)
{
    DrawList items = scaleItems(panel, g, scene, fm);
    for (int output = 0; output < 2; ++output) {
        const DrawList more = outputItems(output, panel, g, scene, fm);
        items.insert(items.end(), more.begin(), more.end());
    }
    return items;
}

ConductivityNeedle conductivityNeedle(const PanelGeometry& g, const LiveMarks& marks)
{
    const double fullScaleNs = static_cast<double>(marks.range.fullScale) * marks.range.nanoFactor;
    ConductivityNeedle needle;
    needle.overRange = marks.values.conductivityNs > fullScaleNs;
    // The cap is an offset too, so the margin comes on top when the needle is drawn. For width
    // 1380 and m 20 the offset stops at 1350 and the needle at 1370, 10 pixels past the end of the
    // scale, where a reading over the range still shows. Only the right side is limited.
    needle.x = std::min(scaleOffset(marks.values.conductivityNs, g.pixelsPer(fullScaleNs)),
                        g.width - scaledMargin(1.5, g.m));
    // The text stops earlier than the needle, at offset 1334 in the same example, which leaves
    // more room for its right half.
    needle.textX = std::min(needle.x, g.width - scaledMargin(2.3, g.m));
    return needle;
}

DrawList liveNeedleItems(Panel panel, const PanelGeometry& g, const LiveMarks& marks, const QFontMetrics& fm)
{
    DrawList items;
    const LiveValues& live = marks.values;
    const QString temperature = numfmt::formatGeneral(live.temperature) + QStringLiteral(" °C");
    if (panel == Panel::Conductivity) {
        const ConductivityNeedle needle = conductivityNeedle(g, marks);
        addNeedle(items, g, g.m + needle.x, QColor::fromRgb(needle.overRange ? OverRangeRgb : LabelRgb));
        const int nano = marks.range.nanoFactor > 0 ? marks.range.nanoFactor : 1;
        const QString value = numfmt::formatFixed(live.conductivityNs / nano, 1) + marks.range.unit;
        const int width = fm.horizontalAdvance(value);
        // Half the text width, with halves going to the even neighbour: 45 gives 22 and 47 gives
        // 24.
        const int x = g.m + needle.textX - scaledMargin(0.5, width);
        items.push_back(text(value, width, x, 25, Black, White, fm, g.width));
        // The other quantity stands at a fixed place in the top left corner, so each panel shows
        // both readings.
        items.push_back(text(temperature, 10, 5, Black, White, fm, g.width));
    } else {
        // This offset has no cap like the conductivity needle's: above full scale the needle moves
        // on to the right, and only its text is held on the panel.
        const int t = scaleOffset(live.temperature, g.pixelsPer(temperature::FullScaleCelsius));
        addNeedle(items, g, g.m + t, QColor::fromRgb(LabelRgb));
        const int width = fm.horizontalAdvance(temperature);
        const int x = g.m + t - scaledMargin(0.5, width);
        items.push_back(text(temperature, width, x, 25, Black, White, fm, g.width));
        // Here the value is shown in µS whatever unit the range uses; 4210000 nS becomes 4210.
        const QString conductivity =
            numfmt::formatFixed(live.conductivityNs / 1000.0, 1) + QStringLiteral(" µS");
        items.push_back(text(conductivity, 10, 5, Black, White, fm, g.width));
    }
    return items;
}

QColor outputColour(int output)
{
    // Any index other than 0 gets the second output's colour.
    return QColor::fromRgb(output == 0 ? Output1Rgb : Output2Rgb);
}

} // namespace graphics
