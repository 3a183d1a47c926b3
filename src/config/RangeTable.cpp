/*
 * Keeps the measuring ranges in one constant table and answers lookups by row index.
 * rangeValuesFor() copies a row's values and adds the switch-point step that follows from its
 * decimals. The settings store the selected range as this index, so moving a row changes what a
 * stored index means.
 */
#include "RangeTable.h"

namespace config {

namespace {

// A mark occurs only together with an enabled offer, Offered or Red.
constexpr CellRule offeredForced{CellOffer::Offered, CellMark::Forced};
constexpr CellRule offeredFallback{CellOffer::Offered, CellMark::Fallback};
constexpr CellRule offered{CellOffer::Offered, CellMark::None};
constexpr CellRule redFallback{CellOffer::Red, CellMark::Fallback};
constexpr CellRule red{CellOffer::Red, CellMark::None};
constexpr CellRule off{CellOffer::Off, CellMark::None};
constexpr CellRule offBlue{CellOffer::OffBlue, CellMark::None};

// At most one cell of a row is marked, and a Forced cell is the only one its row enables.
// fullScale times nanoFactor gives nanosiemens: 5000 µS * 1000 = 5,000,000 nS.
const std::array<RangeRow, RangeCount> rows{{
    {"200mS", 200, "mS", 1000000, 1, {offeredForced, off, off}},
    {"100mS", 100, "mS", 1000000, 1, {offeredForced, off, off}},
    {"50mS", 50, "mS", 1000000, 2, {offeredForced, off, off}},
    {"20mS", 20, "mS", 1000000, 2, {offeredForced, off, off}},
    {"10mS", 10, "mS", 1000000, 2, {offeredForced, off, off}},
    {"5.000µS", 5000, "µS", 1000, 0, {offeredForced, off, off}},
    {"2.000µS", 2000, "µS", 1000, 0, {offeredForced, off, off}},
    {"1.000µS", 1000, "µS", 1000, 0, {offeredFallback, red, off}},
    {"500µS", 500, "µS", 1000, 1, {redFallback, offered, off}},
    {"200µS", 200, "µS", 1000, 1, {redFallback, offered, off}},
    {"100µS", 100, "µS", 1000, 1, {red, offered, offered}},
    {"50µS", 50, "µS", 1000, 2, {offBlue, red, offeredFallback}},
    {"20µS", 20, "µS", 1000, 2, {offBlue, red, offeredFallback}},
    {"10µS", 10, "µS", 1000, 2, {offBlue, red, offeredFallback}},
    {"5.000nS", 5000, "nS", 1, 0, {offBlue, offBlue, offeredForced}},
    {"2.000nS", 2000, "nS", 1, 0, {offBlue, offBlue, offeredForced}},
    {"1.000nS", 1000, "nS", 1, 0, {offBlue, offBlue, offeredForced}},
    {"500nS", 500, "nS", 1, 0, {offBlue, offBlue, offeredForced}},
    {"200nS", 200, "nS", 1, 0, {offBlue, offBlue, offeredForced}},
    {"100nS", 100, "nS", 1, 0, {offBlue, offBlue, offeredForced}},
}};

} // namespace

bool isValidRangeIndex(int index)
{
    // Refuses -1, which the settings hold when no range is selected.
    return index >= 0 && index < RangeCount;
}

const RangeRow& rangeRow(int index)
{
    // at() throws std::out_of_range for a bad index; -1 turns into a huge unsigned value and
    // throws too.
    return rows.at(static_cast<std::size_t>(index));
}

double switchPointStepFor(int decimals)
{
    if (decimals == 0)
        return 5;
    if (decimals == 1)
        return 0.5;
    return 0.05;
}

RangeValues rangeValuesFor(int index)
{
    const RangeRow& row = rangeRow(index);
    RangeValues values;
    values.fullScale = row.fullScale;
    // The "µ" takes two bytes in UTF-8, so a Latin-1 conversion would garble the unit.
    values.unit = QString::fromUtf8(row.unit);
    values.nanoFactor = row.nanoFactor;
    values.decimals = row.decimals;
    values.switchPointStep = switchPointStepFor(row.decimals);
    return values;
}

} // namespace config
