/*
 * Builds small language folders in temporary directories and checks what findLanguages(),
 * loadFlag() and LanguageName() make of them. Qt Test calls each _data() slot first and then runs
 * the slot of the same name once per row, so new cases are added as rows. The tests that need
 * files create their own folder, and so do not depend on each other or on the shipped catalogues.
 * The remaining tests check the table of language names and the lookup of a name by code.
 */
#include "TestRegistry.h"
#include "i18n/LanguageList.h"
#include "i18n/LanguageNames.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString base = QStringLiteral("ksd-devo");

// Creates missing parent folders too, so a row can name "A/z/ksd-devo.nl.po" directly. The default
// content is empty: the list tests need only file names. A failing QVERIFY leaves this helper, not
// the test that called it, but the test is still recorded as failed.
void touch(const QString& path, const QByteArray& content = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// One plain colour per picture, stored without loss as BMP, lets a test tell from a single pixel
// which file was loaded.
void writeFlag(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

QStringList itemTexts(const QList<i18n::LanguageItem>& items)
{
    QStringList texts;
    for (const auto& item : items)
        texts << item.text;
    return texts;
}

} // namespace

class TestLanguageList : public QObject {
    Q_OBJECT
private slots:
    void order_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("items");
        // The folder's own files come first, sorted without regard to case, and "Ksd-Devo" still
        // matches the base name. Then each subfolder is finished before the next one: A gives es
        // and pl, its subfolder z gives nl, and b with it comes last.
        QTest::newRow("own files, then subfolders one by one")
            << QStringList{"ksd-devo.fr.po",   "Ksd-Devo.de.po",     "b/ksd-devo.it.po",
                           "A/ksd-devo.pl.po", "A/z/ksd-devo.nl.po", "A/ksd-devo.es.po"}
            << QStringList{"de - German", "fr - French",         "es - Spanish",
                           "pl - Polish", "nl - Dutch, Flemish", "it - Italian"};
        // The code is the two characters after "ksd-devo.", whatever they are: "pt_BR" gives "pt",
        // and "x.po" gives "x.", which has no name. The case of "DE" is kept in the text.
        QTest::newRow("code rule") << QStringList{"ksd-devo.x.po", "ksd-devo.pt_BR.po", "ksd-devo.DE.po",
                                                  "ksd-devo.qq.po"}
                                   << QStringList{"DE - German", "pt - Portuguese", "qq - Unknown",
                                                  "x. - Unknown"};
        // Each rejected name breaks the pattern in one way: wrong extension, no code, another base
        // name, something after .po, or an extra letter before the dot.
        QTest::newRow("other files are not catalogues")
            << QStringList{"ksd-devo.pot",   "ksd-devo.po",     "other.de.po",    "ksd-devo.de.po.bak",
                           "ksd-devo.de.mo", "ksd-devoX.de.po", "ksd-devo.en.po", "de.bmp"}
            << QStringList{"en - English"};
        QTest::newRow("empty folder") << QStringList{} << QStringList{};
    }
    void order()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, items);
        QTemporaryDir dir;
        // The files are created in the order of the row, which is not the expected order, so the
        // sorting must come from findLanguages().
        for (const QString& file : files)
            touch(dir.filePath(file));
        QCOMPARE(itemTexts(i18n::findLanguages(dir.path(), base)), items);
    }

    void missingFolder()
    {
        // The temporary directory exists but its "languages" subfolder is never created; the
        // result must be an empty list.
        QTemporaryDir dir;
        QVERIFY(i18n::findLanguages(dir.filePath(QStringLiteral("languages")), base).isEmpty());
    }

    void flags_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withFallback");
        QTest::addColumn<QColor>("expected"); // invalid: no picture
        // These colours must match the ones flags() paints into de.bmp, fr.bmp and yy.bmp.
        const QColor own(Qt::red), large(Qt::blue), fallback(Qt::gray);
        QTest::newRow("own flag") << "de" << true << own;
        // The file is de.bmp, so the code has to be matched without regard to case even where file
        // names are case-sensitive.
        QTest::newRow("code in another case") << "DE" << true << own;
        QTest::newRow("larger flag is scaled") << "fr" << true << large;
        QTest::newRow("missing flag") << "en" << true << fallback;
        // it.bmp exists but holds no picture, so a failed load must lead to yy.bmp just as a
        // missing file does.
        QTest::newRow("unreadable flag") << "it" << true << fallback;
        QTest::newRow("no fallback either") << "en" << false << QColor();
    }
    void flags()
    {
        QFETCH(QString, code);
        QFETCH(bool, withFallback);
        QFETCH(QColor, expected);
        QTemporaryDir dir;
        writeFlag(dir.filePath(QStringLiteral("de.bmp")), {16, 16}, Qt::red);
        writeFlag(dir.filePath(QStringLiteral("fr.bmp")), {32, 20}, Qt::blue);
        touch(dir.filePath(QStringLiteral("it.bmp")), "not a picture");
        if (withFallback)
            writeFlag(dir.filePath(QStringLiteral("yy.bmp")), {16, 16}, Qt::gray);

        const QImage flag = i18n::loadFlag(dir.path(), code);
        // With neither en.bmp nor yy.bmp there is no picture to measure, so the row ends here.
        if (!expected.isValid()) {
            QVERIFY(flag.isNull());
            return;
        }
        // Holds for the 32 x 20 picture of "fr" as well, so loadFlag() has to scale it down.
        QCOMPARE(flag.size(), QSize(16, 16));
        QCOMPARE(flag.pixelColor(8, 8), expected);
    }

    void itemsCarryCatalogueAndFlag()
    {
        QTemporaryDir dir;
        touch(dir.filePath(QStringLiteral("ksd-devo.de.po")));
        touch(dir.filePath(QStringLiteral("sub/ksd-devo.en.po")));
        writeFlag(dir.filePath(QStringLiteral("de.bmp")), {16, 16}, Qt::red);
        writeFlag(dir.filePath(QStringLiteral("sub/en.bmp")), {16, 16},
                  Qt::blue); // flags live beside the list only
        writeFlag(dir.filePath(QStringLiteral("yy.bmp")), {16, 16}, Qt::gray);
        // The folder's own catalogue comes before those of subfolders, so index 0 is de and index
        // 1 is en from sub.
        const auto items = i18n::findLanguages(dir.path(), base);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].cataloguePath, dir.filePath(QStringLiteral("ksd-devo.de.po")));
        QCOMPARE(items[0].flag.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(items[1].code, QStringLiteral("en"));
        QCOMPARE(items[1].cataloguePath, dir.filePath(QStringLiteral("sub/ksd-devo.en.po")));
        // Gray shows that the fallback beside the list was taken and the blue sub/en.bmp was
        // ignored.
        QCOMPARE(items[1].flag.pixelColor(0, 0), QColor(Qt::gray));
    }

    void languageNamesTable()
    {
        const auto& table = i18n::LanguageNames;
        QCOMPARE(table.size(), std::size_t(184));
        // The first entry stands for unknown languages; its code is also the name of the fallback
        // picture, yy.bmp.
        QCOMPARE(QLatin1String(table.front().code), QLatin1String("yy"));
        QCOMPARE(QLatin1String(table.front().name), QLatin1String("Unknown"));
        QSet<QString> codes;
        // Codes must be unique and two lower-case characters long. A failure prints the code of
        // the offending entry.
        for (const auto& pair : table) {
            const QString code = QString::fromLatin1(pair.code);
            QVERIFY2(code.size() == 2 && code == code.toLower(), pair.code);
            QVERIFY2(!codes.contains(code), pair.code);
            codes.insert(code);
        }
        // Spot checks of the table order.
        QCOMPARE(QLatin1String(table[1].code), QLatin1String("ab"));
        // The table is not sorted by code: "ab" stands before "aa", and "en" (40) before "de"
        // (51). A binary search by code would therefore miss entries.
        QCOMPARE(QLatin1String(table[2].code), QLatin1String("aa"));
        QCOMPARE(QLatin1String(table[40].code), QLatin1String("en"));
        QCOMPARE(QLatin1String(table[51].code), QLatin1String("de"));
        QCOMPARE(QLatin1String(table[183].code), QLatin1String("zu"));
    }

    void languageName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("de") << "de"
                            << "German";
        QTest::newRow("upper case") << "DE"
                                    << "German";
        // Only the first two characters decide, so "pt_BR" is looked up as "pt".
        QTest::newRow("longer code") << "pt_BR"
                                     << "Portuguese";
        QTest::newRow("two words") << "nl"
                                   << "Dutch, Flemish";
        QTest::newRow("non-ASCII name") << "nb" << QString::fromUtf8("Norwegian Bokmål");
        // The code that a file named ksd-devo.x.po yields; it must give a name like any other
        // unknown code.
        QTest::newRow("code with a dot") << "x."
                                         << "Unknown";
        QTest::newRow("not ISO 639-1") << "qq"
                                       << "Unknown";
        QTest::newRow("empty") << ""
                               << "Unknown";
    }
    void languageName()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(i18n::LanguageName(code), name);
    }
};

KSD_REGISTER_TEST(TestLanguageList);
#include "tst_languagelist.moc"
