#pragma once
// The English names of the ISO 639-1 languages, by two-letter code.
#include <QString>
#include <array>

namespace i18n {

struct LanguagePair {
    const char* code;
    const char* name; // UTF-8
};

// "yy"/"Unknown" first: the answer for every code that is not in the table;
// then the 183 codes of ISO 639-1.
extern const std::array<LanguagePair, 184> LanguageNames;

// The name for the first two characters of `code`, in lower case; "Unknown"
// for a code that is not in the table.
QString LanguageName(const QString& code);

} // namespace i18n
