#pragma once
// The main window with its auxiliary windows, running against the virtual
// transmitter, with the preferences it starts from.
#include "Preferences.h"
#include "TForm1.h"
#include "sim/SimHidBackend.h"

#include <QSettings>
#include <QVariant>
#include <memory>
#include <optional>

inline QSettings preferenceStore()
{
    return prefs::openStore();
}

struct StoredPreferences {
    std::optional<QVariant> lang;
    std::optional<QVariant> intern;
};

inline void storePreferences(const StoredPreferences& p)
{
    QSettings store = preferenceStore();
    store.clear();
    if (p.lang)
        store.setValue(QStringLiteral("lang"), *p.lang);
    if (p.intern)
        store.setValue(QStringLiteral("intern"), *p.intern);
    store.sync();
}

struct AppFixture {
    std::unique_ptr<sim::SimHidBackend> backend;
    std::unique_ptr<TForm1> form;

    explicit AppFixture(const StoredPreferences& prefs = {}, bool plugged = true)
    {
        storePreferences(prefs);
        backend = std::make_unique<sim::SimHidBackend>();
        backend->setPlugged(plugged);
        form = std::make_unique<TForm1>(*backend);
    }
    ~AppFixture()
    {
        form.reset(); // the reader ends before the backend goes
        backend.reset();
    }

    template <typename T> T* find(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
};
