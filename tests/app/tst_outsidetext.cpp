// Texts from outside the program (file paths, catalogue texts) in the real
// windows: shown literally wherever they appear, and never making a button
// wider than a sane width. The hostile text below would make Qt read /dev/zero
// as an image if it were taken for markup; the checks look at the text format
// and the text itself, so a passing run never reads it.
#include "AboutDialog.h"
#include "AppFixture.h"
#include "CompareDialog.h"
#include "ConfigFileController.h"
#include "ConfigFilePrompts.h"
#include "ConnectionCheckDialog.h"
#include "HelpMenu.h"
#include "LanguageController.h"
#include "LiveTrend.h"
#include "ProgramWindows.h"
#include "RecordingController.h"
#include "SavePrompts.h"
#include "TestRegistry.h"
#include "TrendWindow.h"
#include "config/ConfigFileActions.h"
#include "widgets/OutsideTextGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

const QString Hostile = QStringLiteral("<img src=/dev/zero>");

// Points the program at a languages folder for as long as it lives.
struct LanguagesFolder {
    explicit LanguagesFolder(const QString& folder) { LanguageController::setLanguagesFolder(folder); }
    ~LanguagesFolder() { LanguageController::setLanguagesFolder({}); }
};

// Answers the file questions with nothing and keeps every message.
struct QuietFilePrompts : ConfigFilePrompts {
    QString openFileName(const QString&) override { return {}; }
    QString saveFileName(const QString&) override { return {}; }
    void warning(const QString&) override {}
    void error(const QString&) override {}
};

// Takes the text format and the text of each message box as soon as it shows,
// and closes it.
struct MessageBoxWatch {
    MessageBoxWatch()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible())
                    continue;
                formats << box->textFormat();
                texts << box->text();
                box->close();
            }
        });
        timer.start();
    }
    QTimer timer;
    QList<Qt::TextFormat> formats;
    QStringList texts;
};

// The path holds the hostile text whole: its "/" makes it a folder in a folder.
QString hostileFolder(const QTemporaryDir& dir)
{
    const QString folder = dir.filePath(Hostile);
    QDir().mkpath(folder);
    return folder;
}

} // namespace

class TestOutsideText : public QObject {
    Q_OBJECT
private slots:
    // Every label of every window takes its text as plain text: catalogue texts
    // reach all of them. The one exception writes its markup itself and escapes
    // what it puts in.
    void everyLabelIsPlainText()
    {
        AppFixture f({}, false);
        const QStringList ownMarkup{QStringLiteral("librariesLabel")};
        QStringList rich;
        for (QWidget* window : programwindows::all(f)) {
            QVERIFY(window);
            for (QLabel* label : window->findChildren<QLabel*>())
                if (label->textFormat() != Qt::PlainText && !ownMarkup.contains(label->objectName()))
                    rich << window->objectName() + QLatin1Char('/') + label->objectName();
        }
        QVERIFY2(rich.isEmpty(), qPrintable(rich.join(QLatin1String(", "))));
    }

