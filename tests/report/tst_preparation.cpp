// Preparing a report: the fields of a template, the values that replace them
// as plain text, the plain-text export, and a report printed to PDF.
#include "FileFaults.h"
#include "ReportFixture.h"
#include "TestRegistry.h"
#include "report/PlainTextExport.h"
#include "report/ReportPages.h"
#include "report/ReportTemplate.h"
#include "report/TemplateFields.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using report::TemplateToken;

namespace {

// Tokens written as "name@start" for fields and "[[@start" for literal brackets.
QStringList describe(const QList<TemplateToken>& tokens)
{
    QStringList out;
    // A field and a literal bracket are told apart by kind, so a mismatch in kind, name or
    // position shows up as one differing string. The second opening bracket in "[a[MBAW]" sits at
    // index 2, which gives "MBAW@2".
    for (const TemplateToken& token : tokens)
        out << (token.kind == TemplateToken::Kind::Field ? token.name : QStringLiteral("[[")) +
                   QLatin1Char('@') + QString::number(token.start);
    return out;
}

// Goes through the exporter instead of QTextDocument::toPlainText(), because the tests that use it
// depend on how table rows are joined into lines.
QString textOf(const QTextDocument& document)
{
    return report::PlainTextExport::toText(document);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after. The tests share no members: each one builds
// its own template and, where it needs settings, its own ReportFixture.
class TestReportPreparation : public QObject {
    Q_OBJECT
private slots:
    // The start of a token is the index of its opening bracket: "Abgleich: " is 10 characters
    // long, so the field after it starts at 10. A name holds 1 to 64 characters and no line break,
    // and a bracket pair that breaks this yields no token at all. A new "[" inside an open one
    // starts the name afresh, whereas "[[" is taken as a literal bracket, so the "MBAW]" behind it
    // is plain text.
    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        const QString name64(64, QLatin1Char('n'));
        QTest::newRow("field") << "[MBAW]" << QStringList{"MBAW@0"};
        QTest::newRow("name with a blank") << "Abgleich: [ZK Abgl] %" << QStringList{"ZK Abgl@10"};
        QTest::newRow("two fields") << "[REL1_Ein]..[REL1_Aus]" << QStringList{"REL1_Ein@0", "REL1_Aus@12"};
        QTest::newRow("literal bracket") << "[[MBAW]" << QStringList{"[[@0"};
        QTest::newRow("empty brackets") << "[] x" << QStringList{};
        QTest::newRow("unclosed") << "[MBAW" << QStringList{};
        QTest::newRow("bracket inside") << "[a[MBAW]" << QStringList{"MBAW@2"};
        QTest::newRow("64 characters") << "[" + name64 + "]" << QStringList{name64 + "@0"};
        QTest::newRow("65 characters") << "[" + name64 + "n]" << QStringList{};
        // U+2028 is the character Qt uses for a line break within a paragraph, so a name cannot
        // run across a <br>.
        QTest::newRow("line break") << QStringLiteral("[ZK\u2028Abgl]") << QStringList{};
        QTest::newRow("closing bracket alone") << "a] [ZK]" << QStringList{"ZK@3"};
    }
    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QCOMPARE(describe(report::findTokens(text)), tokens);
    }

