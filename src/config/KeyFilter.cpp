/*
 * Works out the text an edit would hold after a key and accepts or refuses the key by that result.
 * acceptNumberKey() first drops characters it does not know, then checks the candidate from
 * textAfterKey() for commas, decimals and bound. Neither function changes the edit.
 */
#include "KeyFilter.h"

#include "common/NumberFormat.h"

namespace config {

namespace {

constexpr QChar Backspace = QLatin1Char('\b');
constexpr QChar Comma = QLatin1Char(',');

} // namespace

QString textAfterKey(const KeyEdit& edit, QChar key)
{
    QString text = edit.text;
    if (edit.selectionLength > 0) {
        text.remove(edit.selectionStart, edit.selectionLength);
        if (key != Backspace)
            text.insert(edit.selectionStart, key);
        return text;
    }
    // A caret beyond the end is pulled back, because QString::insert() would otherwise pad the gap
    // with blanks.
    const int cursor = qBound(0, edit.cursor, static_cast<int>(text.size()));
    if (key == Backspace) {
        if (cursor > 0)
            text.remove(cursor - 1, 1);
        return text;
    }
    text.insert(cursor, key);
    return text;
}

bool acceptNumberKey(const KeyEdit& edit, int decimals, double bound, QChar key)
{
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (!digit && key != Comma && key != Backspace)
        return false;
    if (key == Backspace && edit.text.isEmpty())
        return false;
    const QString after = textAfterKey(edit, key);
    if (key == Comma) {
        if (decimals <= 0 || after.count(Comma) > 1)
            return false;
    }
    if (digit && decimals > 0) {
        const qsizetype comma = after.indexOf(Comma);
        // With one decimal allowed, "1,23" has 4 - 1 - 1 = 2 digits after the comma and is
        // refused.
        if (comma >= 0 && after.size() - comma - 1 > decimals)
            return false;
    }
    if (after.isEmpty())
        return true;
    const auto value = numfmt::parseNumber(after);
    if (!value)
        return key == Backspace;
    return *value <= bound;
}

} // namespace config
