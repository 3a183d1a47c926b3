// Writing a log's lines to a text file.
#include "FileFaults.h"
#include "TestRegistry.h"
#include "common/LineRing.h"
#include "common/LogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// logfile::write returns an empty string on success and otherwise a message, so the tests compare
// with QString() or ask for text that is not empty.
class TestLogFile : public QObject {
    Q_OBJECT
private slots:
    void writesExactlyTheLinesHeld()
    {
        // Room for three of the four lines: the first is pushed out before the write, which is why
        // the expected text starts at written.mid(1).
        LineRing ring(3);
        const QStringList written{QStringLiteral("dropped"), QStringLiteral(" 42 01 4D : B.M"),
                                  QStringLiteral("Länge OK"), QStringLiteral("Ω")};
        for (const QString& line : written)
            ring.append(line);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        QCOMPARE(logfile::write(ring, path), QString());

        QFile file(path);
        // Text mode turns CR LF into LF on reading, so the comparison holds for either line
        // ending.
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // The file is UTF-8, and the last line ends with a break like the others.
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 written.mid(1).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void emptyLogGivesEmptyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.txt"));
        QCOMPARE(logfile::write(LineRing(5), path), QString());
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    // A full disk keeps the complete old log instead of one cut off mid-line.
    void diskFullKeepsTheOldLog()
    {
        if (!FileSizeLimit::available())
            QSKIP("needs a file size limit");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        LineRing old(10);
        old.append(QStringLiteral("alte Zeile"));
        QCOMPARE(logfile::write(old, path), QString());
        LineRing lines(20000);
        // At least 38 characters a line make more than 760,000 bytes, far beyond the limit of
        // 65,536 set below.
        for (int i = 0; i < 20000; ++i)
            lines.append(QStringLiteral("Zeile %1: 43 01 4D 03 01 00 12 34 56 78").arg(i));
        QString error;
        {
            // The limit lives just as long as this block, so the checks afterwards run without it.
            const FileSizeLimit limit(64 * 1024);
            error = logfile::write(lines, path);
        }
        QVERIFY(!error.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("alte Zeile\n"));
        // Hidden entries are listed too, so a partly written temporary file left behind would show
        // up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("log.txt")});
    }

    void failureIsToldAndLeavesTheFolderAlone_data()
    {
        QTest::addColumn<QString>("name");
        // The folders on the way are not to be created: the listing at the end would show "no"
        // beside "folder".
        QTest::newRow("missing folder") << QStringLiteral("no/such/folder/log.txt");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }
    void failureIsToldAndLeavesTheFolderAlone()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        LineRing ring(5);
        ring.append(QStringLiteral("a"));
        QVERIFY(!logfile::write(ring, dir.filePath(name)).isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("folder")});
    }
};

KSD_REGISTER_TEST(TestLogFile);
#include "tst_logfile.moc"
