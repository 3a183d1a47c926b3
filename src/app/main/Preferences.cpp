#include "Preferences.h"

#include <QSettings>
#include <optional>

namespace prefs {

namespace {

// A whole number as the preference store keeps it. The Windows registry keeps
// types, so only an integer value counts there; the text-based stores of other
// systems keep every value as text, so a plain decimal text counts there.
std::optional<int> integerValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return static_cast<int>(value.toLongLong());
#ifndef Q_OS_WIN
    case QMetaType::QString: {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok, 10);
        if (ok)
            return number;
        return std::nullopt;
    }
#endif
    default:
        return std::nullopt;
    }
}

} // namespace

Preferences read()
{
    Preferences p;
    QSettings store = openStore();
    if (const auto lang = integerValue(store.value(QStringLiteral("lang"))))
        p.languageIndex = *lang;
    if (const auto intern = integerValue(store.value(QStringLiteral("intern"))))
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
