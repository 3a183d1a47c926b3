// Template files: what is read as a template, what is refused as damaged and
// with which message, saving, and the shipped templates.
#include "FileFaults.h"
#include "ReportFixture.h"
#include "TestRegistry.h"
#include "report/PlainTextExport.h"
#include "report/ReportPages.h"
#include "report/ReportTemplate.h"
#include "report/TemplateFields.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using report::ReportTemplate;

namespace {

// An input the template fuzzer found, kept in its corpus.
QByteArray corpusFile(const char* name)
{
    QFile file(QStringLiteral(KSD_TEMPLATE_CORPUS_DIR "/") + QLatin1String(name));
    // A corpus file that cannot be opened yields no bytes. Such input is refused for its missing
    // header line, not for its padding, so the row that uses it fails instead of passing
    // unnoticed.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// One table drives both outcomes of parse(): accepted rows give the HTML without the header line,
// refused rows a piece of the message. The later slots cover what needs real files: reading,
// saving and the shipped templates.
class TestTemplateFiles : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("html"); // null when refused
        QTest::addColumn<QString>("reason");
        QTest::newRow("template") << templateBytes(QStringLiteral("<p>[MBAW]</p>")) << "<p>[MBAW]</p>"
                                  << "";
        QTest::newRow("header only") << QByteArray("<!-- ksd-devo report template 1 -->") << ""
                                     << "";
        // A byte-order mark in front of the header line is skipped and does not end up in the
        // HTML.
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + templateBytes(QStringLiteral("<p>x</p>")) << "<p>x</p>"
            << "";
        // The spacing inside the header comment is free: here there is no blank after "<!--",
        // three before the number and none before "-->". The line may also end in CR LF.
        QTest::newRow("blanks in the header")
            << QByteArray("<!--ksd-devo report template   1-->\r\n<p>x</p>") << "<p>x</p>"
            << "";
        QTest::newRow("plain HTML") << QByteArray("<html><body>[MBAW]</body></html>") << QString()
                                    << "Kennzeile";
        QTest::newRow("empty file") << QByteArray() << QString() << "Kennzeile";
        // The header has to come first; a valid one on the second line, behind an XML declaration,
        // does not count.
        QTest::newRow("XML of another program")
            << QByteArray("<?xml version=\"1.0\"?>\n<!-- ksd-devo report template 1 -->\n") << QString()
            << "Kennzeile";
        // The header is recognised but its number is not, so the message names the format found
        // instead of reporting a missing header.
        QTest::newRow("later format")
            << QByteArray("<!-- ksd-devo report template 2 -->\n<p>x</p>") << QString() << "Vorlagenformat 2";
        // The bytes FF and FE occur nowhere in UTF-8, so the template is refused as a whole
        // instead of being read with replacement characters.
        QTest::newRow("not UTF-8") << templateBytes(QStringLiteral("<p>")) + QByteArray("\xFF\xFE\x80")
                                   << QString() << "UTF-8";
        // A zero byte is valid UTF-8 by itself, yet it is refused with the same message.
        QTest::newRow("NUL byte") << templateBytes(QStringLiteral("<p>")) + QByteArray(1, '\0') << QString()
                                  << "UTF-8";
        // A padding no page can hold kept the text layout busy for minutes.
        const QString padded = QStringLiteral("<table cellpadding=\"%1\"><tr><td>x</td></tr></table>");
        QTest::newRow("outsized padding") << templateBytes(padded.arg(QStringLiteral("52222222222222222222")))
                                          << QString() << "522222222222";
        QTest::newRow("outsized font size")
            << templateBytes(QStringLiteral("<p style=\"font-size:40000pt\">x</p>")) << QString() << "40000";
        // The counterpart to the refused padding: 1000 is still accepted, which guards against a
        // limit set too tightly.
        QTest::newRow("padding a page holds") << templateBytes(padded.arg(1000)) << padded.arg(1000) << "";
        // Both "112233" and "123456789" exceed sizes that are refused elsewhere in this table.
        // They must pass because they are not lengths.
        QTest::newRow("colours and numbers in the text are no sizes")
            << templateBytes(QStringLiteral("<p style=\"color:#112233\">Protokoll 123456789</p>"))
            << QStringLiteral("<p style=\"color:#112233\">Protokoll 123456789</p>") << "";
        // What Qt reads counts, not how the markup looks: a stray "<" before the
        // end of the table's tag hid its padding from a look at the text alone.
        QTest::newRow("padding in a tag with a stray <")
            << corpusFile("cellpadding-past-a-stray-lt.lrf") << QString() << "cellpadding 522222222222…";
        QTest::newRow("the template that stray < was found in")
            << corpusFile("cellpadding-past-a-stray-lt-full.lrf") << QString() << "cellpadding 522222222222…";
        QTest::newRow("padding in CSS")
            << templateBytes(QStringLiteral("<table><tr><td style=\"padding:99999px\">x</td></tr></table>"))
            << QString() << "padding 99999";
        QTest::newRow("margin") << templateBytes(QStringLiteral("<p style=\"margin-top:2000px\">x</p>"))
                                << QString() << "margin 2000";
        // The size counts in both directions: -1e9 is refused although it is below any upper
        // limit. The message shows the number written out, not in the template's notation.
        QTest::newRow("negative margin")
            << templateBytes(QStringLiteral("<p style=\"margin-left:-1e9px\">x</p>")) << QString()
            << "margin -1000000000";
        QTest::newRow("text indent") << templateBytes(QStringLiteral("<p style=\"text-indent:5000px\">x</p>"))
                                     << QString() << "text-indent 5000";
        // Relative sizes have limits too, and the message keeps the percent sign so that 90000% is
        // not mistaken for a length.
        QTest::newRow("line height") << templateBytes(QStringLiteral("<p style=\"line-height:90000%\">x</p>"))
                                     << QString() << "line-height 90000%";
        QTest::newRow("font size in pixels")
            << templateBytes(QStringLiteral("<p style=\"font-size:3000px\">x</p>")) << QString()
            << "font-size 3000";
        QTest::newRow("letter spacing")
            << templateBytes(QStringLiteral("<p style=\"letter-spacing:5000px\">x</p>")) << QString()
            << "letter-spacing 5000";
        QTest::newRow("table wider than the page")
            << templateBytes(QStringLiteral("<table width=\"900%\"><tr><td>x</td></tr></table>")) << QString()
            << "width 900%";
        QTest::newRow("column width")
            << templateBytes(QStringLiteral("<table><tr><td width=\"20000\">x</td></tr></table>"))
            << QString() << "width 20000";
        QTest::newRow("image size") << templateBytes(
                                           QStringLiteral("<img src=\"logo.png\" height=\"30000\">"))
                                    << QString() << "height 30000";
        QTest::newRow("border") << templateBytes(
                                       QStringLiteral("<table border=\"4000\"><tr><td>x</td></tr></table>"))
                                << QString() << "border 4000";
        QTest::newRow("column span") << templateBytes(QStringLiteral(
                                            "<table><tr><td colspan=\"1000\">x</td></tr></table>"))
                                     << QString() << "colspan 1000";
        // The row is built from the constant, one column past the limit, so it follows when the
        // limit is changed. The message gives the number of columns found.
        QTest::newRow("too many columns")
            << templateBytes(QStringLiteral("<table><tr>") +
                             QStringLiteral("<td>x</td>").repeated(ReportTemplate::MaxTableColumns + 1) +
                             QStringLiteral("</tr></table>"))
            << QString() << QStringLiteral("%1 Spalten").arg(ReportTemplate::MaxTableColumns + 1);
        const QString row = QStringLiteral("<tr><td>x</td><td>x</td><td>x</td><td>x</td></tr>");
        // The cells of all tables are added up. The first table holds MaxTableCells / 4 rows of
        // four cells and so stays within the limit; the single row of the second table takes the
        // sum past it, even if the constant were not divisible by four. Here the message gives the
        // limit, not the count.
        QTest::newRow("too many cells")
            << templateBytes(QStringLiteral("<table>") + row.repeated(ReportTemplate::MaxTableCells / 4) +
                             QStringLiteral("</table><table>") + row + QStringLiteral("</table>"))
            << QString() << QStringLiteral("mehr als %1 Tabellenzellen").arg(ReportTemplate::MaxTableCells);
        const QString nested = QStringLiteral("<table><tr><td>%1</td></tr></table>");
        QString deepest = QStringLiteral("x");
        // Each pass wraps the previous result in one more table, so after the loop "x" sits
        // exactly MaxTableNesting tables deep. That is accepted, and wrapping it once more in the
        // refused row is the smallest step over the limit.
        for (int level = 0; level < ReportTemplate::MaxTableNesting; ++level)
            deepest = nested.arg(deepest);
        QTest::newRow("tables as deep as allowed") << templateBytes(deepest) << deepest << "";
        QTest::newRow("tables a level deeper")
            << templateBytes(nested.arg(deepest)) << QString()
            << QStringLiteral("mehr als %1 Ebenen").arg(ReportTemplate::MaxTableNesting);
        const QString image = QStringLiteral("<img src=\"logo.png\">");
        QTest::newRow("images") << templateBytes(image.repeated(ReportTemplate::MaxImages))
                                << image.repeated(ReportTemplate::MaxImages) << "";
        // Both places marked %1 get MaxImages / 2 + 1 images, which together is more than the
        // limit for even and odd values alike: a limit of 10 would give 6 + 6 = 12. The count
        // therefore has to cover the whole document, and repeated uses of one picture count each
        // time.
        QTest::newRow("too many images")
            << templateBytes(QStringLiteral("<p>%1</p><p>%1</p>")
                                 .arg(image.repeated(ReportTemplate::MaxImages / 2 + 1)))
            << QString() << QStringLiteral("mehr als %1 Bilder").arg(ReportTemplate::MaxImages);
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, html);
        QFETCH(QString, reason);
        QString why;
        const std::optional<ReportTemplate> parsed = ReportTemplate::parse(bytes, &why);
        // Refusal is marked by a null html, not an empty one, so a row for an accepted template
        // needs a non-null string even if no HTML is left.
        QCOMPARE(parsed.has_value(), !html.isNull());
        if (parsed)
            QCOMPARE(parsed->html().trimmed(), html);
        else
            QVERIFY2(why.contains(reason), qPrintable(why));
    }

    // The user sees these messages, so they show the path with the separators of the platform. A
    // missing file, a damaged one and one that is too large each get their own wording.
    void readFailuresNameTheFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("devo_de.lrf"));
        QString error;
        QVERIFY(!ReportTemplate::read(missing, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(missing)) &&
                     error.contains(QStringLiteral("nicht gefunden")),
                 qPrintable(error));

        const QString damaged = dir.filePath(QStringLiteral("alt.lrf"));
        QVERIFY(writeFile(damaged, QByteArray("<?xml version=\"1.0\"?><Report><Page/></Report>")));
        QVERIFY(!ReportTemplate::read(damaged, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(damaged)) &&
                     error.contains(QStringLiteral("beschädigt")),
                 qPrintable(error));

        QFile huge(dir.filePath(QStringLiteral("huge.lrf")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // resize() brings the file to one byte over the limit without writing any content. Such a
        // file has no header line either, so the expected message shows that the size takes
        // precedence.
        QVERIFY(huge.resize(ReportTemplate::MaxFileSize + 1));
        huge.close();
        QVERIFY(!ReportTemplate::read(huge.fileName(), &error));
        QVERIFY2(error.contains(QStringLiteral("zu groß")), qPrintable(error));

        QVERIFY(!ReportTemplate::read(dir.path(), &error)); // a folder
        QVERIFY2(error.contains(QDir::toNativeSeparators(dir.path())), qPrintable(error));
    }

    void writeAndReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("devo_de.lrf"));
        // The umlaut and the dash take more than one byte in UTF-8, so a wrong encoding on either
        // side would show up in the comparison.
        const ReportTemplate written(QStringLiteral("<p>Prüfung [ZK Abgl] – ok</p>"));
        QString error;
        QVERIFY2(written.write(path, &error), qPrintable(error));
        const std::optional<ReportTemplate> read = ReportTemplate::read(path, &error);
        QVERIFY2(read, qPrintable(error));
        // Compared without trimming, unlike in parse(): saving and reading back must not add or
        // lose a line break, or the template would change with every save.
        QCOMPARE(read->html(), written.html());

        // write() does not create a missing folder; it fails and names the full path.
        const QString unwritable = dir.filePath(QStringLiteral("fehlt/devo_de.lrf"));
        QVERIFY(!written.write(unwritable, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(unwritable)), qPrintable(error));

        // A full disk keeps the template saved before.
        if (!FileSizeLimit::available())
            QSKIP("needs a file size limit");
        const QByteArray before = written.toBytes();
        // With 20000 characters the new template cannot fit into the 4096 bytes allowed below,
        // while the one saved before is far smaller.
        const ReportTemplate larger(QStringLiteral("<p>") + QString(20000, QLatin1Char('x')) +
                                    QStringLiteral("</p>"));
        bool saved = true;
        {
            const FileSizeLimit limit(4096);
            saved = larger.write(path, &error);
        }
        QVERIFY(!saved);
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The old content has to be there byte for byte, so a failed save may neither truncate the
        // file nor leave part of the new template in it.
        QCOMPARE(file.readAll(), before);
    }

    // Every shipped template reads, names every variable and nothing else, and
    // fills exactly one A4 page with the start-up settings.
    void shippedTemplates_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("German") << "de";
        QTest::newRow("English") << "en";
    }
    void shippedTemplates()
    {
        QFETCH(QString, code);
        QString error;
        const std::optional<ReportTemplate> shipped = ReportTemplate::read(shippedTemplate(code), &error);
        QVERIFY2(shipped, qPrintable(error));

        QStringList fields;
        // This document still has its fields in brackets. Walking its blocks from begin() also
        // visits the paragraphs inside table cells, where a field may stand just as well.
        const std::unique_ptr<QTextDocument> document = report::templateDocument(*shipped);
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (const report::TemplateToken& token : report::findTokens(block.text()))
                fields << token.name;
        // A template may print a variable more than once, for instance in a heading and in a
        // table, and may order them freely. Duplicates are removed and both lists sorted, so that
        // only the set of names is compared.
        fields.removeDuplicates();
        QStringList expected = report::ReportVariables::names();
        std::sort(fields.begin(), fields.end());
        std::sort(expected.begin(), expected.end());
        // Equality works in both directions: a misspelt field in a template fails, and so does a
        // new variable that has not been added to both shipped templates.
        QCOMPARE(fields, expected);

        ReportFixture f;
        // A long file name makes the page check stricter, since it takes up more room than a short
        // one and may wrap.
        f.fileName = QStringLiteral("/home/service/Anlagen/Kühlturm Nord, Becken 3 (Zulauf).vek");
        const std::unique_ptr<QTextDocument> prepared = report::prepareReport(*shipped, f.callback());
        QCOMPARE(report::paginate(*prepared, report::defaultPageLayout()), 1);
        // "Var n/f" is what an unknown name prints, so its absence shows that the variables could
        // answer every field of the template.
        QVERIFY(!report::PlainTextExport::toText(*prepared).contains(QStringLiteral("Var n/f")));
    }
};

KSD_REGISTER_TEST(TestTemplateFiles);
#include "tst_templates.moc"
