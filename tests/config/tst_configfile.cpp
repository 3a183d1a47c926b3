// The ".vek" file: what is written for the settings, how each value is read,
// and what the settings end as once the editing rules have run over a file.
#include "ConfigFixture.h"
#include "TestRegistry.h"
#include "config/ConfigFileActions.h"
#include "config/ConfigFileFormat.h"

#include <QFile>
#include <QTest>

using config::FileKey;
using config::IniDocument;
using config::SettingId;
using config::ValueEncoding;

namespace {

// Passed to both fileValuesFrom calls here, so saved bytes can be compared with the stored files
// without depending on the program's own version number.
const QString Version = QStringLiteral("1.0.0.1");

// Reads a stored file as raw bytes. It is opened without QIODevice::Text, so the line ends stay as
// they are on disk; the byte comparisons and the line search in startupFileWith() depend on that.
// A file that cannot be opened ends the whole run through qFatal, since an empty array would only
// show up later as a puzzling mismatch.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(KSD_TEST_DATA_DIR "/vek/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    return file.readAll();
}

// Finds a setting by the exact, case-sensitive control name used in the test tables. A misspelt
// name stops the run at once; the return after qFatal only satisfies the return type.
SettingId settingNamed(const QString& name)
{
    for (const config::SettingInfo& info : config::allSettings())
        if (name == QLatin1String(info.controlName))
            return info.id;
    qFatal("no setting %s", qPrintable(name));
    return SettingId::Count;
}

// "Control=value" steps as a user would make them: lists are picked, every
// other setting is written and its reactions run.
void edit(ConfigFixture& f, const QStringList& steps)
{
    // Steps run in order, and each one triggers its rules before the next. A cell constant
    // therefore has to follow a range that offers it: "CB_Messbereich=10" comes before
    // "RB_ZK_01=true", because the start range offers only ZK 1.
    for (const QString& step : steps) {
        // Splits at the first '=', so "FSE_ZK=-1.5" gives the name "FSE_ZK" and the value "-1.5".
        const qsizetype equals = step.indexOf(QLatin1Char('='));
        const SettingId id = settingNamed(step.left(equals));
        const QString value = step.mid(equals + 1);
        switch (config::settingInfo(id).kind) {
        case config::SettingKind::List:
            // pick() also raises the list's click and change events, which a plain setIndex would
            // leave out. An index of -1 clears the selection.
            f.pick(id, value.toInt());
            break;
        case config::SettingKind::Radio:
        case config::SettingKind::Check:
            // Only the exact text "true" checks the button; any other text unchecks it.
            f.settings.setChecked(id, value == QLatin1String("true"));
            break;
        case config::SettingKind::Float:
            f.settings.setNumber(id, value.toDouble());
            break;
        case config::SettingKind::Text:
            f.settings.setText(id, value);
            break;
        }
    }
}

// What opening does with the settings once the file is accepted.
void open(ConfigFixture& f, const QByteArray& bytes)
{
    // readFileValues sees only the document. Whatever depends on the window's state, such as
    // keeping the old range when the file's index is not in the list, can only happen while the
    // values are applied, where the settings and the rules are at hand.
    config::applyFileValues(config::readFileValues(IniDocument::parse(bytes)), f.settings, f.rules);
    f.events.updatePanel(QStringLiteral("ffnen1Click"));
}

// Writes into an empty document, so the bytes hold nothing but what writeFileValues puts there.
QByteArray save(const ConfigFixture& f)
{
    IniDocument doc;
    config::writeFileValues(doc, config::fileValuesFrom(f.settings, Version));
    return doc.serialize();
}

// The start-up file with whole lines replaced ("old|new", the first such line;
// an empty new line removes it).
QByteArray startupFileWith(const QStringList& replacements)
{
    // Splitting at '\n' leaves the '\r' on each line, so the search and the replacement both add
    // it. The join at the end puts the '\n' back, which leaves untouched lines byte for byte as
    // they were.
    QList<QByteArray> lines = fixture("startup.vek").split('\n');
    for (const QString& replacement : replacements) {
        // An entry needs its '|' even when it removes a line: "von=4000|" splits into "von=4000"
        // and an empty second part, because split keeps empty parts.
        const QStringList parts = replacement.split(QLatin1Char('|'));
        // Matching the whole line and taking the first hit decides the section. Both relay
        // sections have the key Out1k, but the start-up file holds 1 for output 1 and 0 for output
        // 2, so "Out1k=1" finds RELAIS1 and "Out1k=0" finds RELAIS2. Each search sees the result
        // of the earlier replacements.
        const qsizetype at = lines.indexOf(parts.at(0).toLatin1() + '\r');
        // A line that is not there means the table no longer fits startup.vek; going on would test
        // the unchanged file.
        if (at < 0)
            qFatal("no line %s", qPrintable(parts.at(0)));
        if (parts.at(1).isEmpty())
            lines.removeAt(at);
        else
            lines[at] = parts.at(1).toLatin1() + '\r';
    }
    return lines.join('\n');
}

