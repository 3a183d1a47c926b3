/*
 * Feeds PO data to parsePo(), builds a PoCatalogue from the result and checks its answers. The
 * lookup rows each show one feature of the format or one kind of damage, together with the number
 * of lines the reader must report as skipped. The file rich.po serves the other tests: one checks
 * the parsed fields, one loads it through a CatalogueTranslator installed in the application, and
 * one damages it at random. The common rule is that a damaged entry loses its translation while
 * the entries around it stay usable.
 */
#include "TestRegistry.h"
#include "i18n/PoCatalogue.h"
#include "i18n/PoReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using i18n::parsePo;
using i18n::PoCatalogue;

namespace {

// The header entry has an empty msgid, and its X-Qt-Contexts line marks contexts written as
// "context|disambiguation". It ends with a blank line, so a row can append an entry directly.
const QByteArray qtHeader = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                            "\"X-Qt-Contexts: true\\n\"\n\n";

// A catalogue with every feature the reader knows.
QByteArray richCatalogue()
{
    // An unreadable file gives an empty array; callers have to notice that themselves.
    QFile file(QStringLiteral(KSD_TEST_DATA_DIR "/i18n/rich.po"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPoReader : public QObject {
    Q_OBJECT
private slots:
    void lookup_data()
    {
        QTest::addColumn<QByteArray>("po");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected"); // null: not translated
        QTest::addColumn<int>("skipped");

        const QString none;
        QTest::newRow("plain") << QByteArray("msgid \"Lesen\"\nmsgstr \"Read\"\n") << ""
                               << "Lesen"
                               << "Read" << 0;
        // The raw strings keep the backslashes for the reader to resolve, while the expected texts
        // use the escapes of C++. The escapes \? and \' must lose their backslash too.
        QTest::newRow("C escapes") << QByteArray(R"(msgid "a\tb\n\"c\"\\d\?")"
                                                 "\n"
                                                 R"(msgstr "x\ty\n\"z\"\\w\'")"
                                                 "\n")
                                   << ""
                                   << "a\tb\n\"c\"\\d?"
                                   << "x\ty\n\"z\"\\w'" << 0;
        // \303\274 and \xc3\xbc are both the two UTF-8 bytes of ü. The reader must gather the
        // bytes first and decode afterwards; taking each escape as a character would give two
        // wrong ones.
        QTest::newRow("octal and hex bytes make UTF-8")
            << QByteArray(R"(msgid "Gr\303\274n")"
                          "\n"
                          R"(msgstr "gr\xc3\xbcn")"
                          "\n")
            << "" << QString::fromUtf8("Grün") << QString::fromUtf8("grün") << 0;
        // Pieces are joined with nothing between them, so the line break in the result comes from
        // the \n escape alone. Spaces before a continuation line are allowed.
        QTest::newRow("multi-line strings")
            << QByteArray(
                   "msgid \"\"\n\"Zeile 1\\n\"\n  \"Zeile 2\"\nmsgstr \"\"\n\"Line 1\\n\"\n\"Line 2\"\n")
            << ""
            << "Zeile 1\nZeile 2"
            << "Line 1\nLine 2" << 0;
        const QByteArray twoContexts("msgctxt \"A\"\nmsgid \"Temperatur\"\nmsgstr \"Temperature\"\n\n"
                                     "msgctxt \"B\"\nmsgid \"Temperatur\"\nmsgstr \"Temp.\"\n");
        QTest::newRow("context first") << twoContexts << "B"
                                       << "Temperatur"
                                       << "Temp." << 0;
        // No entry has context "C", so find() goes by the source text alone. Both entries match,
        // and the first one, "Temperature", wins.
        QTest::newRow("then source alone, first entry") << twoContexts << "C"
                                                        << "Temperatur"
                                                        << "Temperature" << 0;
        // The caller asks for "TForm1" without the bar, so the reader or the catalogue has to take
        // the context apart.
        QTest::newRow("Qt context|disambiguation")
            << qtHeader + "msgctxt \"TForm1|\"\nmsgid \"Lesen\"\nmsgstr \"Read\"\n"
            << "TForm1"
            << "Lesen"
            << "Read" << 0;
        // A fuzzy entry is well-formed, so it is left untranslated without counting as a skipped
        // line.
        QTest::newRow("fuzzy ignored") << QByteArray("#, fuzzy\nmsgid \"Lesen\"\nmsgstr \"Read\"\n") << ""
                                       << "Lesen" << none << 0;
        QTest::newRow("fuzzy among other flags")
            << QByteArray("#, qt-format, fuzzy\nmsgid \"Lesen\"\nmsgstr \"Read\"\n") << ""
            << "Lesen" << none << 0;
        // The flag must be cleared when an entry ends, or "Lesen" would be lost along with "a".
        QTest::newRow("fuzzy stays with its entry")
            << QByteArray("#, fuzzy\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgid \"Lesen\"\nmsgstr \"Read\"\n") << ""
            << "Lesen"
            << "Read" << 0;
        // Lines starting with #~ are valid PO, so they give neither a translation nor a skipped
        // line, and the entry after them is read normally.
        const QByteArray obsolete(
            "#~ msgid \"Alt\"\n#~ msgstr \"Old\"\n\nmsgid \"Lesen\"\nmsgstr \"Read\"\n");
        QTest::newRow("obsolete ignored") << obsolete << ""
                                          << "Alt" << none << 0;
        QTest::newRow("entry after obsolete counts") << obsolete << ""
                                                     << "Lesen"
                                                     << "Read" << 0;
        // find() takes no number, so msgstr[0] is the answer and msgstr[1] is passed over.
        QTest::newRow("plural takes the first form")
            << QByteArray("msgid \"%n Datei\"\nmsgid_plural \"%n Dateien\"\n"
                          "msgstr[0] \"%n file\"\nmsgstr[1] \"%n files\"\n")
            << ""
            << "%n Datei"
            << "%n file" << 0;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFmsgid \"Lesen\"\nmsgstr \"Read\"\n") << ""
                                         << "Lesen"
                                         << "Read" << 0;
        // The carriage return must not end up in a string or make a line unreadable, and the
        // pieces "Re" and "ad" must still join.
        QTest::newRow("CRLF") << QByteArray("msgid \"Lesen\"\r\nmsgstr \"\"\r\n\"Re\"\r\n\"ad\"\r\n\r\n")
                              << ""
                              << "Lesen"
                              << "Read" << 0;
        // A new msgid has to close the previous entry by itself, because blank lines are optional
        // in PO files.
        QTest::newRow("no blank line between entries")
            << QByteArray("msgid \"a\"\nmsgstr \"b\"\nmsgid \"Lesen\"\nmsgstr \"Read\"\n") << ""
            << "Lesen"
            << "Read" << 0;
        // The closing quote after "Rea" is missing. Just that line is counted, and reading
        // recovers at the next entry; two rows check the two halves of this.
        const QByteArray brokenString(
            "msgid \"Lesen\"\nmsgstr \"Rea\n\nmsgid \"Schreiben\"\nmsgstr \"Write\"\n");
        QTest::newRow("unterminated string spoils its entry") << brokenString << ""
                                                              << "Lesen" << none << 1;
        QTest::newRow("the next entry still counts") << brokenString << ""
                                                     << "Schreiben"
                                                     << "Write" << 1;
        // The last line lost its opening quote. "Rea" alone would be a well-formed but cut
        // translation, so the whole entry is dropped.
        QTest::newRow("stray line after a translation spoils it")
            << QByteArray("msgid \"Lesen\"\nmsgstr \"Rea\"\nd\"\n") << ""
            << "Lesen" << none << 1;
        QTest::newRow("garbage between entries")
            << QByteArray("garbage\n\nmsgid \"Lesen\"\nmsgstr \"Read\"\n") << ""
            << "Lesen"
            << "Read" << 1;
        // \q is no known escape. The entry is dropped rather than guessed at, and its line is
        // reported.
        QTest::newRow("unknown escape") << QByteArray("msgid \"Lesen\"\nmsgstr \"Re\\qad\"\n") << ""
                                        << "Lesen" << none << 1;
        // Three octal digits reach 511; a byte ends at \377.
        QTest::newRow("octal escape beyond a byte")
            << QByteArray("msgid \"Lesen\"\nmsgstr \"Re\\777ad\"\n") << ""
            << "Lesen" << none << 1;
        // \400 is 256, just past the largest byte value 255, which is \377. Cutting it to eight
        // bits would put a zero byte into the text.
        QTest::newRow("octal escape one beyond a byte")
            << QByteArray("msgid \"Lesen\"\nmsgstr \"Re\\400ad\"\n") << ""
            << "Lesen" << none << 1;
        // \101 is 65, the letter A, and the following 1 is ordinary text, hence "xA1"; \102 gives
        // B in the same way.
        QTest::newRow("an octal escape ends after three digits")
            << QByteArray("msgid \"x\\1011\"\nmsgstr \"y\\1021\"\n") << ""
            << "xA1"
            << "yB1" << 0;
        QTest::newRow("text after the closing quote")
            << QByteArray("msgid \"Lesen\"\nmsgstr \"Read\" x\n") << ""
            << "Lesen" << none << 1;
        QTest::newRow("translation without msgid") << QByteArray("msgstr \"Read\"\n") << ""
                                                   << "Lesen" << none << 1;
        // Forms must start with msgstr[0]. An entry that begins with msgstr[1] is dropped, so "c"
        // is not taken for the first form.
        QTest::newRow("plural forms out of order")
            << QByteArray("msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[1] \"c\"\n") << ""
            << "a" << none << 1;
        // An empty msgstr is how PO marks a text still to be translated, so it is no damage and
        // nothing is skipped.
        QTest::newRow("empty translation is untranslated")
            << QByteArray("msgid \"Lesen\"\nmsgstr \"\"\n") << ""
            << "Lesen" << none << 0;
        QTest::newRow("empty file") << QByteArray() << ""
                                    << "Lesen" << none << 0;
    }
    void lookup()
    {
        QFETCH(QByteArray, po);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QFETCH(int, skipped);
        const i18n::PoFile file = parsePo(po);
        QCOMPARE(PoCatalogue(file).find(context, source), expected);
        // The count matters as much as the answer: it separates entries ignored on purpose, with
        // 0, from damaged ones, with 1.
        QCOMPARE(file.skippedLines.size(), skipped);
    }

    void readsEntryDetails()
    {
        const i18n::PoFile file = parsePo(richCatalogue());
        QVERIFY(file.qtContexts());
        QVERIFY(file.skippedLines.isEmpty());
        QCOMPARE(file.entries.size(), 6); // the header and the obsolete entry are not entries
        // Fuzzy entries stay in the list with their flag set; leaving them untranslated is a
        // matter of the lookup.
        QVERIFY(file.entries.at(1).fuzzy);
        // Checked on the parsed entry itself: the line break, the quotes, the tab and the
        // backslash must all be resolved already.
        QCOMPARE(file.entries.at(3).translations.first(), QStringLiteral("Attention,\nline \"two\"\t\\"));
        QCOMPARE(file.entries.at(4).sourcePlural, QStringLiteral("%n Dateien"));
        // The reader keeps all plural forms in order, although the lookup answers with the first.
        QCOMPARE(file.entries.at(4).translations, QStringList({"%n file", "%n files"}));
        QCOMPARE(file.entries.at(4).line, 30); // its msgid
    }

    // Installed in the application, the translator answers tr() and translate():
    // by context, by source text alone, with the first plural form.
    void translatorAnswersTheApplication()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ksd-devo.en.po"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(richCatalogue());
        // Closing writes out the buffered data; otherwise the translator could read an incomplete
        // file.
        file.close();

        i18n::CatalogueTranslator translator;
        QVERIFY(translator.loadCatalogue(path));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QCOMPARE(QCoreApplication::translate("TForm1", "Lesen"), QStringLiteral("Read"));
        // The context is unknown, so this answer comes from the source text alone.
        QCOMPARE(QCoreApplication::translate("Elsewhere", "Lesen"), QStringLiteral("Read"));
        // Without a usable translation the translator has to answer null, and Qt then returns the
        // source text.
        QCOMPARE(QCoreApplication::translate("TForm1", "Schreiben"), QStringLiteral("Schreiben"));
        // Even for 3 the first form "%n file" is used, and Qt itself puts in the number, hence "3
        // file".
        QCOMPARE(QCoreApplication::translate("X", "%n Datei", nullptr, 3), QStringLiteral("3 file"));
        // The placeholder must pass through the translation unchanged for arg() to fill it.
        QCOMPARE(QCoreApplication::translate("SettingsFrame", "Optokoppler %1").arg(2),
                 QStringLiteral("Opto-coupler 2"));
        QCOMPARE(QCoreApplication::translate("X", "Unbekannt"), QStringLiteral("Unbekannt"));
        // Other tests in the same process must get their texts untranslated. If a check above
        // fails and returns early, the destructor of QTranslator removes it.
        QCoreApplication::removeTranslator(&translator);

        i18n::CatalogueTranslator missing;
        QString error;
        QVERIFY(!missing.loadCatalogue(dir.filePath(QStringLiteral("none.po")), &error));
        QVERIFY(!error.isEmpty());
    }

