/*
 * Decides whether giving up the window's configuration would lose work, by comparing it with up to
 * three remembered snapshots: start-up, file and transmitter. The mark functions replace these
 * snapshots as events come in, and mayDiscard() asks the user only when none of them matches.
 * Content is compared rather than edits counted, so changing a value and changing it back leaves
 * nothing unsaved.
 */
#include "UnsavedWork.h"

#include "ComparisonPrompts.h"

UnsavedWork::UnsavedWork(const config::Settings& settings, const config::EditingRules& rules)
    : m_settings(settings), m_rules(rules)
{
}

protocol::ConfigSnapshot UnsavedWork::current() const
{
    return protocol::ConfigSnapshot::fromSettings(m_settings, m_rules);
}

void UnsavedWork::markStartup()
{
    m_startup = current();
}

void UnsavedWork::markStored()
{
    m_stored = current();
}

void UnsavedWork::markInTransmitter()
{
    m_inTransmitter = current();
    m_writeUnconfirmed = false;
}

void UnsavedWork::markWritten(const protocol::ConfigFields& fields)
{
    m_inTransmitter = protocol::ConfigSnapshot::fromFields(fields);
    m_writeUnconfirmed = true;
}

bool UnsavedWork::transmitterChecked(bool matches)
{
    // Read the flag before the next line clears it: only the first check after a write can report
    // that the write was not taken.
    const bool writeNotTaken = m_writeUnconfirmed && !matches;
    m_writeUnconfirmed = false;
    if (matches)
        m_inTransmitter = current();
    else
        m_inTransmitter.reset(); // it runs something, but not the window's configuration
    return writeNotTaken;
}

bool UnsavedWork::isUnsaved() const
{
    const protocol::ConfigSnapshot now = current();
    // One match is enough. A configuration that was written to the transmitter but not saved to a
    // file still counts as kept.
    for (const auto* kept : {&m_startup, &m_stored, &m_inTransmitter})
        if (*kept && now.sameAs(**kept))
            return false;
    return true;
}

QString UnsavedWork::questionText()
{
    return tr("Die Konfiguration wurde weder gespeichert noch in die KSD geschrieben.");
}

bool UnsavedWork::mayDiscard()
{
    // Without prompts there is no one to ask, and the answer is yes.
    if (!isUnsaved() || !m_prompts)
        return true;
    switch (m_prompts->askUnsavedWork(questionText())) {
    case ComparisonPrompts::UnsavedChoice::Save:
        // Without a save function, or when saving fails or is cancelled, this is false and the
        // configuration stays.
        return m_save && m_save();
    case ComparisonPrompts::UnsavedChoice::Discard:
        return true;
    case ComparisonPrompts::UnsavedChoice::Cancel:
        break;
    }
    return false;
}
