/*
 * Pins down the text forms that the hexdump functions give to bytes. The dump rows fix the layout
 * of dumpLines, eight bytes to a line with hex on the left and characters on the right, and the
 * other tests cover a whole report of zeros and the unspaced, spaced and four-digit hex forms.
 */
#include "TestRegistry.h"
#include "common/HexDump.h"

#include <QTest>

class TestHexDump : public QObject {
    Q_OBJECT
private slots:
    void dump_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList();
        // A short last line keeps its columns: three bytes take 9 characters, and 15 blanks fill
        // the hex part up to 24. The text part is padded to eight characters too.
        QTest::newRow("eleven bytes")
            << QByteArray::fromHex("42014D0000000000414243")
            << QStringList{QStringLiteral(" 42 01 4D 00 00 00 00 00 : B.M....."),
                           QStringLiteral(" 41 42 43") + QString(15, QLatin1Char(' ')) +
                               QStringLiteral(" : ABC     ")};
        QTest::newRow("nine bytes") << QByteArray::fromHex("303132333435363738")
                                    << QStringList{QStringLiteral(" 30 31 32 33 34 35 36 37 : 01234567"),
                                                   QStringLiteral(" 38") + QString(21, QLatin1Char(' ')) +
                                                       QStringLiteral(" : 8       ")};
        // 7F, 1F, FF and 81 become points, while 80 passes through as the character U+0080.
        QTest::newRow("character mapping") << QByteArray::fromHex("7E7F801F20FF8141")
                                           << QStringList{QStringLiteral(" 7E 7F 80 1F 20 FF 81 41 : ~.") +
                                                          QChar(0x80) + QStringLiteral(". ..A")};
    }
    void dump()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(hexdump::dumpLines(bytes), lines);
    }

    void fullReportOfZeros()
    {
        const QStringList lines = hexdump::dumpLines(QByteArray(64, '\0'));
        QCOMPARE(lines.size(), 8);
        for (const QString& line : lines) {
            // Eight bytes at 3 characters, 3 for the separator and 8 for the text make 35.
            QCOMPARE(line.size(), 35);
            QCOMPARE(line, QString(QStringLiteral(" 00")).repeated(8) + QStringLiteral(" : ........"));
        }
    }

    void hexStrings()
    {
        QCOMPARE(hexdump::hexStringLine(QByteArray::fromHex("00ff1a")), QStringLiteral("HEXS:00FF1A"));
        // The prefix HEXS: takes 5 characters, and 64 bytes give two digits each.
        QCOMPARE(hexdump::hexStringLine(QByteArray(64, '\x5f')).size(), 5 + 128);
        QCOMPARE(hexdump::spacedHex(QByteArray::fromHex("010aff")), QStringLiteral(" 01 0A FF"));
        QCOMPARE(hexdump::hex4(0x4B37), QStringLiteral("4B37"));
        QCOMPARE(hexdump::hex4(0x000A), QStringLiteral("000A"));
    }
};

KSD_REGISTER_TEST(TestHexDump);
#include "tst_hexdump.moc"
