/*
 * Renders settings as rows of section, caption and text, then either lays the rows out as an
 * aligned table or compares two lists of them. The text is made in settingRows() alone, so table
 * and comparison share wording, units and rounding. Rows of one section stand together in a fixed
 * order, and both users rely on it: tableLines() prints a heading when the section changes, and
 * differenceLines() pairs rows by position. A choice that is not made becomes a dash instead of an
 * error.
 */
#include "SettingsTable.h"

#include "Texts.h"
#include "common/NumberFormat.h"
#include "common/ResourceStrings.h"
#include "config/RangeTable.h"

#include <algorithm>

namespace cli {

using config::SettingId;

namespace {

// As a spin edit shows it: one decimal, decimal comma, no thousands points.
QString spinText(double value)
{
    // The points are removed after formatting, so 1.234,5 becomes 1234,5 and the decimal comma
    // stays.
    return numfmt::formatFixed(value, 1).remove(QLatin1Char('.'));
}

// A caption as a row heading: the window's text without its colon or trailing blank.
QString heading(const char* windowText)
{
    // The lookup needs the window's exact source text, colon and blanks included, so trimming
    // comes after it. Trimming before the colon test also catches a colon that is followed by a
    // blank.
    QString text = windowCaption(windowText).trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

QString none()
{
    return QStringLiteral("–");
}

// The caption of the checked button of a group, or a dash when none is.
QString checkedOf(const config::Settings& s, std::initializer_list<std::pair<SettingId, const char*>> group)
{
    // The first checked button in the order given wins; later ones are not looked at.
    for (const auto& [id, caption] : group)
        if (s.isChecked(id))
            return windowCaption(caption).trimmed();
    return none();
}

QString listText(int index, const QStringList& items)
{
    // A negative index, as for a list without a selection, and one past the end both give the
    // dash.
    return index >= 0 && index < items.size() ? items.at(index) : none();
}

QString yesNo(bool value)
{
    return value ? Texts::tr("ja") : Texts::tr("nein");
}

} // namespace

QList<SettingRow> settingRows(const config::Settings& s, const config::EditingRules& rules,
                              RowSelection selection)
{
    QList<SettingRow> rows;
    const QString page = windowCaption("Einstellungen");
    const int range = s.index(SettingId::CB_Messbereich);
    rows.append(
        {page, heading("Mesbereich Auswahl"),
         config::isValidRangeIndex(range) ? QString::fromUtf8(config::rangeRow(range).itemText) : none()});
    rows.append({page, heading("Zellkonstante"),
                 checkedOf(s, {{SettingId::RB_ZK_1, "ZK 1"},
                               {SettingId::RB_ZK_01, "ZK 01"},
                               {SettingId::RB_ZK_001, "ZK 001"}})});
    rows.append({page, heading("ZK Abgleich"), spinText(s.number(SettingId::FSE_ZK)) + QStringLiteral(" %")});
    rows.append({page, heading("Temperaturkompensation"),
                 checkedOf(s, {{SettingId::RB_TK_NAT, "TK-Nat "}, {SettingId::RB_TK_LIN, "TK-Lin"}})});
    rows.append({page, heading("TK-Lin"), spinText(s.number(SettingId::SE_TK_LIN)) + QStringLiteral(" %")});
    rows.append({page, heading("Referenz Temperatur"),
                 checkedOf(s, {{SettingId::RB_RT_20, "20°"}, {SettingId::RB_RT_25, "25°"}})});
    rows.append({page, heading("Messart"),
                 checkedOf(s, {{SettingId::RB_LF, "Leitfähigkeit (Siemens)"},
                               {SettingId::RB_Ohm, "Widerstand (Ohm)"}})});

    // The position in these lists is the index held in the settings, so the order of the texts
    // must not change.
    const QStringList sources{rs::rsquellelf(), rs::rsquelletemp()};
    const QStringList functions{rs::rsfunktionsp(), rs::rsfunktionpf()};
    for (int output = 0; output < 2; ++output) {
        const config::OutputIds& ids = config::outputIds(output);
        const config::OutputView& view = rules.outputView(output);
        const QString section = windowCaption(output == 0 ? "Optokoppler 1" : "Optokoppler 2");
        // With Shown, an output gives 7 rows for switch points or 4 for pulses, so two lists can
        // differ in length. With All it gives 8 either way, and the list has 7 + 2 * 8 = 23 rows
        // whatever the settings are.
        const bool all = selection == RowSelection::All;
        const bool pulses = view.controls == config::OutputControls::Pulses;
        rows.append({section, heading("Quelle"), listText(s.index(ids.source), sources)});
        rows.append({section, heading("Funktion:"), listText(s.index(ids.function), functions)});
        if (all || !pulses) {
            const QString unit = QLatin1Char(' ') + view.unitText;
            const QString seconds = QLatin1Char(' ') + windowCaption("Sekunden");
            // As the transmitter stores them: whole units.
            rows.append(
                {section, heading("von:"), spinText(config::storedSwitchPoint(s.number(ids.lower))) + unit});
            rows.append(
                {section, heading("bis:"), spinText(config::storedSwitchPoint(s.number(ids.upper))) + unit});
            rows.append({section, heading("Einschaltverzögerung:"), s.text(ids.delayOn) + seconds});
            rows.append({section, heading("Ausschaltverzögerung:"), s.text(ids.delayOff) + seconds});
            rows.append({section, heading("Invertiert"), yesNo(s.isChecked(ids.invert))});
        }
        if (all || pulses) {
            rows.append({section, Texts::tr("Impulsfrequenz"),
                         checkedOf(s, {{ids.freq100, "100Hz"}, {ids.freq1k, "1kHz"}})});
            // The scale is a text of the rules' view and not a setting of its own, so All leaves
            // it out.
            if (!all)
                rows.append({section, Texts::tr("Skala"), view.scaleText});
        }
    }
    return rows;
}

QStringList tableLines(const QList<SettingRow>& rows)
{
    // Room for the longest caption and its colon. If that caption has 22 characters, width is 23
    // and each caption is padded to 24, which leaves at least one blank before the value.
    qsizetype width = 0;
    for (const SettingRow& row : rows)
        width = std::max(width, row.caption.size() + 1);
    QStringList lines;
    QString section;
    for (const SettingRow& row : rows) {
        if (row.section != section) {
            section = row.section;
            lines << section;
        }
        lines << QStringLiteral("  ") + (row.caption + QLatin1Char(':')).leftJustified(width + 1) + row.value;
    }
    return lines;
}

QStringList differenceLines(const QList<SettingRow>& expected, const QList<SettingRow>& actual)
{
    QStringList lines;
    // Pairing by position only works for lists built alike. The texts are compared, so 2.31 and
    // 2.34 in a one-decimal field both read 2,3 and count as equal.
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        if (expected[i].value == actual[i].value)
            continue;
        // One arg() call with all four texts fills the places in a single pass; chained calls
        // would also replace a %1 that happens to stand in a value.
        lines << Texts::tr("%1, %2: geschrieben %3, gelesen %4")
                     .arg(expected[i].section, expected[i].caption, expected[i].value, actual[i].value);
    }
    return lines;
}

} // namespace cli