    // Fields in paragraphs and table cells are asked for in reading order, and
    // each value keeps the character format of its field.
    void fillsFieldsInOrderAndFormat()
    {
        // The [[Anmerkung] part is the counter-example among the fields: it has to come out as
        // "[Anmerkung]" without the callback being asked for it.
        const report::ReportTemplate source(
            QStringLiteral("<p>Gerät: <b>[Gereat]</b> [[Anmerkung]</p>"
                           "<table><tr><td>[MBAW]</td><td><i>[REL1_Ein]</i></td></tr></table>"
                           "<p>[unbekannt] [Caption]</p>"));
        QStringList asked;
        const std::unique_ptr<QTextDocument> document =
            report::prepareReport(source, [&asked](const QString& name) {
                asked << name;
                // The angle brackets double as a check: if the value were read as HTML, "<Gereat>"
                // would be swallowed as an unknown tag and the searches below would find nothing.
                return QStringLiteral("<") + name + QStringLiteral(">");
            });
        // The names reach the callback in document order, across paragraph, table cells and
        // paragraph again. Deciding what is unknown is left to the callback, so "unbekannt" is
        // asked for like the others.
        QCOMPARE(asked, (QStringList{"Gereat", "MBAW", "REL1_Ein", "unbekannt", "Caption"}));
        const QString text = document->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("Gerät: <Gereat> [Anmerkung]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<unbekannt> <Caption>")), qPrintable(text));

        // find() returns a cursor that selects the match and stands at its end, so charFormat()
        // reports the format of the last inserted character.
        const QTextCursor bold = document->find(QStringLiteral("<Gereat>"));
        QVERIFY(!bold.isNull());
        QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
        const QTextCursor italic = document->find(QStringLiteral("<REL1_Ein>"));
        QVERIFY(italic.charFormat().fontItalic());
    }

    // A value is text: markup in it is printed as it stands, never interpreted.
    void valuesAreNeverMarkup()
    {
        ReportFixture f;
        // Each part would change if it were interpreted: the tags would vanish, "&amp;" would
        // shrink to "&", and [MBAW] would be filled in if the inserted text were searched for
        // fields again. Comparing the whole paragraph with the file name catches all three.
        f.fileName = QStringLiteral("C:\\Mess & Regel\\<Becken 1> <b>fett</b> &amp; [MBAW].vek");
        const report::ReportTemplate source(QStringLiteral("<p>[Filename]</p>"));
        const std::unique_ptr<QTextDocument> document = report::prepareReport(source, f.callback());
        QCOMPARE(document->begin().text(), f.fileName);
        QTextCursor cursor = document->find(QStringLiteral("fett"));
        // This check must come first: a null cursor also reports a weight other than bold, so the
        // next line would pass although the text was missing.
        QVERIFY(!cursor.isNull());
        QVERIFY(cursor.charFormat().fontWeight() != QFont::Bold);
        QCOMPARE(document->blockCount(), 1);
    }

    // Names are matched with their letter case, so [gereat] is unknown while [Gereat] is filled.
    // The unknown name is printed in the report instead of leaving a gap or making the preparation
    // fail.
    void unknownFieldPrintsItsName()
    {
        ReportFixture f;
        const report::ReportTemplate source(QStringLiteral("<p>[gereat] / [Gereat]</p>"));
        const std::unique_ptr<QTextDocument> document = report::prepareReport(source, f.callback());
        QCOMPARE(document->toPlainText(), QStringLiteral("Var n/f:\"gereat\" / KSD-2x OK"));
    }

    // The template names its picture by a relative path, which is looked up in the folder passed
    // as the third argument of prepareReport().
    void imagesBesideTheTemplate()
    {
        QTemporaryDir dir;
        QImage logo(8, 4, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        QVERIFY(logo.save(dir.filePath(QStringLiteral("logo.png"))));
        const report::ReportTemplate source(QStringLiteral("<p><img src=\"logo.png\"/></p>"));
        const std::unique_ptr<QTextDocument> document = report::prepareReport(
            source, [](const QString&) { return QString(); }, dir.path());
        // The unusual size of 8 by 4 identifies the saved picture; an image that was not found
        // would yield a null QImage of size 0 by 0.
        const QVariant image =
            document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png")));
        QCOMPARE(image.value<QImage>().size(), QSize(8, 4));
    }

    // The export writes one line per table row, so a break inside a value must turn into a blank.
    // "eins\nzwei" becomes "eins zwei", then two blanks separate it from the next column; a real
    // line break would tear the row apart.
    void lineBreakInAValueStaysInItsCell()
    {
        const report::ReportTemplate source(QStringLiteral("<table><tr><td>[A]</td><td>x</td></tr></table>"));
        const std::unique_ptr<QTextDocument> document =
            report::prepareReport(source, [](const QString&) { return QStringLiteral("eins\nzwei"); });
        const QString text = textOf(*document);
        QVERIFY2(text.contains(QStringLiteral("eins zwei  x")), qPrintable(text));
    }

    void plainTextLinesUpTableColumns()
    {
        const report::ReportTemplate source(
            QStringLiteral("<p>Kopf</p><table><tr><td colspan=\"2\">Überschrift über beide Spalten</td></tr>"
                           "<tr><td>Quelle</td><td>[REL1_Quelle]</td></tr>"
                           "<tr><td>Funktion</td><td>[REL1_Funktion]</td></tr></table><p>Ende</p>"));
        ReportFixture f;
        const std::unique_ptr<QTextDocument> document = report::prepareReport(source, f.callback());
        // The first column is as wide as its longest cell, "Funktion" with 8 characters, plus a
        // gap of two, so "Quelle" is followed by four blanks and both values start at position 10.
        // The heading that spans both columns is 30 characters long and must not widen the first
        // one.
        QCOMPARE(textOf(*document), QStringLiteral("Kopf\n"
                                                   "Überschrift über beide Spalten\n"
                                                   "Quelle    LF\n"
                                                   "Funktion  Schaltpunkt\n"
                                                   "\n" // the paragraph that follows every table
                                                   "Ende\n"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bericht.txt"));
        QString error;
        QVERIFY2(report::PlainTextExport::exportToFile(*document, path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString::fromUtf8(file.readAll()), textOf(*document));
        // The folder "x" does not exist. The export does not create it, but returns false and
        // names the target in the message.
        QVERIFY(!report::PlainTextExport::exportToFile(*document, dir.filePath(QStringLiteral("x/y.txt")),
                                                       &error));
        QVERIFY2(error.contains(QStringLiteral("y.txt")), qPrintable(error));

        // A full disk keeps the text exported before.
        if (!FileSizeLimit::available())
            QSKIP("needs a file size limit");
        bool exported = true;
        {
            // The limit object lives only within this block, so the checks and the reading below
            // run after it is gone. The report text is well over 16 bytes long and cannot fit.
            const FileSizeLimit limit(16);
            exported = report::PlainTextExport::exportToFile(*document, path, &error);
        }
        QVERIFY(!exported);
        QVERIFY2(error.contains(QStringLiteral("bericht.txt")), qPrintable(error));
        QVERIFY(file.seek(0));
        QCOMPARE(QString::fromUtf8(file.readAll()), textOf(*document));
    }

    // The shipped template, filled with edited settings, printed to a PDF file:
    // one page that holds the window's values.
    void printsToPdf()
    {
        ReportFixture f;
        f.fileName = QStringLiteral("/tmp/Anlage <Nord> & Süd.vek");
        // Index 0 selects the range 0..200mS, which also supplies the unit of the switch point set
        // below: 150 prints as "150,0mS".
        f.settings.setIndex(config::SettingId::CB_Messbereich, 0);
        f.rules.updateRange();
        f.settings.setNumber(config::SettingId::FSE_ZK, -1.5);
        // Only the choice of linear compensation is written; the "3,0" in the expected "Lin 3,0%"
        // is the start-up value of its number field.
        f.settings.setChecked(config::SettingId::RB_TK_LIN, true);
        f.settings.setNumber(config::SettingId::FloatSpinEdit_relais_min, 150);
        f.settings.setChecked(config::SettingId::CB_Relais_Invert, true);
        const QStringList values{QStringLiteral("0..200mS"),   QStringLiteral("-1,5%"),
                                 QStringLiteral("Lin 3,0%"),   QStringLiteral("150,0mS"),
                                 QStringLiteral("Invertiert"), f.fileName};

        QString error;
        const std::optional<report::ReportTemplate> shipped =
            report::ReportTemplate::read(shippedTemplate(QStringLiteral("de")), &error);
        QVERIFY2(shipped, qPrintable(error));
        const std::unique_ptr<QTextDocument> document = report::prepareReport(*shipped, f.callback());
        const QString text = textOf(*document);
        // The prepared text is checked before anything is printed, so the values are covered even
        // where the PDF cannot be read back.
        for (const QString& value : values)
            QVERIFY2(text.contains(value), qPrintable(value));

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("bericht.pdf")));
        printer.setPageLayout(report::defaultPageLayout());
        QVERIFY(report::printDocument(*document, printer));
        QCOMPARE(document->pageCount(), 1);
        QFile pdf(printer.outputFileName());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        // The line end is part of the search text because the page tree is marked "/Type /Pages",
        // which a search for "/Type /Page" alone would count as well.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed; the prepared document's text was checked");
        QProcess process;
        // "-layout" keeps the text arranged as on the page, and the final "-" sends it to standard
        // output, from which it is read as UTF-8.
        process.start(pdftotext, {QStringLiteral("-layout"), printer.outputFileName(), QStringLiteral("-")});
        QVERIFY(process.waitForFinished(60000));
        const QString printed = QString::fromUtf8(process.readAllStandardOutput());
        for (const QString& value : values)
            QVERIFY2(printed.contains(value), qPrintable(value + QStringLiteral(" in:\n") + printed));
    }

    // The folder "fehlt" is missing, so the PDF cannot be opened and painting cannot begin.
    // printDocument() has to report that as false.
    void printerThatCannotStartFails()
    {
        const report::ReportTemplate source(QStringLiteral("<p>x</p>"));
        const std::unique_ptr<QTextDocument> document =
            report::prepareReport(source, [](const QString&) { return QString(); });
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("fehlt/bericht.pdf")));
        // This has to be announced before the call that triggers the warning. It also works as a
        // check, since Qt Test fails the test if the message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!report::printDocument(*document, printer));
    }
};

KSD_REGISTER_TEST(TestReportPreparation);
#include "tst_preparation.moc"