    // A path through a folder whose name looks like markup, where the window
    // shows paths.
    void hostilePathShowsLiterally_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("file name panel") << QStringLiteral("panel");
        QTest::newRow("recording status") << QStringLiteral("recording");
        QTest::newRow("recording error box") << QStringLiteral("recording error");
        QTest::newRow("file error box") << QStringLiteral("file error");
    }
    void hostilePathShowsLiterally()
    {
        QFETCH(QString, place);
        QTemporaryDir dir;
        const QString folder = hostileFolder(dir);
        AppFixture f({}, false);
        f.form->configFile().setPrompts(std::make_unique<QuietFilePrompts>());
        MessageBoxWatch boxes;

        if (place == QLatin1String("panel")) {
            const QString file = QDir(folder).filePath(QStringLiteral("anlage.vek"));
            QVERIFY(config::saveConfigFile(file, f.form->settings(), QStringLiteral("1.0.0.1")).ok());
            f.form->openConfigFile(file);
            QLabel* panel = f.form->statusPanel(1);
            QCOMPARE(panel->textFormat(), Qt::PlainText);
            QVERIFY2(panel->toolTip().contains(Hostile), qPrintable(panel->toolTip()));
        } else if (place == QLatin1String("recording")) {
            RecordingController& recording = f.form->trend().recording();
            QVERIFY(recording.startRecording(QDir(folder).filePath(QStringLiteral("messung.csv"))));
            recording.stopRecording();
            auto* label = f.find<QLabel>("LabelAufzeichnung");
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY2(label->toolTip().contains(Hostile), qPrintable(label->toolTip()));
        } else if (place == QLatin1String("recording error")) {
            RecordingController& recording = f.form->trend().recording();
            recording.setPrompts(std::make_unique<DialogSavePrompts>(f.form.get()));
            QVERIFY(!recording.startRecording(QDir(folder).filePath(QStringLiteral("fehlt/messung.csv"))));
        } else {
            f.form->configFile().setPrompts(std::make_unique<DialogPrompts>(f.form.get()));
            f.form->openConfigFile(QDir(folder).filePath(QStringLiteral("fehlt.vek")));
        }
        if (place.endsWith(QLatin1String("error"))) {
            QTRY_COMPARE(boxes.formats.size(), 1);
            QCOMPARE(boxes.formats.first(), Qt::PlainText);
            QVERIFY2(boxes.texts.first().contains(Hostile), qPrintable(boxes.texts.first()));
        }
    }

    // A catalogue whose translations look like markup, and one whose text for a
    // button is hundreds of kilobytes long.
    void hostileCatalogueShowsLiterally_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("label") << QStringLiteral("label");
        QTest::newRow("status panel") << QStringLiteral("panel");
        QTest::newRow("tool tip") << QStringLiteral("tool tip");
        QTest::newRow("button width") << QStringLiteral("button");
    }
    void hostileCatalogueShowsLiterally()
    {
        QFETCH(QString, place);
        QTemporaryDir dir;
        QFile catalogue(dir.filePath(QStringLiteral("ksd-devo.en.po")));
        QVERIFY(catalogue.open(QIODevice::WriteOnly));
        const QByteArray hostile = Hostile.toUtf8();
        catalogue.write("msgctxt \"TForm1\"\nmsgid \"Temperatur:\"\nmsgstr \"" + hostile + "\"\n\n");
        catalogue.write("msgctxt \"rs\"\nmsgid \"USB Getrennt\"\nmsgstr \"" + hostile + "\"\n\n");
        catalogue.write(
            "msgctxt \"TForm1\"\nmsgid \"Zeigt den Verlauf von Leitwert und Temperatur der letzten 24 "
            "Stunden.\"\nmsgstr \"" +
            hostile + "\"\n\n");
        catalogue.write("msgctxt \"TForm1\"\nmsgid \"&Lesen\"\nmsgstr \"" + QByteArray(400 * 1024, 'W') +
                        "\"\n");
        catalogue.close();
        const LanguagesFolder languages(dir.path());
        AppFixture f({}, false);

        if (place == QLatin1String("label")) {
            auto* label = f.find<QLabel>("LabelTemperatur");
            QCOMPARE(label->text(), Hostile);
            QCOMPARE(label->textFormat(), Qt::PlainText);
        } else if (place == QLatin1String("panel")) {
            QCOMPARE(f.form->statusPanel(2)->text(), Hostile);
            QCOMPARE(f.form->statusPanel(2)->textFormat(), Qt::PlainText);
        } else if (place == QLatin1String("tool tip")) {
            f.form->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
            auto* button = f.find<QAbstractButton>("BtnVerlauf");
            QCOMPARE(button->toolTip(), Hostile);
            QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), button->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(button, &help);
            QTRY_VERIFY(QToolTip::isVisible());
            // Shown as escaped text within markup the program wrote.
            QVERIFY2(QToolTip::text().contains(Hostile.toHtmlEscaped()), qPrintable(QToolTip::text()));
            QVERIFY(!QToolTip::text().contains(Hostile));
            QToolTip::hideText();
        } else {
            // Not shown: a window as wide as the text would need gigabytes.
            auto* button = f.find<QAbstractButton>("BtnLesen");
            QCOMPARE(button->text().size(), 400 * 1024);
            f.form->ensurePolished();
            QVERIFY(button->maximumWidth() <= outsidetext::maximumButtonWidth(*button));
            QVERIFY2(f.form->minimumSizeHint().width() < 4000,
                     qPrintable(QString::number(f.form->minimumSizeHint().width())));
        }
    }
};

KSD_REGISTER_TEST(TestOutsideText);
#include "tst_outsidetext.moc"
