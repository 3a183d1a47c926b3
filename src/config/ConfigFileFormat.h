#pragma once
// The keys of a ".vek" configuration file, their encodings and defaults, and how
// a file's values go into the settings: in the order a technician's own edits
// would make them, so the editing rules run exactly as they do for those edits.
#include "IniDocument.h"
#include "Settings.h"

#include <QVariant>
#include <array>
#include <optional>

namespace config {

class EditingRules;

enum class ValueEncoding {
    Integer, // decimal digits with an optional sign
    Flag,    // "1" or "0"; on reading, true exactly when the value starts with "1"
    Number,  // general form with decimal comma; a "." anywhere makes it unreadable
    Text,    // as it stands
};

// In the order the writer writes them.
enum class FileKey {
    Type,
    ProgramVersion,
    DeviceVersion,
    Zellenkonstante,
    Messbereich,
    ZKabw,
    TK_Nat,
    TK_Lin,
    LinWert,
    Ref20,
    Ref25,
    Quelle1,
    Funktion1,
    Von1,
    Bis1,
    VerzEin1,
    VerzAus1,
    Invertiert1,
    Out1k1,
    Quelle2,
    Funktion2,
    Von2,
    Bis2,
    VerzEin2,
    VerzAus2,
    Invertiert2,
    Out1k2,
    Count
};

constexpr int FileKeyCount = static_cast<int>(FileKey::Count);

struct FileKeyInfo {
    FileKey key;
    const char* section;
    const char* name;     // as the writer spells it
    const char* readName; // as the reader asks for it; names match regardless of case
    ValueEncoding encoding;
    QVariant fallback; // when the key is missing or its value unreadable
    SettingId setting; // the setting it holds; Count for the four keys derived otherwise
};

const std::array<FileKeyInfo, FileKeyCount>& fileKeys();
const FileKeyInfo& fileKeyInfo(FileKey key);

// The one device type whose files this program opens.
inline QString deviceTypeName()
{
    return QStringLiteral("KSD-Devo");
}

// The values a file holds, one per key: int for Integer, bool for Flag, double
// for Number, QString for Text.
class FileValues {
public:
    QVariant& operator[](FileKey key) { return m_values[static_cast<std::size_t>(key)]; }
    const QVariant& operator[](FileKey key) const { return m_values[static_cast<std::size_t>(key)]; }

private:
    std::array<QVariant, FileKeyCount> m_values;
};

QString encodeValue(ValueEncoding encoding, const QVariant& value);
// `text` is the trimmed value as read, or nothing when the key is missing.
QVariant decodeValue(ValueEncoding encoding, const std::optional<QString>& text, const QVariant& fallback);

// What the window's settings write into a file.
FileValues fileValuesFrom(const Settings& settings, const QString& programVersion);
void writeFileValues(IniDocument& document, const FileValues& values);
FileValues readFileValues(const IniDocument& document);

// Puts a file's device and output values into the settings (type and versions
// are the caller's to check). Program writes react as user edits do, apart from
// list choices, so the range is applied here right after it is set. The caller
// ends with the window's refresh, which brings everything into line.
void applyFileValues(const FileValues& values, Settings& settings, EditingRules& rules);

} // namespace config
