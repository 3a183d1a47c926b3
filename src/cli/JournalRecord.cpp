/*
 * Gathers what a journal entry needs before a write and appends the entry after it. journalTarget
 * comes first, since the other two work on its result; journalWritable belongs before sending, as
 * its message says that nothing was sent. recordWrite then joins the target with the device, the
 * values sent, found and left, and the outcome of the write.
 */
#include "JournalRecord.h"

#include "Command.h"
#include "Texts.h"
#include "common/FileErrorText.h"
#include "common/ProgramVersion.h"
#include "journal/JournalFile.h"
#include "journal/SystemUser.h"
#include "protocol/ConfigComparison.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cli {

namespace {

// Every setting as the window shows it after reading these values.
QList<journal::SettingValue> valuesOf(const protocol::ConfigFields& fields)
{
    // Comparing the snapshot with itself yields rows whose two sides agree, so the first side
    // serves as the value. This relies on compareConfigurations returning equal rows too.
    const protocol::ConfigSnapshot snapshot = protocol::ConfigSnapshot::fromFields(fields);
    QList<journal::SettingValue> values;
    for (const protocol::ComparisonRow& row : protocol::compareConfigurations(snapshot, snapshot))
        values << journal::SettingValue{row.caption, row.first};
    return values;
}

} // namespace

std::optional<JournalTarget> journalTarget(const Invocation& invocation, Status* status)
{
    // An empty result has two meanings: here no journal was asked for and `status` stays
    // untouched, while an unreadable source file below sets it. The caller must check `status` to
    // tell them apart.
    if (invocation.journal.isEmpty())
        return std::nullopt;
    JournalTarget target;
    target.path = invocation.journal;
    target.operatorName =
        invocation.operatorName.isEmpty() ? journal::systemUserName() : invocation.operatorName;
    const QString source = invocation.arguments.value(0);
    // A tag given on the command line is kept even when empty; otherwise the file name without its
    // last suffix is used, so "a.b.vek" gives "a.b".
    target.tag = invocation.tag ? *invocation.tag : QFileInfo(source).completeBaseName();
    target.sourceFile = QFileInfo(source).absoluteFilePath();
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        *status =
            failure(ExitCode::InvalidFile,
                    QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), fileerror::reason(file)));
        return std::nullopt;
    }
    target.sourceSha256 = journal::sha256Hex(file.readAll());
    return target;
}

Status journalWritable(const JournalTarget& target)
{
    const QString reason = journal::checkWritable(target.path);
    if (reason.isEmpty())
        return {};
    return failure(ExitCode::Failed, reason + QLatin1Char('\n') + Texts::tr("Es wurde nichts gesendet."));
}

Status recordWrite(const JournalTarget& target, const hid::HidDeviceInfo& device,
                   const protocol::ConfigFrameResult& frame, const WriteRecord& record, const Status& result)
{
    journal::Entry entry;
    entry.time = QDateTime::currentDateTime();
    entry.transmitter = {device.serialNumber, device.path, device.product, QString()};
    entry.program = ProgramVersion();
    entry.operatorName = target.operatorName;
    entry.tag = target.tag;
    entry.sourceFile = target.sourceFile;
    entry.sourceSha256 = target.sourceSha256;
    if (record.asFound)
        entry.asFound = valuesOf(*record.asFound);
    if (record.asLeft)
        entry.asLeft = valuesOf(*record.asLeft);
    entry.sent = valuesOf(frame.fields);
    // Works on the entry itself, so it has to follow the filling of its sides above.
    journal::compareSides(entry);
    if (result.ok()) {
        entry.result = journal::Result::Verified;
    } else if (result.code == ExitCode::VerifyMismatch) {
        entry.result = journal::Result::Differs;
    } else {
        // Only this result carries a step and a message; a mismatch is recorded as Differs without
        // them.
        entry.result = journal::Result::Failed;
        entry.failedStep = record.failedStep;
        entry.failure = result.message;
    }
    // Ok from here on says only that the entry was added. A failed write that was recorded returns
    // Ok too, so the caller must still report `result` itself.
    const QString error = journal::append(target.path, entry);
    if (error.isEmpty())
        return {};
    // A failure while reading what the transmitter held sent nothing.
    if (record.failedStep == journal::Step::AsFound)
        return failure(ExitCode::Failed, error);
    return failure(
        ExitCode::NotRecorded,
        Texts::tr("ACHTUNG: Der Transmitter %1 hat die neue Konfiguration, aber der Eintrag fehlt im "
                  "Journal.")
                .arg(device.serialNumber.isEmpty() ? device.path : device.serialNumber) +
            QLatin1Char('\n') + error);
}

} // namespace cli