// Gives each setting as "Control=value" in the order of allSettings(), so two windows can be
// compared as lists and a mismatch names its control. RB_LF and RB_Ohm are left out because the
// measuring kind is not stored in the file, and opening leaves it as it was.
QStringList allValues(const config::Settings& settings)
{
    QStringList values;
    for (const config::SettingInfo& info : config::allSettings())
        if (info.id != SettingId::RB_LF && info.id != SettingId::RB_Ohm)
            values << QLatin1String(info.controlName) + QLatin1Char('=') + settings.value(info.id).toString();
    return values;
}

} // namespace

// Works up from single values to whole files: decoding and encoding alone, the keys written after
// user steps, what opening leaves in the settings, the change lines, and last the full round trip.
// Slots ending in _data fill the rows for the slot named without that ending. Rows that need
// settings build their own ConfigFixture, so one row cannot affect another.
class TestConfigFile : public QObject {
    Q_OBJECT
private slots:
    // Compares bytes and not values, so the order of sections and keys, the line ends and the
    // number format all count.
    void startupSettingsGiveThe34LineFile()
    {
        ConfigFixture f;
        QCOMPARE(save(f), fixture("startup.vek"));
    }

    // Writes the start-up settings into a document that already has content. Only the program's
    // own keys may change, and the byte comparison also catches a lost or reordered foreign line.
    void savingIntoAFileKeepsWhatElseItHolds()
    {
        ConfigFixture f;
        IniDocument doc = IniDocument::parse(fixture("merge-before.vek"));
        config::writeFileValues(doc, config::fileValuesFrom(f.settings, Version));
        QCOMPARE(doc.serialize(), fixture("merge-after.vek"));
    }

