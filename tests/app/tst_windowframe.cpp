// The window's frame as a new user meets it: captions without additions, the
// status bar's separate panels, the layout when the window grows, the log
// window beside the main window and the German help text.
#include "AboutDialog.h"
#include "AppFixture.h"
#include "ApplicationSetup.h"
#include "ConnectionCheckDialog.h"
#include "FileDialogs.h"
#include "HelpMenu.h"
#include "LiveTrend.h"
#include "ReportController.h"
#include "TestRegistry.h"
#include "TrendWindow.h"
#include "WindowPlacement.h"
#include "common/ResourceStrings.h"
#include "i18n/TranslationSwitch.h"
#include "report/ReportEngine.h"
#include "report/ReportPreviewWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

namespace {

// Text for failure messages, position first: QRect(720, 50, 320, 240) reads "720,50 320x240".
QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// Checks window geometry in two ways: the placement functions alone, with tables of rectangles,
// and the real windows of a fixture on the test screen. The tables hold the exact numbers, the
// real windows show that the functions are put to use.
class TestWindowFrame : public QObject {
    Q_OBJECT
private slots:
    void captionsAreTheWindowsOwn()
    {
        AppFixture f;
        QCOMPARE(f.form->windowTitle(), QStringLiteral("KSD-2x OK 1.0.0.1"));
        QCOMPARE(f.form->form2()->windowTitle(), QStringLiteral("Kommunikation"));
        QCOMPARE(f.form->form5()->windowTitle(), QStringLiteral("Log"));
        QCOMPARE(f.form->form3()->windowTitle(), QStringLiteral("Konfiguration stimmt nicht überein"));

        // A display name would be appended to every caption by the platform.
        const QString name = QCoreApplication::applicationName();
        const QLocale locale;
        appsetup::setUpApplication();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("KSD-2x-DEVO"));
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        // Without a display name of its own Qt answers with the application name. Getting "probe"
        // back therefore proves that the set-up gave none.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
        QCoreApplication::setApplicationName(name);
        QLocale::setDefault(locale);
    }

    void statusPanelsAreSeparate()
    {
        AppFixture f;
        for (int i = 0; i < 4; ++i) {
            QLabel* panel = f.form->statusPanel(i);
            QVERIFY(panel->frameShape() != QFrame::NoFrame);
            QVERIFY(panel->frameWidth() > 0);
            QVERIFY(panel->width() >= TForm1::StatusPanelWidths[std::size_t(i)]);
        }
        QLabel* usb = f.form->statusPanel(2);
        const QFontMetrics metrics(usb->font());
        // Panel 2 shows the USB state. Its room inside the frame, less the indent, must hold
        // either text in full.
        for (const QString& text : {rs::rsusb_verbunden(), rs::rsusb_getrennt()})
            QVERIFY2(usb->contentsRect().width() - usb->indent() >= metrics.horizontalAdvance(text),
                     qPrintable(text));
    }

    void upperAreaKeepsItsSizeWhenTheWindowGrows()
    {
        AppFixture f;
        f.form->show();
        auto* upper = f.find<QTabWidget>("PageControl1");
        auto* lower = f.find<QTabWidget>("PageControl2");
        const std::initializer_list<const char*> groups{
            "GroupBoxMessbereich", "GroupBoxZK",      "GroupBoxZKAbgleich", "GroupBoxTK",
            "GroupBoxRT",          "GroupBoxSprache", "GroupBoxFrequenz",   "GroupBoxFrequenz2"};
        // Each group's width at the start size, its page laid out.
        QMap<QString, int> widths;
        for (int page = 0; page < upper->count(); ++page) {
            // A page gets its layout when it becomes the current one, so each is selected before
            // its groups are measured.
            upper->setCurrentIndex(page);
            for (const char* name : groups)
                if (upper->currentWidget()->isAncestorOf(f.find<QGroupBox>(name)))
                    widths[QString::fromLatin1(name)] = f.find<QGroupBox>(name)->width();
        }
        const int upperHeight = upper->height();
        const int lowerHeight = lower->height();
        // The height the window is about to gain, worked out before resizing; the lower area must
        // take up all of it.
        const int grown = 900 - f.form->height();

        f.form->resize(1400, 900);
        // The new size may arrive only through the event loop, so it is waited for before anything
        // is measured.
        QTRY_COMPARE(f.form->size(), QSize(1400, 900));
        QCOMPARE(upper->height(), upperHeight);
        QCOMPARE(lower->height(), lowerHeight + grown);
        for (int page = 0; page < upper->count(); ++page) {
            upper->setCurrentIndex(page);
            for (const char* name : groups) {
                auto* group = f.find<QGroupBox>(name);
                if (upper->currentWidget()->isAncestorOf(group))
                    QCOMPARE(group->width(), widths.value(QString::fromLatin1(name)));
            }
        }
    }

