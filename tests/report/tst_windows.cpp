// The preview and designer windows and the engine that opens them: finding
// and printing in the preview, editing and saving in the designer, missing and
// damaged templates, and a language switch while they are open.
#include "ReportFixture.h"
#include "TestRegistry.h"
#include "report/ReportDesignerWindow.h"
#include "report/ReportEngine.h"
#include "report/ReportPreviewWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTextTable>
#include <QTranslator>

namespace {

// Several pages of lines with one "Nadel" on the last page.
std::unique_ptr<QTextDocument> severalPages()
{
    QString html;
    // The 150 paragraphs push the table behind them onto the last page. The tests need at least
    // three pages, so shortening the loop can break them even though nothing in the search has
    // changed.
    for (int i = 0; i < 150; ++i)
        html += QStringLiteral("<p>Zeile %1</p>").arg(i);
    html += QStringLiteral("<table><tr><td>Heu</td><td>Die Nadel im Heu</td></tr></table>");
    // The callback would supply the values of template fields. This text has no field in brackets,
    // so the empty string it returns does not show up in the document.
    return report::prepareReport(report::ReportTemplate(html), [](const QString&) { return QString(); });
}

// Answers from a hash keyed by the source text and ignores context, disambiguation and plural
// count. A text that is not in the hash gives a null QString, on which Qt falls back to the source
// text, so a test lists just the words it checks.
class FakeTranslator : public QTranslator {
public:
    QHash<QString, QString> texts;
    // The base class reports itself empty as long as no translation file is loaded, and
    // installTranslator() then sends no LanguageChange event. Without this override the windows
    // would not learn of the switch.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return texts.value(QString::fromUtf8(source));
    }
};

} // namespace

// QtTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Sinks, choosers and questions set on the windows take the place
// of dialogs, so nothing waits for a user. Actions and buttons are found by object name: after a
// rename findChild() returns null and the test crashes instead of failing with a message.
class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    void previewFindsAndTurnsToThePage()
    {
        report::ReportPreviewWindow preview;
        preview.setReport(severalPages(), QStringLiteral("devo_de.lrf"));
        preview.show();
        const int pages = preview.pageCount();
        // With several pages the jump to the last one can be told from staying on the first. The
        // window's own count must also agree with that of the preview widget.
        QVERIFY(pages >= 3);
        QCOMPARE(preview.previewWidget()->pageCount(), pages);
        QVERIFY(preview.windowTitle().endsWith(QStringLiteral("devo_de.lrf")));

        // The search ignores case: "nadel" finds "Nadel", and foundText() gives the spelling of
        // the document, not that of the search. Pages count from 1, so the last page has the
        // number pageCount().
        QVERIFY(preview.findNext(QStringLiteral("nadel")));
        QCOMPARE(preview.foundText(), QStringLiteral("Nadel"));
        QCOMPARE(preview.previewWidget()->currentPage(), pages);

        // The previous hit lies behind the last "Zeile", so a search that just ran on to the end
        // would find nothing. It has to wrap round, and the first match from the top is the second
        // paragraph, on page 1.
        QVERIFY(preview.findNext(QStringLiteral("Zeile 1")));
        QCOMPARE(preview.previewWidget()->currentPage(), 1); // from the start again
        // A miss returns false and names the text in the status bar, where the test reads the
        // first label it finds.
        QVERIFY(!preview.findNext(QStringLiteral("Stroh")));
        QVERIFY(preview.statusBar()->findChild<QLabel*>()->text().contains(QStringLiteral("Stroh")));

        const qreal zoom = preview.previewWidget()->zoomFactor();
        preview.findChild<QAction*>(QStringLiteral("actionZoomIn"))->trigger();
        QVERIFY(preview.previewWidget()->zoomFactor() > zoom);
    }

    void previewPrintsOnTheChosenPrinter()
    {
        QTemporaryDir dir;
        report::ReportPreviewWindow preview;
        preview.setReport(severalPages(), QStringLiteral("devo_de.lrf"));
        QStringList messages;
        preview.setMessageSink([&messages](const QString& text) { messages << text; });
        // The search marks only the screen.
        QVERIFY(preview.findNext(QStringLiteral("Nadel")));

        QString target = dir.filePath(QStringLiteral("bericht.pdf"));
        // The chooser stands in for the print dialog: it sets up the printer and returns true to
        // go ahead. It holds target by reference, so assigning a new path further down redirects
        // the next print without setting another chooser.
        preview.setPrinterChooser([&target](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(target);
            return true;
        });
        preview.print();
        QVERIFY(QFile::exists(target));
        QVERIFY(messages.isEmpty());

        // Nobody creates the folder "fehlt", so the PDF file cannot be opened and painting cannot
        // begin.
        target = dir.filePath(QStringLiteral("fehlt/bericht.pdf"));
        // This has to come before print(). It keeps the expected warning out of the log, and the
        // test also fails if the warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        preview.print();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(target), qPrintable(messages.first()));

        // False means the user cancelled. That is no error, so the count stays at the one message
        // from the failed print.
        preview.setPrinterChooser([](QPrinter&, QWidget*) { return false; });
        preview.print();
        QCOMPARE(messages.size(), 1);
    }

    void designerEditsAndSaves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("devo_de.lrf"));
        report::ReportDesignerWindow designer;
        designer.setVariableNames(report::ReportVariables::names());
        designer.openTemplate(path, report::ReportTemplate(QStringLiteral("<p>Kopf</p>")));
        QVERIFY(!designer.isModified());

        // The table goes in behind "Kopf", which keeps the heading outside it for the check of the
        // bold text at the end.
        designer.editor()->moveCursor(QTextCursor::End);
        designer.insertTable(2, 2);
        designer.insertField(QStringLiteral("ZK Abgl"));
        QVERIFY(designer.isModified());
        // The table grows and shrinks from here: 2 by 2 as inserted, 3 rows by 2 columns after
        // this action, 3 by 1 once the second column is removed. The field sits in the first
        // column and therefore survives; the cursor is moved to column 1 before the removal for
        // that reason.
        designer.findChild<QAction*>(QStringLiteral("actionInsertRow"))->trigger();
        const QTextTable* inserted = designer.editor()->textCursor().currentTable();
        QVERIFY(inserted);
        designer.editor()->setTextCursor(inserted->cellAt(0, 1).firstCursorPosition());
        designer.findChild<QAction*>(QStringLiteral("actionRemoveColumn"))->trigger();
        // find() returns a cursor that has the match selected, so the bold action gets the whole
        // word to work on.
        QTextCursor kopf = designer.editor()->document()->find(QStringLiteral("Kopf"));
        designer.editor()->setTextCursor(kopf);
        designer.findChild<QAction*>(QStringLiteral("actionBold"))->trigger();
        QVERIFY(designer.isWindowModified());

        // The spy must exist before save(), as it records just the signals sent after its
        // creation.
        QSignalSpy saved(&designer, &report::ReportDesignerWindow::saved);
        QVERIFY(designer.save());
        QCOMPARE(saved.count(), 1);
        QVERIFY(!designer.isModified());

        QString error;
        // From here on the checks use what was read back from the disk, not the editor, so they
        // cover writing and reading together.
        const std::optional<report::ReportTemplate> read = report::ReportTemplate::read(path, &error);
        QVERIFY2(read, qPrintable(error));
        const std::unique_ptr<QTextDocument> document = report::templateDocument(*read);
        QVERIFY(document->toPlainText().contains(QStringLiteral("[ZK Abgl]")));
        // The field was inserted by its bare name but stands in the text in brackets. The table
        // pointer belongs to the document, which has to live as long as it is used.
        const QTextTable* table = document->find(QStringLiteral("[ZK Abgl]")).currentTable();
        QVERIFY(table);
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 1);
        // The cursor stands behind the match, and charFormat() describes the character before it,
        // the "f" of "Kopf". The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(document->find(QStringLiteral("Kopf")).charFormat().fontWeight(), int(QFont::Bold));
    }

    // "Vorlage speichern unter": the chosen name gains ".lrf" when it has no
    // extension, the window then edits the new file and the old one stays as
    // it was; cancelling the dialog writes nothing.
    void designerSavesUnderAnotherName_data()
    {
        // An empty "written" marks the row in which no file may appear.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("without extension") << QStringLiteral("kopie") << QStringLiteral("kopie.lrf");
        QTest::newRow("with extension") << QStringLiteral("kopie.lrf") << QStringLiteral("kopie.lrf");
        QTest::newRow("other extension kept") << QStringLiteral("kopie.txt") << QStringLiteral("kopie.txt");
        QTest::newRow("cancelled") << QString() << QString();
    }

    void designerSavesUnderAnotherName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("devo_de.lrf"));
        report::ReportDesignerWindow designer;
        designer.openTemplate(original, report::ReportTemplate(QStringLiteral("<p>Kopf</p>")));
        designer.insertField(QStringLiteral("MBAW"));
        QString offered;
        designer.setFileNameChooser([&](QWidget*, const QString& current) {
            offered = current;
            // The empty name is passed on as it is, because filePath() would turn it into the path
            // of the directory, which no longer reads as a cancelled dialog.
            return chosen.isEmpty() ? QString() : dir.filePath(chosen);
        });

        designer.findChild<QAction*>(QStringLiteral("actionSaveAs"))->trigger();

        QCOMPARE(offered, original);
        // The template was handed over in memory and its file was never written. If it exists now,
        // the save went to the old name.
        QVERIFY(!QFileInfo::exists(original));
        if (written.isEmpty()) {
            QCOMPARE(designer.fileName(), original);
            QVERIFY(designer.isModified());
            // Listing the whole directory also catches a file written under some unexpected name,
            // such as a bare ".lrf".
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
            return;
        }
        QCOMPARE(designer.fileName(), dir.filePath(written));
        QVERIFY(!designer.isModified());
        QString error;
        const std::optional<report::ReportTemplate> read =
            report::ReportTemplate::read(dir.filePath(written), &error);
        QVERIFY2(read, qPrintable(error));
        QVERIFY(report::templateDocument(*read)->toPlainText().contains(QStringLiteral("[MBAW]")));
    }

    // A save that fails keeps the edits and says why; closing then asks.
    void designerKeepsEditsWhenSavingFails()
    {
        QTemporaryDir dir;
        // The folder "fehlt" does not exist, so writing the file fails.
        const QString path = dir.filePath(QStringLiteral("fehlt/devo_de.lrf"));
        report::ReportDesignerWindow designer;
        QStringList messages;
        designer.setMessageSink([&messages](const QString& text) { messages << text; });
        designer.openNewTemplate(path);
        designer.insertField(QStringLiteral("MBAW"));
        QVERIFY(!designer.save());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("devo_de.lrf")), qPrintable(messages.first()));
        QVERIFY(designer.isModified());

        // The question reads this variable by reference, so the test changes the answer between
        // two attempts to close.
        QMessageBox::StandardButton answer = QMessageBox::Cancel;
        designer.setUnsavedChangesQuestion([&answer](QWidget*, const QString&) { return answer; });
        designer.show();
        QVERIFY(!designer.close());
        QVERIFY(designer.isVisible());
        answer = QMessageBox::Save; // fails again: the window stays
        QVERIFY(!designer.close());
        // One message came from the direct save() and one from the save on closing. The cancelled
        // close in between added none.
        QCOMPARE(messages.size(), 2);
        // The temporary directory itself exists, so this save succeeds and the window takes over
        // the new name. Closing then works, although the answer is still Save.
        QVERIFY(designer.saveAs(dir.filePath(QStringLiteral("devo_xx.lrf"))));
        QCOMPARE(designer.fileName(), dir.filePath(QStringLiteral("devo_xx.lrf")));
        QVERIFY(designer.close());
    }

    void engineWithMissingOrDamagedTemplates()
    {
        QTemporaryDir dir;
        QWidget window;
        report::ReportEngine engine(&window);
        // The list runs through the whole test, so the sizes add up: 1 after the missing file, 3
        // after the damaged one refused both designing and exporting, and still 3 once a good
        // template has been shown and exported.
        QStringList messages;
        engine.setMessageSink([&messages](const QString& text) { messages << text; });

        const QString missing = dir.filePath(QStringLiteral("devo_de.lrf"));
        QCOMPARE(engine.loadFromFile(missing), report::ReportEngine::LoadResult::Missing);
        QVERIFY(!engine.showReport());
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(QStringLiteral("devo_de.lrf")));
        QVERIFY(!engine.previewWindow());
        // The designer starts a new template under the missing name.
        QVERIFY(engine.designReport());
        QCOMPARE(engine.designerWindow()->fileName(), missing);
        engine.designerWindow()->close();

        const QString damaged = dir.filePath(QStringLiteral("devo_en.lrf"));
        QVERIFY(writeFile(damaged, QByteArray("kein Bericht")));
        QCOMPARE(engine.loadFromFile(damaged), report::ReportEngine::LoadResult::Damaged);
        // Unlike a missing file, a damaged one does not open the designer as a new template.
        QVERIFY(!engine.designReport());
        QVERIFY(!engine.exportToText(dir.filePath(QStringLiteral("x.txt"))));
        QCOMPARE(messages.size(), 3);
        QVERIFY(messages.last().contains(QStringLiteral("devo_en.lrf")));

        // A template loaded next replaces the damaged one.
        QVERIFY(writeFile(missing, templateBytes(QStringLiteral("<p>[MBAW]</p>"))));
        // The callback wraps the name in angle brackets, so "[MBAW]" becomes "<MBAW>". Finding
        // that in the plain text shows that the field was replaced and that its value was inserted
        // as text, not read as markup.
        engine.setVariableCallback(
            [](const QString& name) { return QStringLiteral("<") + name + QLatin1Char('>'); });
        QCOMPARE(engine.loadFromFile(missing), report::ReportEngine::LoadResult::Loaded);
        QVERIFY(engine.showReport());
        QVERIFY(engine.previewWindow()->report()->toPlainText().contains(QStringLiteral("<MBAW>")));
        QVERIFY(engine.exportToText(dir.filePath(QStringLiteral("x.txt"))));
        QCOMPARE(messages.size(), 3);

        // The designer's preview shows the edits before they are saved.
        QVERIFY(engine.designReport());
        report::ReportDesignerWindow* designer = engine.designerWindow();
        designer->editor()->moveCursor(QTextCursor::End);
        designer->insertField(QStringLiteral("RefTemp"));
        designer->findChild<QAction*>(QStringLiteral("actionPreview"))->trigger();
        // This preview is a child of the designer and is looked up there, apart from the engine's
        // own previewWindow().
        const auto* preview = designer->findChild<report::ReportPreviewWindow*>();
        QVERIFY(preview);
        QVERIFY(preview->report()->toPlainText().contains(QStringLiteral("<MBAW><RefTemp>")));
        QVERIFY(designer->isModified());
    }

    // A template with a value no page can hold is refused as it is loaded, with
    // the file and the value named, and no preview is laid out.
    void engineRefusesATemplateBeyondThePage()
    {
        QTemporaryDir dir;
        QWidget window;
        report::ReportEngine engine(&window);
        QStringList messages;
        engine.setMessageSink([&messages](const QString& text) { messages << text; });
        const QString path = dir.filePath(QStringLiteral("devo_de.lrf"));
        // The damaged sample is copied under an ordinary name, so the path in the message can be
        // checked against the temporary directory. The sample's path is joined from a macro and a
        // literal while compiling, so the macro has to be a string literal.
        QVERIFY(
            QFile::copy(QStringLiteral(KSD_TEMPLATE_CORPUS_DIR "/cellpadding-past-a-stray-lt.lrf"), path));
        QCOMPARE(engine.loadFromFile(path), report::ReportEngine::LoadResult::Damaged);
        QVERIFY(!engine.showReport());
        QCOMPARE(messages.size(), 1);
        // The message shows the path with the separators of the platform, hence the conversion.
        // The long value is cut off with an ellipsis.
        QVERIFY2(messages.first().contains(QDir::toNativeSeparators(path)) &&
                     messages.first().contains(QStringLiteral("cellpadding 522222222222…")),
                 qPrintable(messages.first()));
        QVERIFY(!engine.previewWindow());
    }

    // The designer writes no template that would be refused when it is read:
    // the edits stay, unsaved, and the message names the file and the reason.
    void designerKeepsATemplateBeyondThePageUnsaved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("devo_de.lrf"));
        report::ReportDesignerWindow designer;
        QStringList messages;
        designer.setMessageSink([&messages](const QString& text) { messages << text; });
        designer.openNewTemplate(path);
        QString tables = QStringLiteral("[MBAW]");
        // Counting from 0 up to and including the limit gives one table more than is allowed: with
        // a limit of 2, the levels 0, 1 and 2 would make three nested tables.
        for (int level = 0; level <= report::ReportTemplate::MaxTableNesting; ++level)
            tables = QStringLiteral("<table border=\"1\"><tr><td>%1</td></tr></table>").arg(tables);
        designer.editor()->insertHtml(tables);
        QVERIFY(!designer.save());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QDir::toNativeSeparators(path)) &&
                     messages.first().contains(QStringLiteral("Ebenen")),
                 qPrintable(messages.first()));
        QVERIFY(!QFile::exists(path));
        QVERIFY(designer.isModified());
    }

    // A language switch retranslates the fixed texts and keeps those that show
    // state: the template's name and the unsaved mark.
    void languageSwitchKeepsState()
    {
        QTemporaryDir dir;
        report::ReportPreviewWindow preview;
        preview.setReport(severalPages(), QStringLiteral("devo_de.lrf"));
        report::ReportDesignerWindow designer;
        designer.openTemplate(dir.filePath(QStringLiteral("devo_de.lrf")), report::ReportTemplate());
        designer.insertField(QStringLiteral("MBAW"));

        FakeTranslator translator;
        translator.texts = {{QStringLiteral("Druckvorschau"), QStringLiteral("Print preview")},
                            {QStringLiteral("Schließen"), QStringLiteral("Close")},
                            {QStringLiteral("Berichtsvorlage"), QStringLiteral("Report template")},
                            {QStringLiteral("Feld einfügen"), QStringLiteral("Insert field")}};
        // Qt posts the language change to the windows, so the new titles appear once events are
        // processed. That is why the titles are polled. The plain comparisons after them rely on
        // the other texts having changed by then.
        QCoreApplication::installTranslator(&translator);
        QTRY_COMPARE(preview.windowTitle(), QStringLiteral("Print preview – devo_de.lrf"));
        QCOMPARE(preview.findChild<QAction*>(QStringLiteral("actionClose"))->text(), QStringLiteral("Close"));
        // windowTitle() returns the raw text with the "[*]" placeholder, which Qt displays as a
        // mark while the window is modified. Losing the placeholder in the translation would lose
        // the mark.
        QTRY_COMPARE(designer.windowTitle(), QStringLiteral("Report template – devo_de.lrf[*]"));
        QVERIFY(designer.isWindowModified());
        QCOMPARE(designer.findChild<QPushButton*>(QStringLiteral("insertFieldButton"))->text(),
                 QStringLiteral("Insert field"));
        QVERIFY(preview.pageCount() >= 3);

        // Removing the translator sends the windows another language change, and they return to
        // the German source texts.
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(preview.windowTitle(), QStringLiteral("Druckvorschau – devo_de.lrf"));
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below it.
KSD_REGISTER_TEST(TestReportWindows);
#include "tst_windows.moc"
