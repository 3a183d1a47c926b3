#pragma once
// The journal side of "ksdctl write": what the write found and left in one
// transmitter, turned into an entry and added to the journal.
#include "ExitCode.h"
#include "hid/HidBackend.h"
#include "journal/JournalEntry.h"
#include "protocol/ConfigFrame.h"
#include "protocol/SettingsFrame.h"

#include <QString>
#include <optional>

namespace cli {

struct Invocation;

// The journal every write of one run goes to, and what all its entries share.
struct JournalTarget {
    QString path;
    QString operatorName;
    QString tag;
    QString sourceFile;
    QString sourceSha256;
};

// The run's journal: nothing without --journal; the reason, with the status to
// end with, when the ".vek" file cannot be read for its hash.
std::optional<JournalTarget> journalTarget(const Invocation& invocation, Status* status);

// What one write found and left.
struct WriteRecord {
    std::optional<protocol::ConfigFields> asFound;
    std::optional<protocol::ConfigFields> asLeft;
    journal::Step failedStep = journal::Step::None;
};

// Nothing may be sent unless the journal takes an entry.
Status journalWritable(const JournalTarget& target);

// Adds the entry of one write whose outcome is `result`. Ok when it is in the
// journal; otherwise the status that says so, loudest when the transmitter may
// hold the new configuration without a record of it.
Status recordWrite(const JournalTarget& target, const hid::HidDeviceInfo& device,
                   const protocol::ConfigFrameResult& frame, const WriteRecord& record, const Status& result);

} // namespace cli
