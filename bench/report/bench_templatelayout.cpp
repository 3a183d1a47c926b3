// How long "Drucken" takes for the worst templates the reader accepts: each
// row is one piece, with its values at the limits of ReportTemplate, repeated
// as often as the reader accepts. A round reads the file's
// bytes, fills the fields and lays the report out on A4 pages, as the preview
// does. Every row should stay well under a second. Run by hand:
//   ./build/bench/report/bench_templatelayout
#include "report/ReportDocument.h"
#include "report/ReportPages.h"
#include "report/ReportTemplate.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using report::ReportTemplate;

namespace {

// Every generated template starts with this line; the newline keeps the first piece off it. It is
// built during static initialisation, before the application object exists, so headerLine() has to
// work without one.
const QByteArray header = ReportTemplate::headerLine().toUtf8() + '\n';

QByteArray repeated(const QString& piece, int times)
{
    return header + piece.repeated(times).toUtf8();
}

// As many pieces as a template may hold: the most the reader accepts.
QByteArray filled(const QString& piece)
{
    // A bisection between two piece counts: 0 stands as accepted without being tried, and the
    // upper count is one whose pieces alone are longer than MaxFileSize. With a limit of 100 bytes
    // and a 30-byte piece that is 100 / 30 + 1 = 4, or 120 bytes.
    int accepted = 0;
    int refused = int(ReportTemplate::MaxFileSize / piece.toUtf8().size()) + 1;
    // The result is the largest accepted count only if a refused count means that all larger ones
    // are refused too. While the gap is above 1, the middle lies strictly between both ends, so
    // each round narrows it.
    while (refused - accepted > 1) {
        const int middle = (accepted + refused) / 2;
        QString reason;
        (ReportTemplate::parse(repeated(piece, middle), &reason) ? accepted : refused) = middle;
    }
    // If no tried count was accepted, this is the header line alone.
    return repeated(piece, accepted);
}

// Wraps from the inside out: each level puts the HTML built so far into the second cell of a new
// table. With 0 levels the inner text comes back unchanged.
QString nestedTables(int levels, const QString& inner)
{
    QString html = inner;
    for (int level = 0; level < levels; ++level)
        html = QStringLiteral("<table border=\"1\"><tr><td>a</td><td>%1</td></tr></table>").arg(html);
    return html;
}

} // namespace

// QtTest runs the benchmark once for each row. The search for the largest accepted input happens
// while the rows are built, so it does not count towards the measured time.
class BenchTemplateLayout : public QObject {
    Q_OBJECT
private slots:
    void prepareAndPaginate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QFile shipped(QStringLiteral(KSD_REPORTS_DIR "/devo_de.lrf"));
        // On failure QVERIFY leaves this function at once, so none of the rows below is added.
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QTest::newRow("shipped template") << shipped.readAll();
        QTest::newRow("paragraphs as the designer writes them")
            << filled(QStringLiteral("<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; "
                                     "margin-right:0px; -qt-block-indent:0; text-indent:0px;\">"
                                     "<span style=\" font-size:9pt;\">Messbereich [MBAW]</span></p>\n"));
        QTest::newRow("short paragraphs") << filled(QStringLiteral("<p>[MBAW]</p>"));
        // The ten-letter pieces join without a gap, so the whole template becomes one word with no
        // blank to break at.
        QTest::newRow("text without blanks") << filled(QStringLiteral("xxxxxxxxxx"));
        QTest::newRow("paddings, spacings, borders")
            << filled(QStringLiteral("<table cellpadding=\"1123\" cellspacing=\"1123\" border=\"1123\">"
                                     "<tr><td>x</td></tr></table>"));
        QTest::newRow("margins") << filled(QStringLiteral("<p style=\"margin:1123px\">x</p>"));
        QTest::newRow("page breaks") << filled(QStringLiteral("<p style=\"page-break-before:always\">x</p>"));
        QTest::newRow("fonts") << filled(QStringLiteral("<span style=\"font-size:842pt\">x </span>"));
        QTest::newRow("line heights")
            << filled(QStringLiteral("<p style=\"font-size:842pt; line-height:1000%\">x</p>"));
        QTest::newRow("letter spacing")
            << filled(QStringLiteral("<span style=\"letter-spacing:1123px\">xx </span>"));
        QTest::newRow("images") << filled(
            QStringLiteral("<img src=\"fehlt.png\" width=\"1123\" height=\"1123\">"));
        QTest::newRow("cells") << filled(
            QStringLiteral("<table border=\"1\"><tr>") +
            QStringLiteral("<td>[MBAW]</td>").repeated(ReportTemplate::MaxTableColumns) +
            QStringLiteral("</tr></table>"));
        QTest::newRow("tables as deep as allowed")
            << filled(nestedTables(ReportTemplate::MaxTableNesting, QStringLiteral("[MBAW]")));
        // The inner table is a level of its own, so one wrapper fewer brings the depth to exactly
        // MaxTableNesting.
        QTest::newRow("narrow columns as deep as allowed") << filled(
            nestedTables(ReportTemplate::MaxTableNesting - 1,
                         QStringLiteral("<table cellpadding=\"1123\"><tr>") +
                             QStringLiteral("<td>xxxx xxxx</td>").repeated(ReportTemplate::MaxTableColumns) +
                             QStringLiteral("</tr></table>")));
    }
    void prepareAndPaginate()
    {
        QFETCH(QByteArray, bytes);
        QString reason;
        // Parsing once outside the measurement shows the reader's reason if a row is refused, and
        // it is what lets the measured block dereference its result without a test.
        QVERIFY2(ReportTemplate::parse(bytes, &reason), qPrintable(reason));
        int pages = 0;
        // QtTest may run this block many times, so each round parses and builds everything anew.
        // Destroying the document is part of the measured time; the page count is declared outside
        // to outlive the block.
        QBENCHMARK
        {
            const std::optional<ReportTemplate> parsed = ReportTemplate::parse(bytes, &reason);
            const std::unique_ptr<QTextDocument> document =
                report::prepareReport(*parsed, [](const QString&) { return QStringLiteral("0..5000µS"); });
            pages = report::paginate(*document, report::defaultPageLayout());
        }
        qInfo("%s: %lld bytes, %d pages", QTest::currentDataTag(), static_cast<long long>(bytes.size()),
              pages);
    }
};

// Laying out text needs Qt's font system, which a main without a GUI application would not set up.
QTEST_MAIN(BenchTemplateLayout)
#include "bench_templatelayout.moc"
