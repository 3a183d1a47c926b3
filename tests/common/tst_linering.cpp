// The ring that holds a log's lines.
#include "TestRegistry.h"
#include "common/LineRing.h"

#include <QTest>

namespace {

// The text carries its own number, so a line read back shows which append it came from.
QString numbered(qint64 n)
{
    return QStringLiteral("line %1").arg(n);
}

// Copies the ring from the oldest line, index 0, to the newest, so that a whole content can be
// compared at once.
QStringList held(const LineRing& ring)
{
    QStringList lines;
    for (qsizetype i = 0; i < ring.size(); ++i)
        lines << ring.at(i);
    return lines;
}

} // namespace

class TestLineRing : public QObject {
    Q_OBJECT
private slots:
    void keepsTheNewestLines_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("appended");
        QTest::newRow("below capacity") << 5 << 3;
        QTest::newRow("at capacity") << 5 << 5;
        QTest::newRow("one past") << 5 << 6;
        QTest::newRow("capacity 1") << 1 << 4;
        // The column is declared as int and the test data must have exactly that type, hence the
        // casts.
        QTest::newRow("over several blocks") << int(LineRing::BlockLines) * 2 + 100 << 10000;
        // One line more than three full blocks, so the last append falls just past a multiple of
        // the block size.
        QTest::newRow("capacity a whole block")
            << int(LineRing::BlockLines) << int(LineRing::BlockLines) * 3 + 1;
    }
    void keepsTheNewestLines()
    {
        QFETCH(int, capacity);
        QFETCH(int, appended);
        LineRing ring(capacity);
        qsizetype dropped = 0;
        // append returns how many old lines it pushed out, and the sum must account for each line
        // no longer held.
        for (int n = 0; n < appended; ++n)
            dropped += ring.append(numbered(n));

        // With capacity 5 and 6 lines appended, 5 are kept and 1 is dropped, the first sequence
        // number is 1 and the end is 6. The end is one past the newest line.
        const int kept = std::min(capacity, appended);
        QCOMPARE(ring.size(), kept);
        QCOMPARE(dropped, appended - kept);
        QCOMPARE(ring.firstSequence(), appended - kept);
        QCOMPARE(ring.endSequence(), appended);
        // Indexes start at the oldest line held, while sequence numbers go on counting across
        // drops. Index i therefore holds the line numbered firstSequence() + i.
        for (qsizetype i = 0; i < ring.size(); ++i)
            QCOMPARE(ring.at(i), numbered(ring.firstSequence() + i));
    }

    void clearEmptiesAndStartsAgain()
    {
        // 5000 lines in a ring of 3000 move the first sequence number to 2000, so the zero
        // expected after clear() proves a real reset.
        LineRing ring(3000);
        for (int n = 0; n < 5000; ++n)
            ring.append(numbered(n));
        // Without this check, a storageBytes() that reported 0 all the time would pass the test
        // after clear().
        QVERIFY(ring.storageBytes() > 0);

        ring.clear();
        QCOMPARE(ring.size(), 0);
        QCOMPARE(ring.firstSequence(), 0);
        QCOMPARE(ring.longestLine(), 0);
        QCOMPARE(ring.storageBytes(), 0); // the memory goes back

        ring.append(QStringLiteral("again"));
        QCOMPARE(held(ring), QStringList{QStringLiteral("again")});
        QCOMPARE(ring.endSequence(), 1);
    }

    // Every text comes back as it went in, whichever way it is stored.
    void linesComeBackUnchanged_data()
    {
        QTest::addColumn<QStringList>("lines");
        const QString dump =
            QStringLiteral(" 7E 7F 80 1F 20 FF 81 41 : ~.") + QChar(0x80) + QStringLiteral(". ..A");
        QTest::newRow("dump line with 0x80") << QStringList{dump};
        QTest::newRow("German texts") << QStringList{QStringLiteral("Länge NOK: Erwartet 29, empfangen: 28"),
                                                     QStringLiteral("Übertragungsproblem / CRC Fehler"),
                                                     QStringLiteral("23,4 °C 1.234,567 µS")};
        // Three characters kept in one byte each would leave an odd offset for 16-bit text behind
        // them. The row catches a mix-up at that change, and at the change back to plain text.
        QTest::newRow("beyond Latin-1 after odd length")
            << QStringList{QStringLiteral("abc"), QStringLiteral("Ω → € 漢"), QStringLiteral("x")};
        // Half a surrogate pair is not valid UTF-16. A detour through UTF-8 would replace it, so
        // this row demands that the code units themselves are kept.
        QTest::newRow("lone surrogate") << QStringList{QString(QChar(0xD800)) + QStringLiteral("z")};
        // An empty line counts as a line, also at the start and at the end.
        QTest::newRow("empty lines") << QStringList{QString(), QStringLiteral("a"), QString()};
        QTest::newRow("longer than any view")
            << QStringList{QString(20000, QLatin1Char('H')), QString(5000, QChar(0x2500))};
    }
    void linesComeBackUnchanged()
    {
        QFETCH(QStringList, lines);
        LineRing ring(100);
        for (const QString& line : lines)
            ring.append(line);
        QCOMPARE(held(ring), lines);
        // Length is counted in UTF-16 units, as QString::size() does, and not in bytes of storage.
        qsizetype longest = 0;
        for (const QString& line : lines)
            longest = std::max(longest, line.size());
        QCOMPARE(ring.longestLine(), longest);
    }

    void lineBreaksSplitTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QStringLiteral("a b") << QStringList{QStringLiteral("a b")};
        // Empty text still adds one line.
        QTest::newRow("empty") << QString() << QStringList{QString()};
        QTest::newRow("LF") << QStringLiteral("a\nb")
                            << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        // The pair is a single break. Taken as two, it would put an empty line between a and b.
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb")
                               << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("CR") << QStringLiteral("a\rb")
                            << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("paragraph separator")
            << (QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b"))
            << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        // A break at the end opens one more line, which is empty.
        QTest::newRow("trailing") << QStringLiteral("a\n") << QStringList{QStringLiteral("a"), QString()};
    }
    void lineBreaksSplitTheText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        LineRing ring(10);
        // The return value counts dropped lines, not added ones. The ring has room for ten, so it
        // stays 0 even when the text splits in two.
        QCOMPARE(ring.append(text), 0);
        QCOMPARE(held(ring), lines);
    }

    void findsTextIgnoringCase()
    {
        LineRing ring(10);
        // This line fits in Latin-1, while the Ω takes the next one beyond it, so the search is
        // tried on both kinds of text. The Ä in the search text needs case folding beyond ASCII.
        ring.append(QStringLiteral("Gerätetyp NOK"));
        ring.append(QStringLiteral("Ω Gerätetyp"));
        for (qsizetype i = 0; i < 2; ++i) {
            QVERIFY(ring.lineContains(i, QStringLiteral("GERÄTETYP"), Qt::CaseInsensitive));
            QVERIFY(!ring.lineContains(i, QStringLiteral("GERÄTETYP"), Qt::CaseSensitive));
            QVERIFY(!ring.lineContains(i, QStringLiteral("Version"), Qt::CaseInsensitive));
        }
    }

    // The widest line sets the horizontal scroll range; one that has gone must
    // not keep it wide for days.
    void longestLineFollowsWhatIsHeld()
    {
        LineRing ring(LineRing::BlockLines);
        ring.append(QString(500, QLatin1Char('x')));
        QCOMPARE(ring.longestLine(), 500);
        // The long line is pushed out after BlockLines short ones. The check comes after twice as
        // many, so the maximum may lag behind for a while but must have come down to 5 by then.
        for (qsizetype n = 0; n < 2 * LineRing::BlockLines; ++n)
            ring.append(QStringLiteral("short"));
        QCOMPARE(ring.longestLine(), 5);
    }

    // A full log of traffic lines stays small: the lines themselves and little more.
    void fullRingIsCompact()
    {
        const QString dump = QStringLiteral(" 43 1D 03 4D 01 00 5F C6 : C..M.._.");
        LineRing ring(100000);
        // The last 50000 appends each push a line out, so the space of dropped lines has to be
        // given back or used again to stay under the limit.
        for (int n = 0; n < 150000; ++n)
            ring.append(dump);
        // The dump line has 35 characters, so the limit is 51 bytes a line or 5,100,000 in all.
        // Two bytes per character would need 7,000,000 for the text alone and fail.
        QVERIFY2(ring.storageBytes() < 100000 * (dump.size() + 16),
                 qPrintable(QString::number(ring.storageBytes())));
    }
};

KSD_REGISTER_TEST(TestLineRing);
#include "tst_linering.moc"
