#pragma once
// Whether closing the window or opening another file would lose work: the
// window's configuration, as the transmitter would keep it, against the one last
// saved or opened and the one last read from or written to the transmitter.
// The start-up configuration is never work to lose.
#include "protocol/ConfigComparison.h"

#include <QCoreApplication>
#include <functional>
#include <optional>

class ComparisonPrompts;

class UnsavedWork {
    Q_DECLARE_TR_FUNCTIONS(UnsavedWork)
public:
    UnsavedWork(const config::Settings& settings, const config::EditingRules& rules);

    void setPrompts(ComparisonPrompts* prompts) { m_prompts = prompts; }
    // "Speichern…": true once the configuration is saved.
    void setSave(std::function<bool()> save) { m_save = std::move(save); }

    void markStartup();       // the window's configuration right after start-up
    void markStored();        // saved to or opened from a file
    void markInTransmitter(); // read from the transmitter, or found to be what it runs
    // The transmitter acknowledged a write of these fields. Until a measurement
    // reply confirms it, the acknowledgement alone counts.
    void markWritten(const protocol::ConfigFields& fields);
    // A measurement reply told whether the transmitter runs the window's
    // configuration. True when this was the first check after a write and the
    // transmitter does not run what was written.
    bool transmitterChecked(bool matches);

    bool isUnsaved() const;

    // Before the window's configuration is given up: asks when it is unsaved.
    // False when the user keeps it ("Abbrechen", or a save that did not happen).
    bool mayDiscard();

    static QString questionText();

private:
    protocol::ConfigSnapshot current() const;

    const config::Settings& m_settings;
    const config::EditingRules& m_rules;
    ComparisonPrompts* m_prompts = nullptr;
    std::function<bool()> m_save;
    std::optional<protocol::ConfigSnapshot> m_startup;
    std::optional<protocol::ConfigSnapshot> m_stored;
    std::optional<protocol::ConfigSnapshot> m_inTransmitter;
    bool m_writeUnconfirmed = false;
};