    // Catalogues are edited by hand; no damage may crash the reader or make it
    // answer with an empty text.
    void survivesRandomDamage()
    {
        // Fragments with a meaning in the PO syntax reach the reader's special cases far more
        // often than random bytes do: open quotes, a lone backslash, unfinished keywords, an octal
        // escape that is too large, half a UTF-8 character and a byte-order mark in mid-file.
        const QByteArray pieces[] = {"\"",     "\\",           "\n",
                                     "\r\n",   "#~ ",          "#, fuzzy\n",
                                     "msgid ", "msgstr[",      "msgid_plural \"",
                                     "]",      "\\x",          "\\777",
                                     "\xC3",   "\xEF\xBB\xBF", "msgctxt \"|"};
        const QByteArray rich = richCatalogue();
        // With empty data the edit loop would never run and the test would pass without testing
        // anything.
        QVERIFY(!rich.isEmpty());
        // Fixed seeds repeat the same damage on each run, so the seed in a failure message is
        // enough to reproduce it. Four seeds with 400 rounds make 1600 damaged files.
        for (const quint32 seed : {1u, 2u, 3u, 20240611u}) {
            QRandomGenerator random(seed);
            for (int round = 0; round < 400; ++round) {
                QByteArray po = rich;
                const int edits = 1 + random.bounded(6);
                // An earlier edit can empty the data, for example by truncating at 0. The check
                // stops the loop then, because there is no valid position left to draw.
                for (int e = 0; e < edits && !po.isEmpty(); ++e) {
                    // Lies between 0 and size - 1, so the byte replaced below exists.
                    const int at = random.bounded(static_cast<int>(po.size()));
                    switch (random.bounded(4)) {
                    case 0:
                        po[at] = static_cast<char>(random.bounded(256));
                        break;
                    case 1:
                        po.insert(at, pieces[random.bounded(static_cast<int>(std::size(pieces)))]);
                        break;
                    case 2:
                        // Removes 0 to 39 bytes; QByteArray stops at the end of the data when
                        // fewer are left.
                        po.remove(at, random.bounded(40));
                        break;
                    default:
                        po.truncate(at);
                        break;
                    }
                }
                const i18n::PoFile file = parsePo(po);
                // The last line need not end with a line break, hence the + 1; empty data counts
                // as one line. Skipped line numbers start at 1 and must stay within this count.
                const int lines = static_cast<int>(po.count('\n')) + 1;
                for (int line : file.skippedLines)
                    QVERIFY2(line >= 1 && line <= lines, qPrintable(QStringLiteral("seed %1").arg(seed)));
                const PoCatalogue catalogue(file);
                // Asks for each entry that survived, fuzzy and incomplete ones included. Null is
                // fine, since Qt then shows the source text, but an empty answer that is not null
                // would leave the text on screen blank.
                for (const i18n::PoEntry& entry : file.entries) {
                    const QString answer = catalogue.find(entry.context, entry.source);
                    QVERIFY2(answer.isNull() || !answer.isEmpty(),
                             qPrintable(QStringLiteral("seed %1 round %2").arg(seed).arg(round)));
                }
            }
        }
    }
};

KSD_REGISTER_TEST(TestPoReader);
#include "tst_poreader.moc"
