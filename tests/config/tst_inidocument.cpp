// The INI text underneath the configuration files: how names and values are
// found, and how writing keeps everything it does not write.
#include "TestRegistry.h"
#include "config/ConfigFileFormat.h"
#include "config/IniDocument.h"

#include <QRandomGenerator>
#include <QTest>

using config::IniDocument;

namespace {

// "section|key|value" triples.
void applyEdits(IniDocument& doc, const QStringList& edits)
{
    // The edits run in list order on the same document, so a later edit meets the sections and
    // keys an earlier one added.
    for (const QString& edit : edits) {
        // An edit must hold at least two bars, because the three parts are taken by position
        // without a check. A further bar would cut the value short, as a fourth part is never
        // read.
        const QStringList parts = edit.split(QLatin1Char('|'));
        doc.setValue(parts.at(0), parts.at(1), parts.at(2));
    }
}

// Gives 0 to 399 bytes, so the empty text is among the inputs. The result depends only on the
// state of the generator passed in, which lets one seed repeat a whole run.
QByteArray randomIniBytes(QRandomGenerator& random)
{
    // Mostly the characters that give an INI text its structure, so the random
    // texts reach every branch of the reader.
    static const char characters[] = "[]=;# \t\r\n\r\nProgDeviceRELAIS1TypeVersionquelle0123456789,.-"
                                     "\x00\x01\x7f\x80\xc3\xa4\xef\xbb\xbf\xff";
    // The length is passed explicitly because the alphabet contains a zero byte, at which a
    // constructor that measures the string would stop. The 1 taken off leaves out the literal's
    // own terminating zero.
    static const QByteArray alphabet(characters, sizeof characters - 1);
    QByteArray bytes;
    const int length = random.bounded(400);
    for (int i = 0; i < length; ++i)
        bytes += alphabet.at(random.bounded(static_cast<int>(alphabet.size())));
    return bytes;
}

// Damages a text in 1 to 8 places. The bytes come in by value, so the caller's sample stays whole
// and each call starts from it afresh.
QByteArray mutated(QByteArray bytes, QRandomGenerator& random)
{
    const int changes = 1 + random.bounded(8);
    // A removal can empty the text before all changes are made. Stopping there keeps the position
    // below within the text, since an empty one has no valid index.
    for (int i = 0; i < changes && !bytes.isEmpty(); ++i) {
        const int at = random.bounded(static_cast<int>(bytes.size()));
        switch (random.bounded(3)) {
        case 0:
            bytes[at] = static_cast<char>(random.bounded(256));
            break;
        case 1:
            // Takes out 0 to 19 bytes. QByteArray cuts the count at the end of the text, so a
            // position near the end needs no check.
            bytes.remove(at, random.bounded(20));
            break;
        default:
            // Copies up to 29 bytes from one place to another, which can repeat a key or section
            // heading or put one in the middle of a line. The piece is a separate QByteArray, so
            // inserting it into its own source does no harm.
            bytes.insert(at, bytes.mid(random.bounded(static_cast<int>(bytes.size())), random.bounded(30)));
            break;
        }
    }
    return bytes;
}

// Stops the whole run with qFatal if the file cannot be opened. QVERIFY would not do here: it
// leaves with a plain return, which a function returning a value cannot use.
config::FileValues startupValues()
{
    QFile file(QStringLiteral(KSD_TEST_DATA_DIR "/vek/startup.vek"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("startup.vek missing");
    return config::readFileValues(IniDocument::parse(file.readAll()));
}

// Compares only the keys listed by fileKeys(), so differences in comments, spacing or unlisted
// keys do not count.
bool sameValues(const config::FileValues& a, const config::FileValues& b)
{
    for (const config::FileKeyInfo& info : config::fileKeys())
        if (a[info.key] != b[info.key])
            return false;
    return true;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per row.
// Reading looks up one value per row, writing compares the complete output bytes, and the last
// test checks the two against each other on random input.
class TestIniDocument : public QObject {
    Q_OBJECT
private slots:
    void reading_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // a null text: the key is not found

        // A null QString stands for "not found". The row with an empty value therefore builds a
        // QString that is empty but not null.
        const QString none;
        QTest::newRow("names match regardless of case") << QByteArray("[PROG]\r\nTYPE=x\r\n") << "Prog"
                                                        << "Type"
                                                        << "x";
        QTest::newRow("the first = splits") << QByteArray("[a]\nk=b=c\n") << "a"
                                            << "k"
                                            << "b=c";
        QTest::newRow("lines, names and values are trimmed")
            << QByteArray("  [ a ]  \n \t k  =  v w \t\n") << "a"
            << "k"
            << "v w";
        QTest::newRow("empty lines are skipped") << QByteArray("[a]\n\n  \n\nk=v") << "a"
                                                 << "k"
                                                 << "v";
        QTest::newRow("LF and CR end lines too") << QByteArray("[a]\rx=1\nk=v\r") << "a"
                                                 << "k"
                                                 << "v";
        QTest::newRow("empty value") << QByteArray("[a]\nk=\n") << "a"
                                     << "k" << QString(QLatin1String(""));
        QTest::newRow("missing key") << QByteArray("[a]\nk=v\n") << "a"
                                     << "other" << none;
        QTest::newRow("missing section") << QByteArray("[a]\nk=v\n") << "b"
                                         << "k" << none;
        QTest::newRow("a key of another section") << QByteArray("[a]\nx=1\n[b]\nk=v\n") << "a"
                                                  << "k" << none;
        QTest::newRow("a key before any section") << QByteArray("k=v\n[a]\n") << "a"
                                                  << "k" << none;
        QTest::newRow("semicolon comment") << QByteArray("[a]\n;k=v\n") << "a"
                                           << "k" << none;
        QTest::newRow("hash comment") << QByteArray("[a]\n # k=v\n") << "a"
                                      << "k" << none;
        QTest::newRow("line without =") << QByteArray("[a]\nk\n") << "a"
                                        << "k" << none;
        QTest::newRow("the first of two lines") << QByteArray("[a]\nk=1\nK=2\n") << "a"
                                                << "k"
                                                << "1";
        // The lookup must go on past the first matching section: [a] holds only x, and k=2 stands
        // under [A] after another section.
        QTest::newRow("a second section of the same name") << QByteArray("[a]\nx=1\n[b]\n[A]\nk=2\n") << "a"
                                                           << "k"
                                                           << "2";
        QTest::newRow("text after the section's bracket") << QByteArray("[a] ; Kommentar\nk=v\n") << "a"
                                                          << "k"
                                                          << "v";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[a]\r\nk=v\r\n") << "a"
                                         << "k"
                                         << "v";
        // The final e is written as \x65 because e is itself a hex digit, and the compiler would
        // otherwise draw it into the escape before it.
        QTest::newRow("UTF-8 text") << QByteArray("[a]\nk=Gr\xC3\xBC\xC3\x9F\x65\n") << "a"
                                    << "k" << QStringLiteral("Grüße");
        // The byte FC cannot occur in valid UTF-8, so the reader has to take this text as Latin-1
        // to reach the same result as the row above.
        QTest::newRow("Latin-1 text") << QByteArray("[a]\nk=Gr\xFC\xDF\x65\n") << "a"
                                      << "k" << QStringLiteral("Grüße");
    }
    void reading()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const std::optional<QString> value = IniDocument::parse(text).value(section, key);
        // Presence is compared first because QString treats null and empty as equal. Comparing
        // only the texts would not tell "k=" from a missing key.
        QCOMPARE(value.has_value(), !expected.isNull());
        if (value)
            QCOMPARE(*value, expected);
    }

    void writing_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QByteArray>("after");

        // Version is set after Device exists and still lands under [Prog], so a key joins its own
        // section and not the end of the text.
        QTest::newRow("new text: CR LF, one empty line between sections, none at the end")
            << QByteArray() << QStringList{"Prog|Type|X", "Device|Version|1", "Prog|Version|2"}
            << QByteArray("[Prog]\r\nType=X\r\nVersion=2\r\n\r\n[Device]\r\nVersion=1\r\n");
        // The edit names "A" and "k", yet the line comes out as K=3: the file's spelling stays,
        // while the blanks around name and value go.
        QTest::newRow("a present key keeps its place and spelling")
            << QByteArray("[a]\r\n K = 1 \r\nz=2\r\n") << QStringList{"A|k|3"}
            << QByteArray("[a]\r\nK=3\r\nz=2\r\n");
        QTest::newRow("a missing key goes at the end of its section")
            << QByteArray("[a]\nx=1\n[b]\ny=2\n") << QStringList{"a|k|3"}
            << QByteArray("[a]\r\nx=1\r\nk=3\r\n\r\n[b]\r\ny=2\r\n");
        QTest::newRow("a missing section goes at the end") << QByteArray("[a]\nx=1\n") << QStringList{"c|k|3"}
                                                           << QByteArray("[a]\r\nx=1\r\n\r\n[c]\r\nk=3\r\n");
        // With no edits, this row shows what parsing and serializing do by themselves: empty lines
        // are dropped, one is put between sections, and LF becomes CR LF.
        QTest::newRow("empty lines are not kept")
            << QByteArray("\n[a]\n\n\nx=1\n\n\n[b]\n\ny=2\n\n\n") << QStringList{}
            << QByteArray("[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
        QTest::newRow("comments and other lines are kept as they stand")
            << QByteArray("; oben\n[a] ; Teil A\n  ; eingerueckt\nfreier Text\nx=1\n=ohne Namen\n")
            << QStringList{"a|x|2"}
            << QByteArray(
                   "; oben\r\n[a] ; Teil A\r\n  ; eingerueckt\r\nfreier Text\r\nx=2\r\n=ohne Namen\r\n");
        QTest::newRow("a byte-order mark is kept")
            << QByteArray("\xEF\xBB\xBF[a]\nx=1") << QStringList{"a|x|2"}
            << QByteArray("\xEF\xBB\xBF[a]\r\nx=2\r\n");
        // FC and DF must come out as single bytes; written as UTF-8, each letter would take two.
        QTest::newRow("Latin-1 text comes back byte for byte")
            << QByteArray("[a]\n; Gr\xFC\xDF\x65\nx=1") << QStringList{"a|x|2"}
            << QByteArray("[a]\r\n; Gr\xFC\xDF\x65\r\nx=2\r\n");
        // CR and LF each turn into one space, hence the two spaces after the 1. Left as they are,
        // they would open a section [b] when the file is next read.
        QTest::newRow("a value cannot start a new line")
            << QByteArray("[a]\nx=1\n") << QStringList{"a|x|1\r\n[b]\ny=2"}
            << QByteArray("[a]\r\nx=1  [b] y=2\r\n");
    }
    void writing()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, edits);
        QFETCH(QByteArray, after);
        IniDocument doc = IniDocument::parse(before);
        applyEdits(doc, edits);
        QCOMPARE(doc.serialize(), after);
    }

