// "Drucken" and "Report Setup" in the main window: the template of the
// selected language, a preview that holds the window's current settings, and
// a template edited in the designer that the next print uses.
#include "AppFixture.h"
#include "LogView.h"
#include "ReportController.h"
#include "TestRegistry.h"
#include "report/ReportDesignerWindow.h"
#include "report/ReportPreviewWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// Presses the print and report setup buttons of the real main window and follows the result
// through the log, the preview and the designer. The tests point the ReportController at a
// template folder, press a button, and then ask its engine for the window that opened. The folder
// must be set before the click, because the click is what picks the template. Edits are made only
// in a temporary copy of the shipped templates.
QString lastLogLine(const AppFixture& f)
{
    const QStringList lines = f.find<LogView>("Memo_Log")->toPlainText().split(QLatin1Char('\n'));
    return lines.isEmpty() ? QString() : lines.last();
}

// Gives an empty string when no preview is open or it holds no report, so a failed print shows up
// as missing text instead of a crash.
QString previewText(AppFixture& f)
{
    const report::ReportPreviewWindow* preview = f.form->reportController().engine().previewWindow();
    return preview && preview->report() ? preview->report()->toPlainText() : QString();
}

bool copyShippedTemplates(const QString& folder)
{
    // QFile::copy() does not overwrite, so the folder must not hold these names yet; the first
    // failure ends the copying.
    for (const QString& name : {QStringLiteral("devo_de.lrf"), QStringLiteral("devo_en.lrf")})
        if (!QFile::copy(QStringLiteral(KSD_REPORTS_DIR "/") + name, QDir(folder).filePath(name)))
            return false;
    return true;
}

} // namespace

class TestReportButtons : public QObject {
    Q_OBJECT
private slots:
    void drucken_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("heading");
        // German is the fallback, so this heading is expected in four of the five rows.
        const QString german = QStringLiteral("Inbetriebnahmeprotokoll");
        QTest::newRow("no language installed") << QStringList() << -1 << "de"
                                               << "devo_de.lrf" << german;
        QTest::newRow("German") << QStringList{"de - German", "en - English"} << 0 << "de"
                                << "devo_de.lrf" << german;
        QTest::newRow("English, code in capitals") << QStringList{"de - German", "EN - English"} << 1 << "en"
                                                   << "devo_en.lrf"
                                                   << "Commissioning record";
        // The log still names the selected "fr" although the German template is used: code and
        // template are separate results.
        QTest::newRow("French without its template") << QStringList{"de - German", "fr - French"} << 1 << "fr"
                                                     << "devo_de.lrf" << german;
        QTest::newRow("no language selected") << QStringList{"en - English"} << -1 << "de"
                                              << "devo_de.lrf" << german;
    }
    void drucken()
    {
        QFETCH(QStringList, languages);
        QFETCH(int, selected);
        QFETCH(QString, code);
        QFETCH(QString, templateName);
        QFETCH(QString, heading);
        AppFixture f({}, false);
        ReportController& report = f.form->reportController();
        report.setTemplateFolder(QStringLiteral(KSD_REPORTS_DIR));
        auto* list = f.find<QComboBox>("Sprachwahl");
        list->addItems(languages);
        // A combo box selects its first entry when entries are added to an empty one, so -1 has to
        // be set explicitly for the row without a selection.
        list->setCurrentIndex(selected);

        // Edits in the window, not yet written or saved anywhere.
        auto* range = f.find<QComboBox>("CB_Messbereich");
        range->setCurrentIndex(0);
        // activated() is sent only for a choice made by the user; setCurrentIndex() alone would
        // not reach the code listening to it.
        emit range->activated(0);
        f.find<QDoubleSpinBox>("FSE_ZK")->setValue(-1.5);

        f.find<QAbstractButton>("BtnDrucken")->click();
        QCOMPARE(lastLogLine(f), QStringLiteral("SP:") + code);
        report::ReportPreviewWindow* preview = report.engine().previewWindow();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY2(preview->windowTitle().endsWith(templateName), qPrintable(preview->windowTitle()));
        const QString text = previewText(f);
        // The range and the -1,5% come from the edits made just above, which proves that the
        // preview takes the window's present state and not a saved one.
        for (const QString& expected : {heading, QStringLiteral("0..200mS"), QStringLiteral("-1,5%"),
                                        QStringLiteral("190,0mS"), QStringLiteral("KSD-2x OK")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
        QCOMPARE(preview->pageCount(), 1);
    }

    void reportSetupEditsTheTemplateTheNextPrintUses()
    {
        QTemporaryDir dir;
        // Works on copies, so saving in the designer leaves the shipped templates as they are.
        QVERIFY(copyShippedTemplates(dir.path()));
        AppFixture f({std::nullopt, prefs::ReportSetupCode}, false);
        ReportController& report = f.form->reportController();
        report.setTemplateFolder(dir.path());
        auto* setup = f.find<QAbstractButton>("BtnReportEdit");
        // isVisibleTo() asks whether the button would show along with the form, which does not
        // require the form itself to be on the screen.
        QVERIFY(setup->isVisibleTo(f.form.get()));

        setup->click();
        QCOMPARE(lastLogLine(f), QStringLiteral("SP:de"));
        report::ReportDesignerWindow* designer = report.engine().designerWindow();
        QVERIFY(designer);
        QCOMPARE(designer->fileName(), QDir(dir.path()).filePath(QStringLiteral("devo_de.lrf")));
        // The text and then the field go to the very end of the template, so they end up directly
        // next to each other in the print.
        designer->editor()->moveCursor(QTextCursor::End);
        designer->editor()->insertPlainText(QStringLiteral("Abgenommen von Werkstatt Nord"));
        designer->insertField(QStringLiteral("REL2_NC"));
        QVERIFY(designer->save());
        // close() returns false if the window refuses to close, so this also shows that nothing
        // held it open after saving.
        QVERIFY(designer->close());

        f.find<QAbstractButton>("BtnDrucken")->click();
        // The field REL2_NC follows the text without a space and is printed as "Normal", hence
        // "NordNormal". Finding it shows that the next print read the saved file and filled in the
        // field.
        QVERIFY2(previewText(f).contains(QStringLiteral("Abgenommen von Werkstatt NordNormal")),
                 qPrintable(previewText(f)));
    }

    void missingTemplatesAreNamed()
    {
        QTemporaryDir dir;
        AppFixture f({}, false);
        ReportController& report = f.form->reportController();
        // This subfolder is never created, so no template can be found, not even the German
        // fallback.
        report.setTemplateFolder(dir.filePath(QStringLiteral("reports")));
        QStringList messages;
        // Collects the messages as text, so the test can count and read them.
        report.engine().setMessageSink([&messages](const QString& text) { messages << text; });

        f.find<QAbstractButton>("BtnDrucken")->click();
        QCOMPARE(messages.size(), 1);
        // The message shows the path with the platform's separators, so the expected one is
        // converted in the same way.
        QVERIFY2(messages.first().contains(
                     QDir::toNativeSeparators(dir.filePath(QStringLiteral("reports/devo_de.lrf")))),
                 qPrintable(messages.first()));
        QVERIFY(!report.engine().previewWindow());
    }
};

KSD_REGISTER_TEST(TestReportButtons);
#include "tst_report.moc"
