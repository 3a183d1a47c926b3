// "Drucken" and "Report Setup" in the main window: the template of the
// selected language, a preview that holds the window's current settings, and
// a template edited in the designer that the next print uses.
#include "AppFixture.h"
#include "ConfigFileController.h"
#include "LanguageController.h"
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
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

namespace {

QString lastLogLine(const AppFixture& f)
{
    const QStringList lines = f.find<LogView>("Memo_Log")->toPlainText().split(QLatin1Char('\n'));
    return lines.isEmpty() ? QString() : lines.last();
}

QString previewText(AppFixture& f)
{
    const report::ReportPreviewWindow* preview = f.form->reportController().engine().previewWindow();
    return preview && preview->report() ? preview->report()->toPlainText() : QString();
}

bool copyShippedTemplates(const QString& folder)
{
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
        const QString german = QStringLiteral("Inbetriebnahmeprotokoll");
        QTest::newRow("no language installed") << QStringList() << -1 << "de"
                                               << "devo_de.lrf" << german;
        QTest::newRow("German") << QStringList{"de - German", "en - English"} << 0 << "de"
                                << "devo_de.lrf" << german;
        QTest::newRow("English, code in capitals") << QStringList{"de - German", "EN - English"} << 1 << "en"
                                                   << "devo_en.lrf"
                                                   << "Commissioning record";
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
        list->setCurrentIndex(selected);

        // Edits in the window, not yet written or saved anywhere.
        auto* range = f.find<QComboBox>("CB_Messbereich");
        range->setCurrentIndex(0);
        emit range->activated(0);
        f.find<QDoubleSpinBox>("FSE_ZK")->setValue(-1.5);

        f.find<QAbstractButton>("BtnDrucken")->click();
        QCOMPARE(lastLogLine(f), QStringLiteral("SP:") + code);
        report::ReportPreviewWindow* preview = report.engine().previewWindow();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY2(preview->windowTitle().endsWith(templateName), qPrintable(preview->windowTitle()));
        const QString text = previewText(f);
        for (const QString& expected : {heading, QStringLiteral("0..200mS"), QStringLiteral("-1,5%"),
                                        QStringLiteral("190,0mS"), QStringLiteral("KSD-2x OK")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
        QCOMPARE(preview->pageCount(), 1);
    }

    // Every report is one A4 page in both languages, also with a configuration
    // file path of up to 260 characters, which wraps inside its cell.
    void reportIsOnePage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("pathLength");
        for (const auto& [name, language] : {std::pair{"German", 0}, std::pair{"English", 1}})
            for (int length : {40, 60, 120, 260})
                QTest::addRow("%s, path of %d characters", name, length) << language << length;
    }
    void reportIsOnePage()
    {
        QFETCH(int, language);
        QFETCH(int, pathLength);
        LanguageController::setLanguagesFolder(QStringLiteral(KSD_LANGUAGES_DIR));
        const auto restore = qScopeGuard([] { LanguageController::setLanguagesFolder({}); });
        QTemporaryDir dir;
        // Folders with blanks, then one name without a place to break a line.
        QString path = dir.path() + QStringLiteral("/Anlage Nord/Becken 3");
        while (path.size() + 5 < pathLength)
            path += QStringLiteral("/") + QString(qMin<qsizetype>(60, pathLength - path.size() - 5), u'x');
        path += QStringLiteral(".vek");
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        AppFixture f({}, false);
        auto* list = f.find<QComboBox>("Sprachwahl");
        list->setCurrentIndex(language);
        emit list->activated(language);
        QVERIFY(f.form->configFile().SaveConfigFile(path));
        QCOMPARE(f.form->configFileName().size(), qMax<qsizetype>(pathLength, path.size()));
        ReportController& report = f.form->reportController();
        report.setTemplateFolder(QStringLiteral(KSD_REPORTS_DIR));

        f.find<QAbstractButton>("BtnDrucken")->click();
        const report::ReportPreviewWindow* preview = report.engine().previewWindow();
        QVERIFY(preview && preview->report());
        QCOMPARE(preview->pageCount(), 1);
        const QTextDocument* document = preview->report();
        // The tables span the page; the ideal width is a whole number of pixels.
        QVERIFY2(
            document->idealWidth() <= document->pageSize().width() + 1,
            qPrintable(
                QStringLiteral("%1 > %2").arg(document->idealWidth()).arg(document->pageSize().width())));
        QVERIFY(previewText(f).contains(QFileInfo(path).fileName()));
    }

    void reportSetupEditsTheTemplateTheNextPrintUses()
    {
        QTemporaryDir dir;
        QVERIFY(copyShippedTemplates(dir.path()));
        AppFixture f({std::nullopt, prefs::ReportSetupCode}, false);
        ReportController& report = f.form->reportController();
        report.setTemplateFolder(dir.path());
        auto* setup = f.find<QAbstractButton>("BtnReportEdit");
        QVERIFY(setup->isVisibleTo(f.form.get()));

        setup->click();
        QCOMPARE(lastLogLine(f), QStringLiteral("SP:de"));
        report::ReportDesignerWindow* designer = report.engine().designerWindow();
        QVERIFY(designer);
        QCOMPARE(designer->fileName(), QDir(dir.path()).filePath(QStringLiteral("devo_de.lrf")));
        designer->editor()->moveCursor(QTextCursor::End);
        designer->editor()->insertPlainText(QStringLiteral("Abgenommen von Werkstatt Nord"));
        designer->insertField(QStringLiteral("REL2_NC"));
        QVERIFY(designer->save());
        QVERIFY(designer->close());

        f.find<QAbstractButton>("BtnDrucken")->click();
        QVERIFY2(previewText(f).contains(QStringLiteral("Abgenommen von Werkstatt NordNormal")),
                 qPrintable(previewText(f)));
    }

    void missingTemplatesAreNamed()
    {
        QTemporaryDir dir;
        AppFixture f({}, false);
        ReportController& report = f.form->reportController();
        report.setTemplateFolder(dir.filePath(QStringLiteral("reports")));
        QStringList messages;
        report.engine().setMessageSink([&messages](const QString& text) { messages << text; });

        f.find<QAbstractButton>("BtnDrucken")->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(
                     QDir::toNativeSeparators(dir.filePath(QStringLiteral("reports/devo_de.lrf")))),
                 qPrintable(messages.first()));
        QVERIFY(!report.engine().previewWindow());
    }
};

KSD_REGISTER_TEST(TestReportButtons);
#include "tst_report.moc"