    void decoding_data()
    {
        QTest::addColumn<ValueEncoding>("encoding");
        QTest::addColumn<QString>("text"); // null: the key is missing
        QTest::addColumn<QVariant>("fallback");
        QTest::addColumn<QVariant>("expected");

        // Default-constructed and therefore null, whereas "" is empty but not null. decoding()
        // turns only the null string into an absent value.
        const QString missing;
        // No integer row has 77 as its text, so getting it back proves that the fallback was
        // taken.
        const QVariant fb(77);
        QTest::newRow("integer") << ValueEncoding::Integer << "5" << fb << QVariant(5);
        QTest::newRow("integer with sign") << ValueEncoding::Integer << "-1" << fb << QVariant(-1);
        QTest::newRow("integer with plus") << ValueEncoding::Integer << "+2" << fb << QVariant(2);
        // A fraction makes the whole text unreadable; it is not cut down to 2.
        QTest::newRow("integer, fraction") << ValueEncoding::Integer << "2,5" << fb << fb;
        QTest::newRow("integer, text") << ValueEncoding::Integer << "zwei" << fb << fb;
        QTest::newRow("integer, empty") << ValueEncoding::Integer << "" << fb << fb;
        // 4294967301 is 2^32 + 5, so a conversion that dropped the upper bits would give 5 instead
        // of the fallback.
        QTest::newRow("integer, beyond 32 bits") << ValueEncoding::Integer << "4294967301" << fb << fb;
        QTest::newRow("integer, missing") << ValueEncoding::Integer << missing << fb << fb;

        const QVariant yes(true);
        // In the rows that decode, the fallback is the opposite of the expected value, so taking
        // it by mistake shows. Only the first character counts: "10" is true and "true" is false.
        // Empty or missing text gives the fallback.
        QTest::newRow("flag 1") << ValueEncoding::Flag << "1" << QVariant(false) << yes;
        QTest::newRow("flag, first character 1") << ValueEncoding::Flag << "10" << QVariant(false) << yes;
        QTest::newRow("flag 0") << ValueEncoding::Flag << "0" << yes << QVariant(false);
        QTest::newRow("flag, any other text is false")
            << ValueEncoding::Flag << "true" << yes << QVariant(false);
        QTest::newRow("flag, empty") << ValueEncoding::Flag << "" << yes << yes;
        QTest::newRow("flag, missing") << ValueEncoding::Flag << missing << yes << yes;

        // Held as a double, since decoding() compares the type of the result as well as its value.
        const QVariant fn(120.0);
        QTest::newRow("number with decimal comma") << ValueEncoding::Number << "2,5" << fn << QVariant(2.5);
        QTest::newRow("number, negative") << ValueEncoding::Number << "-1,5" << fn << QVariant(-1.5);
        QTest::newRow("number, whole") << ValueEncoding::Number << "4000" << fn << QVariant(4000.0);
        // The comma is the only decimal mark and there is no thousands mark, so "2.5" and "4.000"
        // are refused whole rather than read as 25, 4 or 4000.
        QTest::newRow("number with decimal point") << ValueEncoding::Number << "2.5" << fn << fn;
        QTest::newRow("number with thousands point") << ValueEncoding::Number << "4.000" << fn << fn;
        QTest::newRow("number, text") << ValueEncoding::Number << "viel" << fn << fn;
        QTest::newRow("number, empty") << ValueEncoding::Number << "" << fn << fn;
        QTest::newRow("number, missing") << ValueEncoding::Number << missing << fn << fn;

        const QVariant ft(QStringLiteral("0"));
        QTest::newRow("text") << ValueEncoding::Text << "12 s" << ft << QVariant(QStringLiteral("12 s"));
        // An empty text is a value and stays empty; for the other three encodings, empty counts
        // like missing.
        QTest::newRow("text, empty") << ValueEncoding::Text << "" << ft << QVariant(QString());
        QTest::newRow("text, missing") << ValueEncoding::Text << missing << ft << ft;
    }
    void decoding()
    {
        QFETCH(ValueEncoding, encoding);
        QFETCH(QString, text);
        QFETCH(QVariant, fallback);
        QFETCH(QVariant, expected);
        const std::optional<QString> read = text.isNull() ? std::nullopt : std::optional<QString>(text);
        const QVariant value = config::decodeValue(encoding, read, fallback);
        // QVariant treats 5 and 5.0 as equal, so the type is checked on its own. Without this line
        // an integer setting could be handed a double unnoticed.
        QCOMPARE(value.typeId(), expected.typeId());
        QCOMPARE(value, expected);
    }

    void encoding_data()
    {
        QTest::addColumn<ValueEncoding>("encoding");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // A whole number gets neither decimals nor a thousands point, since decoding refuses
        // "4.000".
        QTest::newRow("four thousand") << ValueEncoding::Number << QVariant(4000.0) << "4000";
        QTest::newRow("two and a half") << ValueEncoding::Number << QVariant(2.5) << "2,5";
        QTest::newRow("minus one and a half") << ValueEncoding::Number << QVariant(-1.5) << "-1,5";
        // 0.1 has no exact binary form; the text has to be the short "0,1" and not the long run of
        // digits behind it.
        QTest::newRow("one tenth") << ValueEncoding::Number << QVariant(0.1) << "0,1";
        QTest::newRow("no range") << ValueEncoding::Integer << QVariant(-1) << "-1";
        QTest::newRow("flag true") << ValueEncoding::Flag << QVariant(true) << "1";
        QTest::newRow("flag false") << ValueEncoding::Flag << QVariant(false) << "0";
        QTest::newRow("text as it stands") << ValueEncoding::Text << QVariant(QStringLiteral("abc")) << "abc";
    }
    void encoding()
    {
        QFETCH(ValueEncoding, encoding);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(config::encodeValue(encoding, value), expected);
    }

