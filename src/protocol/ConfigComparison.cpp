/*
 * Builds snapshots from decoded fields or from the window's settings and compares two of them
 * setting by setting. One shared walk over the settings drives both the yes-or-no answer and the
 * list of rows, so the two cover the same settings in the same order. Equality is decided on the
 * keys, never on the texts; the texts are made for display and get the stored values added where
 * they would seem to contradict the result.
 */
#include "ConfigComparison.h"

#include "ComparisonFields.h"

#include <algorithm>

namespace protocol {

using namespace comparison;

namespace {

// Rows that only a configuration from elsewhere can need.
bool rowShown(Field field, int output, const ConfigSnapshot& first, const ConfigSnapshot& second)
{
    // Hiding a row loses no difference: hidden flag bits are 0 on both sides, and two full scales
    // that both follow from their range can differ only if the range or cell constant row differs
    // too.
    switch (field) {
    case Field::FullScale:
        return !fullScaleFollowsRange(first.fields()) || !fullScaleFollowsRange(second.fields());
    case Field::GeneralBits:
    case Field::OutputBits:
        return keyOf(first, field, output).stored != 0 || keyOf(second, field, output).stored != 0;
    default:
        return true;
    }
}

ComparisonRow rowOf(Field field, int output, const ConfigSnapshot& first, const ConfigSnapshot& second)
{
    ComparisonRow row;
    row.caption = captionOf(field, output);
    row.first = valueText(first, field, output);
    row.second = valueText(second, field, output);
    row.differs = !(keyOf(first, field, output) == keyOf(second, field, output));
    // A number that reads the same can be kept differently (under another cell
    // constant), and one that reads differently can be kept alike (a tenth that is
    // not sent); the stored values then tell why the row is marked as it is.
    const bool number = field == Field::FullScale || field == Field::Lower || field == Field::Upper;
    // True when the keys differ but the texts match, or the keys match but the texts differ.
    if (number && row.differs == (row.first == row.second)) {
        const auto explain = [](QString& text, qint64 stored) {
            const QString storedText = storedValueText(stored);
            // A text that already is the bare device value is not followed by the same value in
            // brackets.
            if (text != storedText)
                text += QStringLiteral(" (") + storedText + QLatin1Char(')');
        };
        explain(row.first, keyOf(first, field, output).stored);
        explain(row.second, keyOf(second, field, output).stored);
    }
    return row;
}

// Visits the 9 general settings once with output -1, then the 9 output settings for each output,
// 27 calls in all. The order of the rows comes from here.
template <typename Visit> void forEachSetting(Visit visit)
{
    for (Field field : generalFields)
        visit(field, -1);
    for (int output = 0; output < 2; ++output)
        for (Field field : outputFields)
            visit(field, output);
}

} // namespace

ConfigSnapshot ConfigSnapshot::fromFields(const ConfigFields& fields)
{
    ConfigSnapshot snapshot;
    snapshot.m_fields = fields;
    return snapshot;
}

ConfigSnapshot ConfigSnapshot::fromSettings(const config::Settings& settings,
                                            const config::EditingRules& rules)
{
    ConfigSnapshot snapshot;
    Shown shown;
    // Fills the fields and the delayIsByte flags in one call, so `shown` has to be copied into the
    // snapshot after it.
    snapshot.m_fields = configFieldsOf(settings, rules, &shown.delayIsByte);
    for (int output = 0; output < 2; ++output) {
        const config::OutputIds& ids = config::outputIds(output);
        // The slots must agree with pointSlot and delaySlot: the second output starts at 2, with
        // lower or on first, then upper or off.
        const auto slot = static_cast<std::size_t>(output) * 2;
        shown.points[slot] = config::storedSwitchPoint(settings.number(ids.lower));
        shown.points[slot + 1] = config::storedSwitchPoint(settings.number(ids.upper));
        shown.delays[slot] = settings.text(ids.delayOn);
        shown.delays[slot + 1] = settings.text(ids.delayOff);
    }
    snapshot.m_shown = shown;
    return snapshot;
}

// Checks the settings whose rows may be hidden as well.
bool ConfigSnapshot::sameAs(const ConfigSnapshot& other) const
{
    bool same = true;
    forEachSetting([&](Field field, int output) {
        if (!(keyOf(*this, field, output) == keyOf(other, field, output)))
            same = false;
    });
    return same;
}

QList<ComparisonRow> compareConfigurations(const ConfigSnapshot& first, const ConfigSnapshot& second)
{
    QList<ComparisonRow> rows;
    forEachSetting([&](Field field, int output) {
        if (rowShown(field, output, first, second))
            rows << rowOf(field, output, first, second);
    });
    return rows;
}

int differenceCount(const QList<ComparisonRow>& rows)
{
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const ComparisonRow& r) { return r.differs; }));
}

} // namespace protocol
