#pragma once
// The key filter of the numeric text edits (the switch delays).
#include <QChar>
#include <QString>

namespace config {

struct KeyEdit {
    QString text;
    int cursor = 0; // caret position
    int selectionStart = 0;
    int selectionLength = 0;
};

// Decides whether a typed key may change the edit. `key` is a character or
// '\b' for Backspace. The candidate is judged as the text will be after the key
// takes effect at the caret (replacing a selection), so a digit typed in front of
// "12" is judged as "912", not as "129". Rules: only digits, "," and Backspace;
// Backspace on an empty edit is refused; "," only once and only with decimals;
// no more than `decimals` digits after the ","; the value may not exceed `bound`.
// A key that leaves a text that is not a number passes only when it deletes
// (Backspace) or leaves the edit empty, so a bad text can be corrected but not
// extended.
bool acceptNumberKey(const KeyEdit& edit, int decimals, double bound, QChar key);

// The text the edit will hold after the key.
QString textAfterKey(const KeyEdit& edit, QChar key);

} // namespace config
