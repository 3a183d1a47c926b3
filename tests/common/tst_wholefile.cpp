// The one writer every file of the program goes through: a file is replaced
// whole or not at all, and every failure is told.
#include "FileFaults.h"
#include "TestRegistry.h"
#include "common/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a target holds before a write. The failure tests expect exactly these bytes afterwards.
const QByteArray OldBytes = "old contents, complete\n";

QByteArray contents(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList entries(const QString& folder)
{
    // Hidden entries count, so a leftover temporary file is seen whatever its name. Sorting by
    // name gives the list a fixed order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void writesTheWholeFile_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a new file") << false << QByteArray("[Prog]\r\nType=KSD-Devo\r\n");
        // Four bytes over 23: a writer that overwrote in place without cutting the file would
        // leave the old tail behind.
        QTest::newRow("over an old file") << true << QByteArray("neu\n");
        QTest::newRow("empty") << true << QByteArray();
        // The odd 3 bytes keep the size from being a multiple of a usual buffer size, so a lost
        // last piece would be noticed.
        QTest::newRow("several MiB") << true << QByteArray(5 * 1024 * 1024 + 3, 'x');
    }
    void writesTheWholeFile()
    {
        QFETCH(bool, existing);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("datei.txt"));
        if (existing)
            QCOMPARE(wholefile::write(path, OldBytes), QString());
        QCOMPARE(wholefile::write(path, bytes), QString());
        QCOMPARE(contents(path), bytes);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("datei.txt")});
    }

    void aFailureKeepsTheOldFileAndSaysWhy_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("disk full") << "size-limit";
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("the replacement fails") << "commit";
        QTest::newRow("folder missing") << "missing-folder";
        QTest::newRow("target is a folder") << "folder";
    }
    void aFailureKeepsTheOldFileAndSaysWhy()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("datei.txt"));
        QCOMPARE(wholefile::write(path, OldBytes), QString());
        // Well above the 4096 bytes allowed in the size-limit case, so that write cannot finish.
        const QByteArray bytes(100000, 'n');
        QString reason;
        if (how == QLatin1String("size-limit")) {
            if (!FileSizeLimit::available())
                QSKIP("needs a file size limit");
            const FileSizeLimit limit(4096);
            reason = wholefile::write(path, bytes);
        } else if (how == QLatin1String("read-only")) {
            // Without the write right on the folder, no entry can be added or replaced in it.
            // Others may still read and enter it, which the change of user below relies on.
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther));
            {
                // A superuser is not held back by permission bits, so the write runs as a user for
                // whom they count. The block ends that before the folder's rights are restored.
                const AsAnotherUser user;
                QVERIFY(user.permissionsCount());
                reason = wholefile::write(path, bytes);
            }
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else if (how == QLatin1String("commit")) {
            // The target turns into a folder that is not empty just before the
            // new file is to replace it, which no rename can do.
            const QString other = dir.filePath(QStringLiteral("bisher.txt"));
            // The hook holds references to path and other, so it must be cleared before this
            // branch ends. Left set, it would also act on later writes.
            wholefile::setBeforeCommitHook([&] {
                // The old file moves aside first, which frees its name for the folder.
                QFile::rename(path, other);
                QDir(dir.path()).mkpath(QStringLiteral("datei.txt/inhalt"));
            });
            reason = wholefile::write(path, bytes);
            wholefile::setBeforeCommitHook({});
            // rmpath removes inhalt and then the emptied datei.txt. That frees the name again, so
            // the old file can move back for the common checks.
            QVERIFY(QDir(dir.path()).rmpath(QStringLiteral("datei.txt/inhalt")));
            QVERIFY(QFile::rename(other, path));
        } else if (how == QLatin1String("missing-folder")) {
            path = dir.filePath(QStringLiteral("fehlt/datei.txt"));
            reason = wholefile::write(path, bytes);
            // The old file was never at the missing place, so path goes back to it for the checks
            // below.
            path = dir.filePath(QStringLiteral("datei.txt"));
        } else {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner")));
            reason = wholefile::write(dir.filePath(QStringLiteral("ordner")), bytes);
            // rmdir takes just an empty folder, so this also shows that nothing was left inside.
            QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("ordner")));
        }
        // A reason made of blanks alone does not count as one.
        QVERIFY2(!reason.trimmed().isEmpty(), "the failure must be told");
        // Each branch has to leave path at the old file and the folder with that single entry,
        // because these checks serve all five cases.
        QCOMPARE(contents(path), OldBytes);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("datei.txt")});
    }
};

KSD_REGISTER_TEST(TestWholeFile);
#include "tst_wholefile.moc"
