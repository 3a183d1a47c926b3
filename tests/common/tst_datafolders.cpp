/*
 * Checks where datafolders::findDataFolder looks for a data folder. search runs once for each row
 * of search_data, builds that row's folders and files in a fresh temporary prefix, passes in the
 * prefix's bin folder and compares the answer with the expected path.
 */
#include "TestRegistry.h"
#include "common/DataFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A prefix tree in a temporary folder: the program in bin/, and the data folder
// "languages" beside it, under share/ksd-devo/, in both places or in neither.
class TestDataFolders : public QObject {
    Q_OBJECT
private slots:
    void search_data()
    {
        QTest::addColumn<QStringList>("folders"); // made below the prefix
        QTest::addColumn<QStringList>("files");   // made below the prefix
        QTest::addColumn<QString>("expected");    // below the prefix
#ifdef Q_OS_WIN
        // On Windows the share tree is not expected to be searched, so the rows using this value
        // expect the place beside the program even though nothing usable is there.
        const QString installed = QStringLiteral("bin/languages");
#else
        const QString installed = QStringLiteral("share/ksd-devo/languages");
#endif
        QTest::newRow("beside the program")
            << QStringList{"bin/languages"} << QStringList{} << QStringLiteral("bin/languages");
        QTest::newRow("installed layout")
            << QStringList{"share/ksd-devo/languages"} << QStringList{} << installed;
        QTest::newRow("beside wins over installed")
            << QStringList{"bin/languages", "share/ksd-devo/languages"} << QStringList{}
            << QStringLiteral("bin/languages");
        // share/other is not a place to search. The answer is still a path, to a folder that does
        // not exist, and not an empty string.
        QTest::newRow("neither: the place beside the program")
            << QStringList{"share/other/languages"} << QStringList{} << QStringLiteral("bin/languages");
        QTest::newRow("a file of that name is no folder")
            << QStringList{"share/ksd-devo/languages"} << QStringList{"bin/languages"} << installed;
    }
    void search()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QDir root(prefix.path());
        QVERIFY(root.mkpath(QStringLiteral("bin")));
        for (const QString& folder : folders)
            QVERIFY(root.mkpath(folder));
        // Files come after folders, and bin exists by now, so bin/languages can be created as a
        // plain file.
        for (const QString& file : files) {
            QFile f(root.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The comparison is textual, so the expected path is cleaned to the same form.
        QCOMPARE(
            datafolders::findDataFolder(root.filePath(QStringLiteral("bin")), QStringLiteral("languages")),
            QDir::cleanPath(root.filePath(expected)));
    }
};

KSD_REGISTER_TEST(TestDataFolders);
#include "tst_datafolders.moc"
