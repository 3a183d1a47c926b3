#pragma once
// The main window with its auxiliary windows, running against the virtual
// transmitter, with the preferences it starts from.
#include "CompareController.h"
#include "LivePolling.h"
#include "ManualTimers.h"
#include "Preferences.h"
#include "RecordingComparisonPrompts.h"
#include "TForm1.h"
#include "hid/TEasyHID.h"
#include "sim/SimHidBackend.h"

#include <QDateTime>
#include <QSettings>
#include <QTest>
#include <QTimeZone>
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

// The reader finds the virtual transmitter within milliseconds instead of the
// program's 400; the order of what it reports is the same.
constexpr TUsbHidBackgroundThread::Timing kQuickReader{1, 2, 20};

struct AppFixture {
    // Time of the window's timers (transfer time-out, live polling, start timer)
    // moves only through timers.advance().
    ManualTimers timers;
    // The clock that stamps the live readings runs with the timers from here.
    QDateTime clockStart{QDate(2024, 5, 14), QTime(9, 30), QTimeZone(2 * 3600)};
    std::unique_ptr<sim::SimHidBackend> backend;
    std::unique_ptr<TForm1> form;
    // Answers the question about unsaved work ("Verwerfen" unless a test says
    // otherwise) and the comparisons' messages.
    RecordingComparisonPrompts* comparisonPrompts = nullptr;

    // `transmitters` virtual transmitters, all plugged in or none.
    explicit AppFixture(const StoredPreferences& prefs = {}, bool plugged = true,
                        std::size_t transmitters = 1)
    {
        storePreferences(prefs);
        backend = std::make_unique<sim::SimHidBackend>();
        for (std::size_t i = 1; i < transmitters; ++i)
            backend->addTransmitter();
        for (std::size_t i = 0; i < transmitters; ++i)
            backend->setPlugged(plugged, i);
        form = std::make_unique<TForm1>(*backend, TUSBSettings{},
                                        TForm1::Environment{&timers, kQuickReader, [this] { return now(); }});
        auto prompts = std::make_unique<RecordingComparisonPrompts>();
        comparisonPrompts = prompts.get();
        form->comparison().setPrompts(std::move(prompts));
    }
    ~AppFixture()
    {
        form.reset(); // the reader ends before the backend goes
        backend.reset();
    }

    QDateTime now() const { return clockStart.addMSecs(timers.now()); }

    // Waits for the reader to report the virtual transmitter. Generous, as the
    // reader thread may be slow to run on a loaded machine.
    bool waitConnected() const
    {
        return QTest::qWaitFor([this] { return form->easyHid().IsConnected(); }, 30000);
    }

    // Lets live polling tick (a request goes out while connected and polling
    // is on) until `done` holds, giving each reply time to arrive.
    template <typename Pred> bool pollUntil(Pred done, int ticks = 20)
    {
        for (int i = 0; i < ticks; ++i) {
            timers.advance(LivePolling::IntervalMs);
            if (QTest::qWaitFor(done, 3000))
                return true;
        }
        return false;
    }

    template <typename T> T* find(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
};
