// The journal of writes: its lines seal each other, every change of a byte, a
// removed or moved entry and an interrupted append are found, a full disk is
// told, and the CSV and the certificate carry every entry's facts.
#include "FileFaults.h"
#include "TestRegistry.h"
#include "journal/Certificate.h"
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace journal;

namespace {

// Builds a complete, verified entry in which n picks the serial, the device path and the second of
// the time; the rest is the same for each n. Sequence, previous hash and own hash stay unset here:
// append() fills them in, entryLine() sets the hash, or a test sets them itself.
Entry sampleEntry(int n)
{
    Entry e;
    // The fixed offset of 3600 seconds keeps the written time independent of the machine's time
    // zone: n = 1 gives 2026-12-18T09:30:01+01:00, the text the CSV and certificate tests look
    // for. The modulo keeps the second valid from n = 60 on.
    e.time = QDateTime(QDate(2026, 12, 18), QTime(9, 30, n % 60), Qt::OffsetFromUTC, 3600);
    e.transmitter = {QStringLiteral("SIM-%1").arg(n), QStringLiteral("sim:%1").arg(n),
                     QStringLiteral("KSD-2x-Devo"), QStringLiteral("1.00")};
    e.program = QStringLiteral("1.0.0.1");
    e.operatorName = QStringLiteral("Müller");
    // Quotes and a semicolon on purpose: the CSV test needs a field that must be quoted.
    e.tag = QStringLiteral("Becken \"3\"; links");
    e.sourceFile = QStringLiteral("/tmp/anlage.vek");
    e.sourceSha256 = sha256Hex("file");
    e.asFound = {{QStringLiteral("Messbereich:"), QStringLiteral("5.000µS")},
                 {QStringLiteral("Optokoppler 1 – bis:"), QStringLiteral("4000,0µS")}};
    e.asLeft = {{QStringLiteral("Messbereich:"), QStringLiteral("5.000µS")},
                {QStringLiteral("Optokoppler 1 – bis:"), QStringLiteral("4500,0µS")}};
    e.sent = e.asLeft;
    // Names the one caption whose value differs between asFound and asLeft, 4000,0 against 4500,0;
    // the certificate test expects just that row to be marked.
    e.changed = {QStringLiteral("Optokoppler 1 – bis:")};
    e.result = Result::Verified;
    return e;
}

// A file that cannot be opened reads as empty, so a caller cannot tell the two apart.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file. A failed check leaves this helper but not the calling test, which goes
// on although it is already marked as failed.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A journal of `count` entries, as its lines.
QList<QByteArray> journalLines(int count)
{
    // The directory goes when the function returns, so the lines are read into memory first.
    QTemporaryDir dir;
    const QString path = dir.filePath(DefaultFileName);
    for (int i = 1; i <= count; ++i) {
        Entry e = sampleEntry(i);
        // append() returns its error text, empty on success. An empty list tells the caller of the
        // failure.
        if (!append(path, e).isEmpty())
            return {};
    }
    QList<QByteArray> lines = contents(path).split('\n');
    lines.removeLast(); // after the last line feed
    return lines;
}

// Puts back the final line feed that journalLines() dropped, so untouched lines give the file's
// bytes exactly as append() left them.
QByteArray joined(const QList<QByteArray>& lines)
{
    return lines.join('\n') + '\n';
}

} // namespace