    void writtenValues_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected"); // "Section/Key=value"
        // The order matters: ZK 001 is checked while a range is selected, and clearing the range
        // afterwards leaves the cell constant alone, so Zellenkonstante=2 is written next to
        // Messbereich=-1. Checking one button of a pair clears the other, hence TK_Nat=0 and
        // Ref25=0.
        QTest::newRow("ZK 001, no range, linear, 20°, fractions")
            << QStringList{"CB_Messbereich=12", "RB_ZK_001=true", "CB_Messbereich=-1", "RB_TK_LIN=true",
                           "RB_RT_20=true",     "FSE_ZK=-1.5",    "SE_TK_LIN=2.5"}
            << QStringList{"Device/Zellenkonstante=2", "Device/Messbereich=-1", "Device/TK_Nat=0",
                           "Device/TK_Lin=1",          "Device/Ref20=1",        "Device/Ref25=0",
                           "Device/ZKabw=-1,5",        "Device/LinWert=2,5"};
        QTest::newRow("ZK 01") << QStringList{"CB_Messbereich=10", "RB_ZK_01=true"}
                               << QStringList{"Device/Zellenkonstante=1"};
        // With no button checked the file gets 0, the same number as for ZK 1, so opening such a
        // file checks ZK 1.
        QTest::newRow("no cell constant checked")
            << QStringList{"RB_ZK_1=false"} << QStringList{"Device/Zellenkonstante=0"};
        // The source goes first, because choosing temperature moves the switch points and would
        // overwrite the 20.5. Writing keeps the half as "20,5"; rounding to whole points happens
        // on opening.
        QTest::newRow("output settings")
            << QStringList{"CB_relias_quelle=1",       "FloatSpinEdit_relais_min=20.5",
                           "edit_relais_verz_ein=abc", "CB_Relais_Invert=true",
                           "RB_Relais1_100=true",      "RB_Relais2_1k=true"}
            << QStringList{"RELAIS1/quelle=1",     "RELAIS1/von=20,5", "RELAIS1/VerzEin=abc",
                           "RELAIS1/Invertiert=1", "RELAIS1/Out1k=0",  "RELAIS2/Out1k=1"};
    }
    void writtenValues()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        ConfigFixture f;
        edit(f, steps);
        // The saved bytes are parsed again, so these rows check values by section and key and
        // leave the layout to the byte comparison with startup.vek.
        const IniDocument doc = IniDocument::parse(save(f));
        for (const QString& line : expected) {
            const qsizetype slash = line.indexOf(QLatin1Char('/'));
            // For "Device/ZKabw=-1,5" the slash is at 6 and the '=' at 12, so the key is the 12 -
            // 6 - 1 = 5 characters from position 7.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // A key that was not written compares as "?", which fails with a readable message
            // instead of reading an empty optional.
            QCOMPARE(doc.value(line.left(slash), line.mid(slash + 1, equals - slash - 1))
                         .value_or(QStringLiteral("?")),
                     line.mid(equals + 1));
        }
    }

    // Three outcomes have to be kept apart in these rows. An unreadable or missing value takes the
    // fixed default of its key, a number beyond its bounds goes to the nearest bound, and a range
    // index outside the list keeps what the window had. After that the range and pulse rules may
    // still move a value.
    void opening_data()
    {
        QTest::addColumn<QStringList>("before");       // the window's state before opening
        QTest::addColumn<QStringList>("replacements"); // of the start-up file's lines
        QTest::addColumn<QStringList>("expected");     // settings afterwards

        QTest::newRow("the start-up file restores the start-up settings")
            << QStringList{"CB_Messbereich=0", "CB_relais_funktion=1", "RB_TK_LIN=true"} << QStringList{}
            << QStringList{"CB_Messbereich=5",
                           "RB_ZK_1=true",
                           "RB_TK_NAT=true",
                           "CB_relais_funktion=0",
                           "FloatSpinEdit_relais_min=4000",
                           "FloatSpinEdit_relais_max=5000"};
        // The result is the default 0, neither 2.5 nor the 3 from the start-up settings.
        QTest::newRow("LinWert with a decimal point reads 0")
            << QStringList{} << QStringList{"LinWert=3|LinWert=2.5"} << QStringList{"SE_TK_LIN=0"};
        QTest::newRow("LinWert with a decimal comma")
            << QStringList{} << QStringList{"LinWert=3|LinWert=2,5"} << QStringList{"SE_TK_LIN=2.5"};
        QTest::newRow("von with a thousands point reads 120")
            << QStringList{} << QStringList{"von=4000|von=4.000"}
            << QStringList{"FloatSpinEdit_relais_min=120", "FloatSpinEdit_relais_max=5000"};
        QTest::newRow("values beyond the bounds are clamped")
            << QStringList{} << QStringList{"LinWert=3|LinWert=7", "ZKabw=0|ZKabw=-15"}
            << QStringList{"SE_TK_LIN=6", "FSE_ZK=-12"};
        // The first "quelle=1" stands in RELAIS2, so this changes output 2. That output is in
        // pulse mode, and on LF its scale ends at the range's full scale of 5000 instead of 100.
        QTest::newRow("source 2 reads LF")
            << QStringList{} << QStringList{"quelle=1|quelle=2"}
            << QStringList{"CB_relias_quelle2=0", "FloatSpinEdit_relais_max2=5000"};
        // The file's points of 4000 and 5000 lie beyond a temperature scale that ends at 100. They
        // end as 80 and 90, just as when the user picks temperature.
        QTest::newRow("the source key is read regardless of case")
            << QStringList{} << QStringList{"quelle=0|QUELLE=1"}
            << QStringList{"CB_relias_quelle=1", "FloatSpinEdit_relais_min=80",
                           "FloatSpinEdit_relais_max=90"};
        // Range 10 offers all three cell constants, so ZK 1 comes from reading the 7 and not from
        // the range. The window starts on ZK 001 to make the change visible.
        QTest::newRow("Zellenkonstante 7 checks ZK 1")
            << QStringList{"CB_Messbereich=10", "RB_ZK_001=true"}
            << QStringList{"Messbereich=5|Messbereich=10", "Zellenkonstante=0|Zellenkonstante=7"}
            << QStringList{"RB_ZK_1=true", "RB_ZK_001=false"};
        QTest::newRow("Zellenkonstante 1 checks ZK 01 where the range offers it")
            << QStringList{}
            << QStringList{"Messbereich=5|Messbereich=10", "Zellenkonstante=0|Zellenkonstante=1"}
            << QStringList{"RB_ZK_01=true", "RB_ZK_1=false"};
        // The start range offers only ZK 1, so the 2 from the file does not last once the range
        // rules have run.
        QTest::newRow("the range overrides the cell constant")
            << QStringList{} << QStringList{"Zellenkonstante=0|Zellenkonstante=2"}
            << QStringList{"RB_ZK_1=true", "RB_ZK_001=false"};
        // The window starts on 8, so the row can tell keeping its range from returning to the
        // start-up range 5.
        QTest::newRow("Messbereich 25 keeps the range")
            << QStringList{"CB_Messbereich=8"} << QStringList{"Messbereich=5|Messbereich=25"}
            << QStringList{"CB_Messbereich=8"};
        QTest::newRow("Messbereich -1 clears the selection")
            << QStringList{} << QStringList{"Messbereich=5|Messbereich=-1"}
            << QStringList{"CB_Messbereich=-1", "FloatSpinEdit_relais_max=5000"};
        // A missing range is not treated like an unknown one: it takes the default index 0. The
        // full scale of 200 then limits the points, and ZK 1 is the only constant this range
        // offers, whatever the file says.
        QTest::newRow("no Messbereich selects 200mS and ZK 1")
            << QStringList{} << QStringList{"Messbereich=5|", "Zellenkonstante=0|Zellenkonstante=2"}
            << QStringList{"CB_Messbereich=0", "RB_ZK_1=true", "FloatSpinEdit_relais_min=190",
                           "FloatSpinEdit_relais_max=200"};
        QTest::newRow("200mS clamps the switch points to 190 and 200")
            << QStringList{} << QStringList{"Messbereich=5|Messbereich=0"}
            << QStringList{"FloatSpinEdit_relais_min=190", "FloatSpinEdit_relais_max=200"};
        // The start-up file already has Ref25=1, so one replacement is enough to set both. Only
        // one button can stay checked, and it is 25°.
        QTest::newRow("Ref20 and Ref25 both 1 end with 25°")
            << QStringList{} << QStringList{"Ref20=0|Ref20=1"}
            << QStringList{"RB_RT_20=false", "RB_RT_25=true"};
        QTest::newRow("Ref20 and Ref25 both 0 leave neither checked")
            << QStringList{} << QStringList{"Ref25=1|Ref25=0"}
            << QStringList{"RB_RT_20=false", "RB_RT_25=false"};
        QTest::newRow("Ref20 alone") << QStringList{} << QStringList{"Ref20=0|Ref20=1", "Ref25=1|Ref25=0"}
                                     << QStringList{"RB_RT_20=true", "RB_RT_25=false"};
        QTest::newRow("linear compensation")
            << QStringList{} << QStringList{"TK_Nat=1|TK_Nat=0", "TK_Lin=0|TK_Lin=1"}
            << QStringList{"RB_TK_NAT=false", "RB_TK_LIN=true"};
        // The window starts with the opposite choices, so the expected values can only come from
        // the defaults and not from what was there before.
        QTest::newRow("missing flags take their defaults")
            << QStringList{"RB_TK_LIN=true", "RB_RT_20=true"}
            << QStringList{"TK_Nat=1|", "TK_Lin=0|", "Ref25=1|"}
            << QStringList{"RB_TK_NAT=true", "RB_TK_LIN=false", "RB_RT_20=false", "RB_RT_25=true"};
        // The pulse rules win over the file: 4000 becomes 0, the delay 12 becomes 0 and the
        // inversion is dropped. The upper value is the range's full scale, which equals the file's
        // 5000.
        QTest::newRow("Funktion 1 forces the pulse values")
            << QStringList{}
            << QStringList{"Funktion=0|Funktion=1", "Invertiert=0|Invertiert=1", "VerzEin=0|VerzEin=12"}
            << QStringList{"CB_relais_funktion=1", "FloatSpinEdit_relais_min=0",
                           "FloatSpinEdit_relais_max=5000", "edit_relais_verz_ein=0",
                           "CB_Relais_Invert=false"};
        QTest::newRow("Funktion 1 on temperature tops the scale at 100")
            << QStringList{} << QStringList{"quelle=0|quelle=1", "Funktion=0|Funktion=1"}
            << QStringList{"FloatSpinEdit_relais_min=0", "FloatSpinEdit_relais_max=100"};
        // 4500,5 goes down to 4500 here, while 4001,5 goes up to 4002 in the next row. Only the
        // pair shows that halves go to the even neighbour, since either row alone would also fit
        // plain rounding down or up.
        QTest::newRow("a tenth of a switch point is never sent, so it is not taken")
            << QStringList{} << QStringList{"von=4000|von=4000,4", "bis=5000|bis=4500,5"}
            << QStringList{"FloatSpinEdit_relais_min=4000", "FloatSpinEdit_relais_max=4500"};
        QTest::newRow("a half of a switch point goes to the even neighbour")
            << QStringList{} << QStringList{"von=4000|von=4001,5"}
            << QStringList{"FloatSpinEdit_relais_min=4002"};
        QTest::newRow("a missing von reads 120")
            << QStringList{} << QStringList{"von=4000|"} << QStringList{"FloatSpinEdit_relais_min=120"};
        // Delays are text settings, so neither a bound nor a number check applies on this path.
        QTest::newRow("delays stay as they stand")
            << QStringList{} << QStringList{"VerzEin=0|VerzEin=300", "VerzAus=0|VerzAus=x"}
            << QStringList{"edit_relais_verz_ein=300", "edit_relais_verz_aus=x"};
        QTest::newRow("Out1k 0 checks 100 Hz") << QStringList{} << QStringList{"Out1k=1|Out1k=0"}
                                               << QStringList{"RB_Relais1_1k=false", "RB_Relais1_100=true"};
        QTest::newRow("Out1k 1 for output 2") << QStringList{} << QStringList{"Out1k=0|Out1k=1"}
                                              << QStringList{"RB_Relais2_1k=true", "RB_Relais2_100=false"};
        QTest::newRow("the measuring kind is not in the file")
            << QStringList{"RB_Ohm=true"} << QStringList{} << QStringList{"RB_Ohm=true", "RB_LF=false"};
    }
    void opening()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, replacements);
        QFETCH(QStringList, expected);
        ConfigFixture f;
        edit(f, before);
        open(f, startupFileWith(replacements));
        for (const QString& line : expected) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // Compares as text: QVariant writes doubles in the C locale, so the expected numbers
            // have a decimal point, and flags read "true" or "false".
            QCOMPARE(f.settings.value(settingNamed(line.left(equals))).toString(), line.mid(equals + 1));
        }
    }

    // Opening applies the reading rules and then names each setting that did not
    // come from the file as written, with the file's value and the one taken.
    void changesAreNamed_data()
    {
        QTest::addColumn<QStringList>("replacements"); // of the start-up file's lines
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("a file as the program writes it") << QStringList{} << QStringList{};
        QTest::newRow("a range the list does not have keeps the old one")
            << QStringList{"Messbereich=5|Messbereich=99"}
            << QStringList{"[Device] Messbereich: in der Datei „99“, übernommen: 5"};
        QTest::newRow("a thousands point gives the default")
            << QStringList{"von=4000|von=4.000"}
            << QStringList{"[RELAIS1] von: „4.000“ ist nicht lesbar, übernommen: 120"};
        // The lines follow the order of the file's keys, not that of the replacements. No line
        // names bis: the lower point stops at the full scale of 5000 and the upper one stays there
        // too.
        QTest::newRow("values clamped to their bounds")
            << QStringList{"von=4000|von=6000", "ZKabw=0|ZKabw=99"}
            << QStringList{"[Device] ZKabw: in der Datei „99“, übernommen: 12",
                           "[RELAIS1] von: in der Datei „6000“, übernommen: 5000"};
        // One bad value moves two settings. bis falls back to 100, and with a step of 5 in this
        // range the lower point has to stay two steps below it, so 4000 becomes 100 - 2 * 5 = 90.
        QTest::newRow("not a number")
            << QStringList{"bis=5000|bis=nan"}
            << QStringList{"[RELAIS1] von: in der Datei „4000“, übernommen: 90",
                           "[RELAIS1] bis: „nan“ ist nicht lesbar, übernommen: 100"};
        // The 0 taken is what the start-up file holds anyway; the line appears because the text
        // could not be read, not because the setting changed.
        QTest::newRow("a flag neither 0 nor 1")
            << QStringList{"TK_Lin=0|TK_Lin=ja"}
            << QStringList{"[Device] TK_Lin: „ja“ ist nicht lesbar, übernommen: 0"};
        // The "\r\n" inside the replacement turns one line into two. The value taken is unchanged,
        // but the second entry is still reported.
        QTest::newRow("a duplicated key keeps its first value")
            << QStringList{"LinWert=3|LinWert=3\r\nLinWert=4"}
            << QStringList{"[Device] LinWert: mehrfach in der Datei, es gilt der erste Wert „3“ (nicht „4“), "
                           "übernommen: 3"};
        QTest::newRow("a cell constant the list does not have")
            << QStringList{"Zellenkonstante=0|Zellenkonstante=7"}
            << QStringList{"[Device] Zellenkonstante: in der Datei „7“, übernommen: 0"};
        // bis is forced as well, but to 5000, which the file already holds, so it gets no line.
        QTest::newRow("pulses force their values")
            << QStringList{"Funktion=0|Funktion=1", "VerzEin=0|VerzEin=12"}
            << QStringList{"[RELAIS1] von: in der Datei „4000“, übernommen: 0",
                           "[RELAIS1] VerzEin: in der Datei „12“, übernommen: 0"};
        // -1 is taken as written, so no line compares file and result; the empty selection gets a
        // line of its own, without a section.
        QTest::newRow("an empty range list is named")
            << QStringList{"Messbereich=5|Messbereich=-1"} << QStringList{"Messbereich: nichts ausgewählt"};
        QTest::newRow("a missing key")
            << QStringList{"Invertiert=0|"}
            << QStringList{"[RELAIS1] Invertiert: fehlt in der Datei, übernommen: 0"};
    }
    // Goes through applyConfigFile() instead of open(), since that is where the change lines and
    // the report are made.
    void changesAreNamed()
    {
        QFETCH(QStringList, replacements);
        QFETCH(QStringList, lines);
        ConfigFixture f;
        config::LoadedConfigFile file;
        file.document = IniDocument::parse(startupFileWith(replacements));
        file.values = config::readFileValues(file.document);
        const config::AppliedConfigFile applied =
            config::applyConfigFile(file, f.settings, f.rules, f.events);
        // Joined into one text, so a mismatch shows whole lines, and their number and order count
        // too.
        QCOMPARE(applied.changeLines.join(QLatin1Char('\n')), lines.join(QLatin1Char('\n')));
        QCOMPARE(applied.report.isEmpty(), lines.isEmpty());
        for (const QString& line : lines)
            QVERIFY2(applied.report.contains(line), qPrintable(applied.report));
    }

    // A file that holds only its type: every setting is named with the default
    // taken (the version warning comes first, from the caller).
    void aFileWithoutSettingsNamesEveryOne()
    {
        ConfigFixture f;
        config::LoadedConfigFile file;
        file.document = IniDocument::parse("[Prog]\r\nType=KSD-Devo\r\n");
        file.values = config::readFileValues(file.document);
        const config::AppliedConfigFile applied =
            config::applyConfigFile(file, f.settings, f.rules, f.events);
        // One line for each setting key the file lacks, so a key added to the format changes this
        // number. The first and last lines below pin the order.
        QCOMPARE(applied.changeLines.size(), 24);
        QCOMPARE(applied.changeLines.first(),
                 QStringLiteral("[Device] Zellenkonstante: fehlt in der Datei, übernommen: 0"));
        QCOMPARE(applied.changeLines.last(),
                 QStringLiteral("[RELAIS2] Out1k: fehlt in der Datei, übernommen: 0"));
        for (const QString& line : applied.changeLines)
            QVERIFY2(line.contains(QStringLiteral(": fehlt in der Datei, übernommen: ")), qPrintable(line));
    }

    void savedSettingsComeBack_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("start-up settings") << QStringList{};
        // The range comes first, because picking it can move the cell constant and the switch
        // points that later steps set.
        QTest::newRow("100µS, ZK 01, linear, 20°, output 1 inverted at 100 Hz")
            << QStringList{"CB_Messbereich=10",
                           "RB_ZK_01=true",
                           "RB_TK_LIN=true",
                           "RB_RT_20=true",
                           "FSE_ZK=-1.5",
                           "SE_TK_LIN=2.5",
                           "FloatSpinEdit_relais_min=21",
                           "FloatSpinEdit_relais_max=80",
                           "edit_relais_verz_ein=12",
                           "edit_relais_verz_aus=250",
                           "CB_Relais_Invert=true",
                           "RB_Relais1_100=true"};
        // Output 2 starts pulsing on temperature, where its scale is forced to 0 to 100, so its
        // function and source are changed before its points are written.
        QTest::newRow("nS range, both outputs on switch points")
            << QStringList{"CB_Messbereich=16",
                           "CB_relais_funktion2=0",
                           "CB_relias_quelle2=0",
                           "FloatSpinEdit_relais_min2=200",
                           "FloatSpinEdit_relais_max2=800",
                           "CB_Relais_Invert2=true",
                           "edit_relais_verz_ein2=5",
                           "FloatSpinEdit_relais_min=100",
                           "FloatSpinEdit_relais_max=900"};
        QTest::newRow("20mS, both outputs pulsing at 1 kHz")
            << QStringList{"CB_Messbereich=3", "CB_relais_funktion=1", "RB_Relais1_1k=true",
                           "RB_Relais2_1k=true", "CB_relias_quelle2=0"};
        QTest::newRow("temperature switch points") << QStringList{
            "CB_relias_quelle=1", "FloatSpinEdit_relais_min=20", "FloatSpinEdit_relais_max=35"};
        // Opening writes the lower point while the window still holds its old
        // upper point, which a temperature clamps to 90 °C.
        QTest::newRow("temperature switch points above 90 °C")
            << QStringList{"CB_Messbereich=0", "CB_relias_quelle=1", "FloatSpinEdit_relais_max=100",
                           "FloatSpinEdit_relais_min=99"};
    }
    void savedSettingsComeBack()
    {
        QFETCH(QStringList, steps);
        ConfigFixture saved;
        edit(saved, steps);
        const QByteArray file = save(saved);
        // One window in its start-up state and one with many settings changed. Opening must lead
        // to the same result from both, so nothing of the earlier state may show through.
        const QStringList others[] = {
            {},
            {"CB_Messbereich=0", "RB_TK_LIN=true", "RB_RT_20=true", "CB_relais_funktion=1",
             "CB_relias_quelle2=0", "CB_relais_funktion2=0", "FSE_ZK=5", "SE_TK_LIN=0",
             "edit_relais_verz_ein2=99", "RB_Relais1_100=true"},
        };
        for (const QStringList& other : others) {
            ConfigFixture f;
            edit(f, other);
            open(f, file);
            // Compares the untouched settings too, so a key that is saved but not read back shows
            // up here.
            QCOMPARE(allValues(f.settings), allValues(saved.settings));
        }
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc file has to be included here, after the
// class.
KSD_REGISTER_TEST(TestConfigFile);
#include "tst_configfile.moc"