    // Whatever a file holds: reading never fails, writing it back keeps every
    // value the program reads, and merging the configuration into it always
    // gives a file that reads back exactly that configuration.
    void anyBytesReadAndMergeSafely()
    {
        // The seed differs from run to run, so a failure message carries both the seed and the
        // input in hex, enough to repeat the case.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const config::FileValues configuration = startupValues();
        QFile file(QStringLiteral(KSD_TEST_DATA_DIR "/vek/merge-before.vek"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray sample = file.readAll();
        for (int round = 0; round < 3000; ++round) {
            // Even rounds damage the sample file and odd rounds use random bytes, 1500 of each.
            const QByteArray bytes = round % 2 ? randomIniBytes(random) : mutated(sample, random);
            IniDocument doc = IniDocument::parse(bytes);
            const config::FileValues read = config::readFileValues(doc);
            const QByteArray written = doc.serialize();
            // Values are compared rather than bytes, since writing changes line ends and empty
            // lines.
            QVERIFY2(
                sameValues(read, config::readFileValues(IniDocument::parse(written))),
                qPrintable(
                    QStringLiteral("seed %1, input %2").arg(seed).arg(QString::fromLatin1(bytes.toHex()))));
            // This changes the document, so it has to follow the first check. With k=1 and K=2 in
            // one section, reading takes the first line; a merge that changed only the second
            // would fail the check below.
            config::writeFileValues(doc, configuration);
            QVERIFY2(
                sameValues(configuration, config::readFileValues(IniDocument::parse(doc.serialize()))),
                qPrintable(
                    QStringLiteral("seed %1, input %2").arg(seed).arg(QString::fromLatin1(bytes.toHex()))));
        }
    }
};

KSD_REGISTER_TEST(TestIniDocument);
#include "tst_inidocument.moc"
