// Which template a report uses: the language code of the selected language,
// the template of that language, and the German one in its place.
#include "ReportFixture.h"
#include "TestRegistry.h"
#include "report/TemplateChoice.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestTemplateChoice : public QObject {
    Q_OBJECT
private slots:
    // The code is made of the first two characters of the caption, with A to Z put into lower case
    // and anything else left alone: "EN - English" gives "en", but "ÄB" gives "Äb". No selection
    // means German. The characters are not checked here, so "x." passes through, and choose() has
    // to cope with such codes.
    void languageCode_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        QTest::newRow("no selection") << false << QString() << "de";
        QTest::newRow("German") << true << "de - German"
                                << "de";
        QTest::newRow("upper case") << true << "EN - English"
                                    << "en";
        QTest::newRow("mixed case") << true << "Fr - French"
                                    << "fr";
        QTest::newRow("ASCII letters only") << true << "ÄB - Unknown"
                                            << "Äb";
        QTest::newRow("letter and dot") << true << "x. - Unknown"
                                        << "x.";
        QTest::newRow("short caption") << true << "x"
                                       << "x";
    }
    void languageCode()
    {
        QFETCH(bool, selected);
        QFETCH(QString, caption);
        QFETCH(QString, code);
        // A separate bool column carries the missing selection, which becomes std::nullopt and is
        // thus distinct from an empty caption.
        QCOMPARE(report::templateLanguageCode(selected ? std::optional(caption) : std::nullopt), code);
    }

    void choose_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("chosen");
        const QStringList both{QStringLiteral("devo_de.lrf"), QStringLiteral("devo_en.lrf")};
        QTest::newRow("own template") << both << "en"
                                      << "devo_en.lrf";
        QTest::newRow("German") << both << "de"
                                << "devo_de.lrf";
        QTest::newRow("no template for the language") << both << "fr"
                                                      << "devo_de.lrf";
        // The German path is returned even when nothing is there, which leaves it to the reading
        // of the template to report the missing file by name.
        QTest::newRow("German missing too") << QStringList() << "fr"
                                            << "devo_de.lrf";
        // The code "a/" would form the path "devo_a/.lrf". That file is created here, so the
        // German template is chosen because of the code and not because the file is absent.
        QTest::newRow("code that would leave the folder")
            << QStringList{QStringLiteral("devo_de.lrf"), QStringLiteral("devo_a/.lrf")} << "a/"
            << "devo_de.lrf";
        // Creating "devo_it.lrf/x" turns "devo_it.lrf" into a folder, and existing under the right
        // name is not enough to be chosen.
        QTest::newRow("folder named like a template")
            << QStringList{QStringLiteral("devo_de.lrf"), QStringLiteral("devo_it.lrf/x")} << "it"
            << "devo_de.lrf";
    }
    void choose()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, code);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        for (const QString& name : present) {
            QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
            QVERIFY(writeFile(dir.filePath(name), templateBytes(QString())));
        }
        QStringList log;
        const report::TemplateChoice choice(dir.path(), [&log](const QString& line) { log << line; });
        QCOMPARE(choice.choose(code), QDir(dir.path()).filePath(chosen));
        // The log holds exactly one line with the code that was asked for, not the one used: "fr"
        // logs "SP:fr" although the German template is chosen.
        QCOMPARE(log, QStringList{QStringLiteral("SP:") + code});
    }
};

KSD_REGISTER_TEST(TestTemplateChoice);
#include "tst_templatechoice.moc"
