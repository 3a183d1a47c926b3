/*
 * Checks a fixed table of choices against the settings and returns the translated names of those
 * with nothing selected. Each entry groups the settings that form one choice; hasSelection()
 * judges a member by its kind, and one selected member is enough. The order of the table is the
 * order of the result.
 */
#include "Selections.h"

#include "common/NumberFormat.h"

#include <QCoreApplication>
#include <array>

namespace config {

namespace {

using S = SettingId;

// Marks an unused member slot; it is no setting that could be looked up, so it has to be skipped
// before hasSelection().
constexpr S None = S::Count;

struct Choice {
    std::array<S, 3> members; // one list, or the buttons of one group; None fills up
    const char* name;         // translatable
    int output;               // -1 for the general settings, else 0 or 1
};

const std::array<Choice, 11>& choices()
{
    static const std::array<Choice, 11> all{{
        {{S::CB_Messbereich, None, None}, QT_TRANSLATE_NOOP("Selections", "Messbereich"), -1},
        {{S::RB_ZK_1, S::RB_ZK_01, S::RB_ZK_001}, QT_TRANSLATE_NOOP("Selections", "Zellkonstante"), -1},
        {{S::RB_TK_NAT, S::RB_TK_LIN, None}, QT_TRANSLATE_NOOP("Selections", "Temperaturkompensation"), -1},
        {{S::RB_RT_20, S::RB_RT_25, None}, QT_TRANSLATE_NOOP("Selections", "Referenz Temperatur"), -1},
        {{S::RB_LF, S::RB_Ohm, None}, QT_TRANSLATE_NOOP("Selections", "Messart"), -1},
        {{S::CB_relias_quelle, None, None}, QT_TRANSLATE_NOOP("Selections", "Quelle"), 0},
        {{S::CB_relais_funktion, None, None}, QT_TRANSLATE_NOOP("Selections", "Funktion"), 0},
        {{S::RB_Relais1_100, S::RB_Relais1_1k, None}, QT_TRANSLATE_NOOP("Selections", "Frequenz"), 0},
        {{S::CB_relias_quelle2, None, None}, QT_TRANSLATE_NOOP("Selections", "Quelle"), 1},
        {{S::CB_relais_funktion2, None, None}, QT_TRANSLATE_NOOP("Selections", "Funktion"), 1},
        {{S::RB_Relais2_100, S::RB_Relais2_1k, None}, QT_TRANSLATE_NOOP("Selections", "Frequenz"), 1},
    }};
    return all;
}

bool hasSelection(const Settings& settings, SettingId id)
{
    const SettingInfo& info = settingInfo(id);
    if (info.kind == SettingKind::List) {
        const int index = settings.index(id);
        // For the range list 0 to 19 count as selected; -1 is what setIndex() stores for an index
        // it refuses.
        return index >= 0 && index <= static_cast<int>(info.maximum);
    }
    return settings.isChecked(id);
}

} // namespace

QStringList choicesWithoutSelection(const Settings& settings)
{
    QStringList names;
    for (const Choice& choice : choices()) {
        bool selected = false;
        for (const S id : choice.members)
            selected = selected || (id != None && hasSelection(settings, id));
        if (selected)
            continue;
        // Translated on each call, since QT_TRANSLATE_NOOP only marks the text and the static
        // table keeps it in the source language.
        QString name = QCoreApplication::translate("Selections", choice.name);
        // Both outputs use the same three names, so the prefix tells them apart: output 0 gives
        // "Optokoppler 1, Frequenz".
        if (choice.output >= 0)
            name = QCoreApplication::translate("Selections", "Optokoppler %1")
                       .arg(numfmt::formatInteger(choice.output + 1)) +
                   QStringLiteral(", ") + name;
        names << name;
    }
    return names;
}

} // namespace config
