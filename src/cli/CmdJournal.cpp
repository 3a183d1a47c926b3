// ksdctl journal verify|show|export JOURNAL: the chain checked, the
// certificates as text, the entries as CSV.
#include "Command.h"
#include "Texts.h"
#include "common/WholeFile.h"
#include "journal/Certificate.h"
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"

#include <QDir>

namespace cli {

namespace {

// The findings, one a line; the exit status when there are any.
Status findingsStatus(const journal::Journal& journal, const QString& path)
{
    // Without findings the default status is returned, which counts as ok().
    if (journal.findings.isEmpty())
        return {};
    QStringList lines{
        Texts::tr("Die Kette des Journals „%1“ ist unterbrochen:").arg(QDir::toNativeSeparators(path))};
    for (const journal::Finding& finding : journal.findings)
        lines << finding.text;
    return failure(ExitCode::JournalBroken, lines.join(QLatin1Char('\n')));
}

// The serial number filters first and "last" picks from what remains, so both together give the
// last entry of that transmitter, not the journal's last entry if it belongs to another. An empty
// serial number lets all entries through.
QList<journal::Entry> chosenEntries(const journal::Journal& journal, const Invocation& invocation)
{
    QList<journal::Entry> entries;
    for (const journal::Entry& entry : journal.entries)
        if (invocation.serial.isEmpty() || entry.transmitter.serial == invocation.serial)
            entries << entry;
    if (invocation.last && !entries.isEmpty())
        entries = {entries.last()};
    return entries;
}

} // namespace

Status runJournal(CommandContext& context)
{
    const Invocation& invocation = context.invocation;
    // Both arguments must be present: at() does not check for a short list in a release build.
    const QString action = invocation.arguments.at(0);
    const QString path = invocation.arguments.at(1);
    const QStringList actions{QStringLiteral("verify"), QStringLiteral("show"), QStringLiteral("export")};
    if (!actions.contains(action))
        return failure(ExitCode::Usage, Texts::tr("Unbekannte Aktion „%1“; bekannt sind: %2")
                                            .arg(action, actions.join(QStringLiteral(", "))));
    // The chain is checked over the whole journal, so verify refuses a selection. Options that an
    // action has no use for are refused too, not silently ignored.
    const bool filtered = !invocation.serial.isEmpty() || invocation.last;
    if ((action == QLatin1String("verify") &&
         (filtered || invocation.csv || !invocation.outputFile.isEmpty())) ||
        (action == QLatin1String("show") && (invocation.csv || !invocation.outputFile.isEmpty())))
        return failure(ExitCode::Usage,
                       Texts::tr("Aufruf: ksdctl journal verify JOURNAL | journal show [--serial S] "
                                 "[--last] JOURNAL | journal export [--csv] [--serial S] [--last] "
                                 "[-o DATEI.csv] JOURNAL"));

    const journal::Journal journal = journal::readJournalFile(path);
    // A journal that cannot be read ends the command here, whereas a broken chain still lets show
    // and export give out the entries.
    if (!journal.error.isEmpty())
        return failure(ExitCode::Failed, journal.error);
    // Worked out once and returned at the end of each action, so a script learns of a broken chain
    // even when the output succeeded.
    const Status chain = findingsStatus(journal, path);

    if (action == QLatin1String("verify")) {
        if (!chain.ok())
            return chain;
        context.console.out(Texts::tr("Journal in Ordnung: Einträge: %1, die Kette ist vollständig.")
                                .arg(journal.entries.size()));
        return {};
    }

    const QList<journal::Entry> entries = chosenEntries(journal, invocation);
    if (action == QLatin1String("show")) {
        // With a broken chain an empty selection is not reported on its own; the chain's status is
        // returned below instead.
        if (entries.isEmpty() && chain.ok())
            return failure(ExitCode::Failed, Texts::tr("Kein passender Eintrag im Journal."));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // An empty line between two certificates, none before the first.
            if (i > 0)
                context.console.out(QString());
            for (const QString& line : journal::certificateLines(journal::certificateOf(entries[i])))
                context.console.out(line);
        }
        return chain;
    }

    // Export gives CSV with or without --csv, and an empty selection is no failure here.
    const QByteArray csv = journal::csvOf(entries);
    if (invocation.outputFile.isEmpty()) {
        QString text = QString::fromUtf8(csv);
        // Takes off the line end after the last row, which split() would turn into an extra empty
        // line: "a\r\nb\r\n" gives two lines, not three. This relies on csvOf() ending its text
        // with "\r\n".
        text.chop(2);
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            context.console.out(line);
    } else if (const QString error = wholefile::write(invocation.outputFile, csv); !error.isEmpty()) {
        // A failed write is reported ahead of a broken chain, as there is then no complete export
        // to speak of.
        return failure(ExitCode::Failed,
                       QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(invocation.outputFile), error));
    }
    return chain;
}

} // namespace cli
