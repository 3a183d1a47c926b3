#include "Preferences.h"

#include <QSettings>
#include <optional>

namespace prefs {

namespace {

// A whole number as the preference store keeps it. The registry keeps types:
// there only a 32-bit integer (REG_DWORD) counts, and a value of any other type
// counts as absent. Text-based stores keep every value as text, so a plain
// decimal text counts there.
std::optional<int> integerValue(const QVariant& value, bool typedStore)
{
    if (typedStore) {
        if (value.typeId() == QMetaType::Int)
            return value.toInt();
        return std::nullopt;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return static_cast<int>(value.toLongLong());
    case QMetaType::QString: {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok, 10);
        if (ok)
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

Preferences read()
{
    Preferences p;
    QSettings store = openStore();
    const bool typed = keepsValueTypes(store);
    if (const auto lang = integerValue(store.value(QStringLiteral("lang")), typed))
        p.languageIndex = *lang;
    if (const auto intern = integerValue(store.value(QStringLiteral("intern")), typed))
        p.internMode = *intern;
    return p;
}

bool storeLanguageIndex(int index)
{
    QSettings store = openStore();
    store.setValue(QStringLiteral("lang"), index);
    store.sync();
    return store.status() == QSettings::NoError;
}

} // namespace prefs