    void besideWindow_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("position");
        const QRect screen(0, 0, 1600, 1000);
        // The right edge of the anchor is 100 + 620 = 720, and 320 more pixels still fit into
        // 1600. The top stays level with the anchor.
        QTest::newRow("right of it") << QRect(100, 50, 620, 640) << QSize(320, 240) << screen
                                     << QPoint(720, 50);
        // On the right the window would end at 1520 + 320 = 1840, beyond 1600, so it goes to 900 -
        // 320 = 580.
        QTest::newRow("left when the right is full")
            << QRect(900, 50, 620, 640) << QSize(320, 240) << screen << QPoint(580, 50);
        // The right side ends at 1820 and the left would begin at -220, so the window is laid over
        // the anchor at 1600 - 320 = 1280.
        QTest::newRow("at the right edge when neither side has room")
            << QRect(100, 50, 1400, 900) << QSize(320, 240) << screen << QPoint(1280, 50);
        // From 900 the window would reach down to 1140; it is raised to 1000 - 240 = 760.
        QTest::newRow("kept above the bottom")
            << QRect(100, 900, 620, 640) << QSize(320, 240) << screen << QPoint(720, 760);
        // The limits are those of the given screen, which begins at 1600, so 1700 + 620 = 2320 is
        // kept.
        QTest::newRow("on a second screen")
            << QRect(1700, 50, 620, 640) << QSize(320, 240) << QRect(1600, 0, 1920, 1080) << QPoint(2320, 50);
    }
    void besideWindow()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QRect, available);
        QFETCH(QPoint, position);
        QCOMPARE(placement::besideWindow(anchor, size, available), position);
    }

    void fittedSize_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("fits as it is")
            << QSize(900, 860) << QSize(300, 200) << QRect(0, 0, 1600, 1000) << QSize(900, 860);
        // The frame takes 8 by 30 pixels, as passed in fittedSize(). Of 740 pixels in height 710
        // remain for the content; the width fits already.
        QTest::newRow("taller than the screen")
            << QSize(900, 860) << QSize(300, 200) << QRect(0, 0, 1024, 740) << QSize(900, 710);
        // 800 - 8 = 792 and 476 - 30 = 446; the screen's offset of 24 does not enter into the
        // size.
        QTest::newRow("wider and taller")
            << QSize(1200, 900) << QSize(300, 200) << QRect(0, 24, 800, 476) << QSize(792, 446);
        // Only 400 - 30 = 370 pixels are left in height, but the minimum of 500 wins, even though
        // the window then exceeds the screen.
        QTest::newRow("never below its minimum")
            << QSize(900, 860) << QSize(600, 500) << QRect(0, 0, 800, 400) << QSize(792, 500);
    }
    void fittedSize()
    {
        QFETCH(QSize, wanted);
        QFETCH(QSize, minimum);
        QFETCH(QRect, available);
        QFETCH(QSize, fitted);
        QCOMPARE(placement::fittedSize(wanted, minimum, QSize(8, 30), available), fitted);
    }

    void overWindow_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("position");
        const QRect screen(0, 0, 1024, 768);
        // QRect::center() gives 509,399, as the last pixel lies at left + width - 1. Less half the
        // size, 200 and 150, this is 309,249.
        QTest::newRow("centred over it")
            << QRect(200, 100, 620, 600) << QSize(400, 300) << screen << QPoint(309, 249);
        // Centred, the top would be 699 - 250 = 449 and the bottom 949; 768 - 500 = 268 keeps it
        // on the screen.
        QTest::newRow("kept above the bottom")
            << QRect(200, 400, 620, 600) << QSize(400, 500) << screen << QPoint(309, 268);
        // The window is larger than the screen either way. Keeping its far edges inside would push
        // the top left corner to negative positions, so the near edges take precedence.
        QTest::newRow("title bar kept on a screen too small")
            << QRect(0, 0, 620, 600) << QSize(1100, 900) << screen << QPoint(0, 0);
        QTest::newRow("on a second screen") << QRect(1700, 50, 620, 640) << QSize(320, 240)
                                            << QRect(1600, 0, 1920, 1080) << QPoint(1849, 249);
    }
    void overWindow()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QRect, available);
        QFETCH(QPoint, position);
        QCOMPARE(placement::overWindow(anchor, size, available), position);
    }

    void fileDialogsAreWideButFitTheScreen_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("size");
        // 770 is 110 times the 7 and 510 is 30 times the 17 passed to wantedSize().
        QTest::newRow("large screen") << QSize(1600, 1000) << QSize(770, 510);
        // Nine tenths of the screen set the limit here: 720 of 800, and 406.8 of 452, rounded down
        // to 406.
        QTest::newRow("small screen") << QSize(800, 452) << QSize(720, 406);
    }
    void fileDialogsAreWideButFitTheScreen()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, size);
        QCOMPARE(filedialogs::wantedSize(7, 17, available), size);
    }

    // The offscreen screen (800 x 600) is smaller than the windows were laid
    // out for: each one shrinks to it and opens over the main window.
    void windowsFitTheScreenOverTheMainWindow()
    {
        AppFixture f({std::nullopt, prefs::ReportSetupCode}, false);
        f.form->reportController().setTemplateFolder(QStringLiteral(KSD_REPORTS_DIR));
        f.form->show();
        // The frame around the window is known only once it is on the screen, and the checks use
        // frameGeometry().
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        const QRect available = f.form->screen()->availableGeometry();
        QVERIFY2(available.contains(f.form->frameGeometry()), qPrintable(rectText(f.form->frameGeometry())));

        f.form->findChild<QAction*>(QStringLiteral("connectionCheckAction"))->trigger();
        f.form->findChild<QAction*>(QStringLiteral("aboutAction"))->trigger();
        f.find<QAbstractButton>("BtnVerlauf")->click();
        QList<QWidget*> windows{f.form->helpMenu().connectionCheckDialog(), f.form->helpMenu().aboutDialog(),
                                f.form->trend().trendWindow()};
        // The preview is fetched after this click, since the list above was filled before it
        // opened.
        f.find<QAbstractButton>("BtnDrucken")->click();
        windows << f.form->reportController().engine().previewWindow();
        for (QWidget* window : windows) {
            // The pointer is tested first, so a window that did not open fails the test instead of
            // crashing it.
            QVERIFY(window && window->isVisible());
            const QRect frame = window->frameGeometry();
            QVERIFY2(available.contains(frame),
                     qPrintable(window->objectName() + QLatin1Char(' ') + rectText(frame)));
            QVERIFY2(frame.intersects(f.form->frameGeometry()), qPrintable(window->objectName()));
        }
    }

    void logWindowOpensBesideTheMainWindow()
    {
        StoredPreferences p;
        // The preference is set before the fixture is built, so the main window starts up in
        // service mode.
        p.intern = prefs::ServiceModeCode;
        AppFixture f(p);
        // Room on the left only: the screen of the tests is 800 pixels wide.
        f.form->move(400, 0);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        f.find<QAbstractButton>("BtnLog")->click();
        const QRect log = f.form->form5()->frameGeometry();
        QVERIFY(f.form->form5()->isVisible());
        // QRect::right() is the last column inside the rectangle, so one more gives the edge where
        // the main window begins: both frames touch without overlapping.
        QCOMPARE(log.right() + 1, f.form->frameGeometry().left());
        QCOMPARE(log.top(), f.form->frameGeometry().top());
    }

    void helpIsGerman()
    {
        // Headings such as "Optionen:" come from Qt's own catalogue, and without it they would
        // stay English whatever the program does.
        if (i18n::TranslationSwitch::findQtCatalogue(QStringLiteral("de")).isEmpty())
            QSKIP("Qt's German catalogue is not installed (qt6-translations-l10n)");
        QProcess program;
        // Both output channels are read as one, so it does not matter on which of them the help is
        // printed.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(KSD_PROGRAM), {QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        const QString help = QString::fromUtf8(program.readAll());
        for (const char* line : {"Aufruf:", "Optionen:", "Zeigt Hilfe zu den Kommandozeilenoptionen an.",
                                 "Mit dem virtuellen Transmitter statt über USB arbeiten;", "--screenshot"})
            QVERIFY2(help.contains(QString::fromUtf8(line)), qPrintable(help));
        // The English text for the help option starts with this word, so finding it would mean
        // that a part was left untranslated.
        QVERIFY2(!help.contains(QStringLiteral("Displays")), qPrintable(help));
    }
};

KSD_REGISTER_TEST(TestWindowFrame);
#include "tst_windowframe.moc"