// The data path under test runs from an Entry through entryLine() or append() to a line, and back
// through parseEntryLine() or readJournal(). Damage is done to the bytes between the two, on lines
// that append() itself wrote. Each slot works on its own temporary directory or in memory, so
// their order does not matter.
class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void entryRoundTrip()
    {
        Entry e = sampleEntry(1);
        e.sequence = 7;
        e.previousHash = QString(64, QLatin1Char('a'));
        e.result = Result::Failed;
        e.failedStep = Step::AsLeft;
        // The line feed inside the text must come out escaped: one entry is one line, which the
        // count below checks.
        e.failure = QStringLiteral("Zeitüberschreitung\nzweite Zeile");
        const QByteArray line = entryLine(e);
        QVERIFY(line.endsWith("\"}\n"));
        QCOMPARE(line.count('\n'), 1);
        // The parser gets the line without its line feed, as splitting a file at the line feeds
        // would give it.
        const std::optional<Entry> read = parseEntryLine(line.chopped(1));
        QVERIFY(read);
        QCOMPARE(*read, e);
    }

    // What an auditor does with standard tools: the line without its hash
    // member, closing brace kept, hashes to the hash member.
    void hashIsOfTheLineWithoutItsHash()
    {
        Entry e = sampleEntry(1);
        const QByteArray line = entryLine(e).chopped(1);
        // The hash is the last member, so the search runs from the end. What stands before the
        // comma, with the brace put back, is the hashed text.
        const qsizetype at = line.lastIndexOf(",\"hash\":\"");
        QVERIFY(at > 0);
        QCOMPARE(sha256Hex(line.left(at) + '}'), e.hash);
        // The searched text is 9 characters long, so the hash starts at + 9; SHA-256 in hex takes
        // 64.
        QCOMPARE(line.mid(at + 9, 64), e.hash.toLatin1());
    }

    void appendChainsEntries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(DefaultFileName);
        // A journal that does not exist yet counts as writable, and after this check the first
        // entry must still get number 1 and NoPreviousHash.
        QCOMPARE(checkWritable(path), QString());
        QString previous = NoPreviousHash;
        for (int i = 1; i <= 3; ++i) {
            // A named variable, because append() writes the sequence and both hashes back into it.
            Entry e = sampleEntry(i);
            QCOMPARE(append(path, e), QString());
            QCOMPARE(e.sequence, i);
            QCOMPARE(e.previousHash, previous);
            previous = e.hash;
        }
        const Journal journal = readJournalFile(path);
        QVERIFY2(journal.ok(),
                 qPrintable(journal.findings.isEmpty() ? journal.error : journal.findings[0].text));
        QCOMPARE(journal.entries.size(), 3);
        QCOMPARE(journal.entries[2].hash, previous);
        QCOMPARE(journal.entries[1].transmitter.serial, QStringLiteral("SIM-2"));
    }

    // Each broken journal names its first bad line and what happened to it.
    void verifyFindsTampering_data()
    {
        // Sequence is the number of the entry found on the bad line. It is 0 where the line does
        // not fit its own hash or is torn, as its number then proves nothing.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<qint64>("sequence");
        const QList<QByteArray> lines = journalLines(4);
        // The rows below index up to lines[3], so a failed journalLines() has to stop here.
        QVERIFY(lines.size() == 4);

        QList<QByteArray> changed = lines;
        // The hash member stays as it was, so the line no longer fits its own hash.
        changed[1].replace("4500,0", "4600,0");
        QTest::newRow("a changed value") << joined(changed) << int(Finding::Kind::Changed) << 2 << qint64(0);

        // A forger who also fixes the entry's own hash is caught by the next entry.
        QList<QByteArray> resealed = lines;
        {
            std::optional<Entry> e = parseEntryLine(resealed[1]);
            QVERIFY(e);
            e->operatorName = QStringLiteral("Jemand");
            resealed[1] = entryLine(*e).chopped(1);
        }
        QTest::newRow("a changed and resealed entry")
            << joined(resealed) << int(Finding::Kind::Changed) << 2 << qint64(2);

        QList<QByteArray> removed = lines;
        removed.removeAt(1);
        QTest::newRow("a removed entry") << joined(removed) << int(Finding::Kind::Removed) << 2 << qint64(3);

        QList<QByteArray> removedFirst = lines.mid(1);
        QTest::newRow("the first entry removed")
            << joined(removedFirst) << int(Finding::Kind::Removed) << 1 << qint64(2);

        QList<QByteArray> swapped = lines;
        swapped.swapItemsAt(1, 2);
        QTest::newRow("two entries swapped")
            << joined(swapped) << int(Finding::Kind::Reordered) << 2 << qint64(3);

        QTest::newRow("a torn last line")
            << (joined(lines.mid(0, 3)) + lines[3].left(40)) << int(Finding::Kind::Torn) << 4 << qint64(0);

        QList<QByteArray> flipped = lines;
        // No later entry seals the last one, so its own hash has to catch this.
        flipped[3][10] = flipped[3][10] ^ 1;
        QTest::newRow("a flipped bit in the last entry")
            << joined(flipped) << int(Finding::Kind::Changed) << 4 << qint64(0);
    }
    // Checks the first finding alone, since one damaged line may lead to further findings.
    void verifyFindsTampering()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(int, line);
        QFETCH(qint64, sequence);
        const Journal journal = readJournal(bytes);
        QVERIFY(!journal.findings.isEmpty());
        const Finding& first = journal.findings.first();
        QCOMPARE(int(first.kind), kind);
        QCOMPARE(first.line, line);
        QCOMPARE(first.sequence, sequence);
        QVERIFY(first.text.contains(QString::number(line)));
    }

    // The counterpart to the tampering rows: the same helpers without damage give no finding. An
    // empty file is a valid journal too.
    void intactJournalHasNoFindings()
    {
        const Journal journal = readJournal(joined(journalLines(3)));
        QVERIFY(journal.ok());
        QCOMPARE(journal.entries.size(), 3);
        QVERIFY(readJournal(QByteArray()).ok());
    }

    // What a kill during an append leaves: every earlier entry is valid, and
    // the next entry starts on a line of its own and seals the last intact one.
    void appendAfterTornLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(DefaultFileName);
        const QList<QByteArray> lines = journalLines(3);
        // Two whole lines, then the first 100 bytes of the third with no line feed.
        writeBytes(path, joined(lines.mid(0, 2)) + lines[2].left(100));
        QCOMPARE(checkWritable(path), QString());
        Entry next = sampleEntry(9);
        QCOMPARE(append(path, next), QString());
        // Numbers go on from the last intact entry, so the torn entry's 3 is given out again.
        QCOMPARE(next.sequence, 3);
        const Journal journal = readJournalFile(path);
        QCOMPARE(journal.entries.size(), 3);
        QCOMPARE(journal.findings.size(), 1);
        QCOMPARE(journal.findings[0].kind, Finding::Kind::Torn);
        QCOMPARE(journal.findings[0].line, 3);
        QCOMPARE(journal.entries[2].previousHash, journal.entries[1].hash);
        QVERIFY(contents(path).contains(lines[2].left(100) + '\n'));
    }

    void fullDiskIsTold()
    {
        if (!FileSizeLimit::available())
            QSKIP("no file-size limit on this system");
        QTemporaryDir dir;
        const QString path = dir.filePath(DefaultFileName);
        Entry first = sampleEntry(1);
        QCOMPARE(append(path, first), QString());
        const QByteArray before = contents(path);
        QString refused, failed;
        {
            // The limit belongs to this block, so both messages are kept in strings and checked
            // after it.
            const FileSizeLimit full;
            refused = checkWritable(path);
            Entry e = sampleEntry(2);
            failed = append(path, e);
        }
        QVERIFY2(refused.contains(path) || refused.contains(QDir::toNativeSeparators(path)),
                 qPrintable(refused));
        QVERIFY(!failed.isEmpty());
        QVERIFY(failed.contains(QDir::toNativeSeparators(path)));
        // What is there stays valid.
        QVERIFY(contents(path).startsWith(before));
        // Counts entries and not findings, as the refused append may have left part of a line
        // behind.
        QCOMPARE(readJournalFile(path).entries.size(), 1);
    }

    // Neither a settings file with foreign content nor a directory may be taken for a journal to
    // append to.
    void refusesWhatIsNoJournal()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("anlage.vek"));
        writeBytes(path, "[Prog]\r\nType=KSD-Devo\r\n");
        QVERIFY(!checkWritable(path).isEmpty());
        QVERIFY(!checkWritable(dir.path()).isEmpty());
    }

    void csvHasOneLinePerEntry()
    {
        QList<Entry> entries{sampleEntry(1), sampleEntry(2)};
        entries[0].sequence = 1;
        // An entry without a source file must show "Fenster" in its line.
        entries[1].sourceFile.clear();
        entries[1].result = Result::Failed;
        entries[1].failure = QStringLiteral("Zeitüberschreitung");
        const QByteArray csv = csvOf(entries);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        const QList<QByteArray> lines = csv.split('\n');
        QCOMPARE(lines.size(), 4); // header, two entries, the empty rest
        for (qsizetype i = 0; i < 3; ++i)
            QVERIFY(lines[i].endsWith('\r'));
        QVERIFY(lines[1].startsWith("2026-12-18T09:30:01+01:00;1;SIM-1;"));
        QVERIFY(lines[1].contains(";\"Becken \"\"3\"\"; links\";"));
        QVERIFY(lines[2].contains(QStringLiteral(";Fenster;").toUtf8()));
        QVERIFY(lines[2].contains(QStringLiteral("Zeitüberschreitung").toUtf8()));
    }

    void certificateShowsEveryFact()
    {
        Entry e = sampleEntry(1);
        e.sequence = 5;
        // Set by hand: the certificate must show the hash the entry carries.
        e.hash = QString(64, QLatin1Char('b'));
        const Certificate c = certificateOf(e);
        const QString text = certificateLines(c).join(QLatin1Char('\n'));
        for (const QString& fact :
             {QStringLiteral("Inbetriebnahme-Protokoll"), QStringLiteral("SIM-1"), QStringLiteral("Müller"),
              QStringLiteral("Becken \"3\"; links"), QStringLiteral("2026-12-18T09:30:01+01:00"),
              QStringLiteral("4000,0µS"), QStringLiteral("4500,0µS"), e.hash, QStringLiteral("bestätigt")})
            QVERIFY2(text.contains(fact), qPrintable(fact));
        QCOMPARE(c.rows.size(), 2);
        QVERIFY(!c.rows[0].changed);
        QVERIFY(c.rows[1].changed);
        // Outside text never becomes markup.
        e.tag = QStringLiteral("<b>x</b>");
        QVERIFY(certificateHtml(certificateOf(e)).contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
    }
};

KSD_REGISTER_TEST(TestJournal);
#include "tst_journal.moc"
