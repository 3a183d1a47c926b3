// The user guide: both languages have the same numbered sections, every
// picture and every link between sections leads somewhere, and the window
// opens in the interface language at the section for the window F1 was
// pressed in, searches, follows links and fits its pictures to its width.
#include "AppFixture.h"
#include "CompareController.h"
#include "CompareDialog.h"
#include "HelpMenu.h"
#include "LanguageController.h"
#include "ManualDocument.h"
#include "ManualWindow.h"
#include "ProgramWindows.h"
#include "ReportController.h"
#include "TestRegistry.h"
#include "report/ReportDesignerWindow.h"
#include "report/ReportEngine.h"
#include "report/ReportPreviewWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

// QStringLiteral accepts only a string literal, so the build has to define KSD_GUIDE_DIR with its
// quotes.
const QString GuideFolder = QStringLiteral(KSD_GUIDE_DIR);
// The codes are used in the guide's file names and in its picture folders, for example
// handbuch.de.md and bilder/de/.
const QStringList Languages{QStringLiteral("de"), QStringLiteral("en")};

// Gives null when the file cannot be opened, so callers must check the result before using it. The
// guide is parsed here without any window.
std::unique_ptr<QTextDocument> readGuide(const QString& language)
{
    QFile file(QDir(GuideFolder).filePath(QStringLiteral("handbuch.%1.md").arg(language)));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto document = std::make_unique<QTextDocument>();
    document->setMarkdown(QString::fromUtf8(file.readAll()), QTextDocument::MarkdownDialectGitHub);
    return document;
}

// Level and number of each heading.
QStringList outline(const QList<manual::Section>& sections)
{
    // A section of level 2 numbered 2.1 becomes "2 2.1". Titles are left out because they differ
    // between the languages, while level and number must not.
    QStringList lines;
    for (const manual::Section& section : sections)
        lines << QStringLiteral("%1 %2").arg(section.level).arg(section.number);
    return lines;
}

// Gives the anchors in document order and without the leading "#", which is why links are cut by
// one character before they are looked up here.
QStringList anchors(const QList<manual::Section>& sections)
{
    QStringList names;
    for (const manual::Section& section : sections)
        names << section.anchor;
    return names;
}

// Sets the guide folder for one test and clears it again, even when a failed check returns early.
// Declare it before the AppFixture: locals are destroyed in reverse order, so the folder then
// stays set for as long as the window exists.
struct GuideScope {
    GuideScope() { manual::setGuideFolder(GuideFolder); }
    ~GuideScope() { manual::setGuideFolder({}); }
};

// The image formats of the shown document with the width they are drawn at.
QList<QTextImageFormat> shownPictures(const QTextDocument& document)
{
    // Qt keeps an inline picture as a text fragment with an image format, so each fragment of each
    // block has to be looked at. The list holds copies of the formats and does not follow a later
    // change of the layout.
    QList<QTextImageFormat> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                found << it.fragment().charFormat().toImageFormat();
    return found;
}

// Brings the window to the front, presses F1 in it and returns the guide window. Null means that
// the window did not become active or that no guide is visible afterwards, so callers check the
// result first.
ManualWindow* pressF1(AppFixture& f, QWidget* in)
{
    in->show();
    in->activateWindow();
    // activateWindow() only asks the window system, which may refuse or be slow; this call also
    // tells Qt directly which window is active.
    QApplication::setActiveWindow(in);
    if (!QTest::qWaitForWindowActive(in))
        return nullptr;
    // A real key press goes to the widget with the focus, so the test does the same and falls back
    // to the window itself when nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : in, Qt::Key_F1);
    ManualWindow* manual = f.form->helpMenu().manualWindow();
    return manual && manual->isVisible() ? manual : nullptr;
}

} // namespace

// The first tests read the Markdown files or call the manual functions directly. From
// f1OpensTheGuideInTheInterfaceLanguage() on, they work with the real program windows.
class TestManual : public QObject {
    Q_OBJECT
private slots:
    void headingsGiveTheAnchorsMarkdownViewersGive_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("anchor");
        // The rows together fix the rule: letters become lower case, spaces become hyphens,
        // punctuation is dropped and umlauts stay. So "2.1" turns into "21" and "(.vek)" into
        // "vek".
        QTest::newRow("number and words") << "3 Lesen und Schreiben"
                                          << "3-lesen-und-schreiben";
        QTest::newRow("sub-number, umlaut") << "2.1 Einstellungen ändern"
                                            << "21-einstellungen-ändern";
        QTest::newRow("quotes and brackets") << "4.1 „Nicht wie in der Datei übernommen“ (.vek)"
                                             << "41-nicht-wie-in-der-datei-übernommen-vek";
        QTest::newRow("colon, upper case") << "10 ksdctl: Viele auf einmal"
                                           << "10-ksdctl-viele-auf-einmal";
    }
    void headingsGiveTheAnchorsMarkdownViewersGive()
    {
        QFETCH(QString, heading);
        QFETCH(QString, anchor);
        QCOMPARE(manual::headingAnchor(heading), anchor);
    }

    void bothLanguagesHaveTheSameNumberedSections()
    {
        const auto german = readGuide(QStringLiteral("de"));
        const auto english = readGuide(QStringLiteral("en"));
        QVERIFY(german && english);
        const QList<manual::Section> de = manual::sections(*german);
        const QList<manual::Section> en = manual::sections(*english);
        // Must come before the checks on the German guide below: because both outlines are equal,
        // what holds for the German numbers holds for the English ones too.
        QCOMPARE(outline(en), outline(de));
        // Guards against an empty result: two guides without any sections would also have equal
        // outlines.
        QVERIFY(de.size() > 10);
        // Every heading below the title is numbered, so that a window finds its
        // section by number in every language.
        for (const manual::Section& section : de.mid(1))
            QVERIFY2(!section.number.isEmpty(), qPrintable(section.title));
        // Each number that a window can ask for must exist in the guide, otherwise F1 in that
        // window would have no place to go.
        for (const QString& number : manual::windowSections())
            QVERIFY2(!manual::anchorOf(de, number).isEmpty(), qPrintable(number));
        // The same pictures, each language with its own.
        QStringList dePictures = manual::pictures(*german);
        // replaceInStrings() changes dePictures itself, which is why the list is not const. After
        // swapping the language folder, both lists must match in names and in order.
        QCOMPARE(manual::pictures(*english),
                 dePictures.replaceInStrings(QStringLiteral("bilder/de/"), QStringLiteral("bilder/en/")));
    }

    void everyPictureAndLinkLeadsSomewhere_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& language : Languages)
            QTest::newRow(qPrintable(language)) << language;
    }
    void everyPictureAndLinkLeadsSomewhere()
    {
        QFETCH(QString, language);
        const auto guide = readGuide(language);
        QVERIFY(guide);
        const QStringList pictures = manual::pictures(*guide);
        // Without a minimum, a guide whose pictures were not recognised would pass, because the
        // loop below would have nothing to check.
        QVERIFY(pictures.size() >= 10);
        for (const QString& picture : pictures) {
            QVERIFY2(picture.startsWith(QStringLiteral("bilder/%1/").arg(language)), qPrintable(picture));
            // Picture paths are relative to the guide's folder. Loading the image finds a missing
            // file as well as one that cannot be decoded, since both give a null image.
            const QImage image(QDir(GuideFolder).filePath(picture));
            QVERIFY2(!image.isNull(), qPrintable(picture));
        }
        const QStringList targets = anchors(manual::sections(*guide));
        const QStringList links = manual::links(*guide);
        QVERIFY(!links.isEmpty());
        for (const QString& link : links) {
            // Only links within the guide are allowed; a web address or a link to another file
            // fails here.
            QVERIFY2(link.startsWith(QLatin1Char('#')), qPrintable(link));
            // "#3-lesen-und-schreiben" is looked up as "3-lesen-und-schreiben", the form in which
            // anchors() lists it.
            QVERIFY2(targets.contains(link.mid(1)), qPrintable(link));
        }
    }

    void guideFollowsTheLanguageAndFallsBackToGerman_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("file");
        QTest::newRow("German") << "de"
                                << "handbuch.de.md";
        QTest::newRow("English") << "en"
                                 << "handbuch.en.md";
        QTest::newRow("upper case") << "EN"
                                    << "handbuch.en.md";
        // A language without a guide and an empty code both end at the German file, so a caller
        // gets a file name in either case.
        QTest::newRow("no guide for it") << "fr"
                                         << "handbuch.de.md";
        QTest::newRow("no language") << ""
                                     << "handbuch.de.md";
    }
    void guideFollowsTheLanguageAndFallsBackToGerman()
    {
        QFETCH(QString, code);
        QFETCH(QString, file);
        QCOMPARE(QFileInfo(manual::guideFile(GuideFolder, code)).fileName(), file);
    }

    void f1OpensTheGuideInTheInterfaceLanguage()
    {
        GuideScope guide;
        LanguageController::setLanguagesFolder(QStringLiteral(KSD_LANGUAGES_DIR));
        // Runs when the test function is left, also after a failed check. It is declared before
        // the fixture, so the folder is reset only after the window is gone.
        const auto restore = qScopeGuard([] { LanguageController::setLanguagesFolder({}); });
        AppFixture f({}, false);
        QCOMPARE(f.form->helpMenu().manualAction()->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY(f.form->helpMenu().aboutAction()->shortcut().isEmpty());

        ManualWindow* manual = pressF1(f, f.form.get());
        QVERIFY(manual);
        QCOMPARE(QFileInfo(manual->file()).fileName(), QStringLiteral("handbuch.de.md"));
        QVERIFY(manual->browser()->toPlainText().contains(QStringLiteral("Lesen und Schreiben")));
        // The contents list holds every section.
        QCOMPARE(manual->findChild<QTreeWidget*>(QStringLiteral("manualContents"))
                     ->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive)
                     .size(),
                 manual->sections().size());

        auto* list = f.find<QComboBox>("Sprachwahl");
        // Choosing a language takes both steps: setCurrentIndex() moves the list, and activated(),
        // which Qt sends only for a choice by the user, has to be emitted by hand.
        list->setCurrentIndex(1);
        emit list->activated(1);
        // The same window object is checked again: a guide that is already open must change its
        // language without being closed and opened anew.
        QTRY_COMPARE(QFileInfo(manual->file()).fileName(), QStringLiteral("handbuch.en.md"));
        QTRY_VERIFY(manual->browser()->toPlainText().contains(QStringLiteral("Reading and writing")));
        QCOMPARE(manual->windowTitle(), QStringLiteral("User guide – ksd-devo"));
    }

    void f1InADialogOpensItsSection()
    {
        GuideScope guide;
        AppFixture f;
        QVERIFY(f.waitConnected());
        f.form->show();
        f.form->BtnVergleichenClick();
        CompareDialog* dialog = f.form->comparison().dialog();
        QTRY_VERIFY(dialog->isVisible());
        ManualWindow* manual = pressF1(f, dialog);
        QVERIFY(manual);
        // The number is expected only after a while, because scrolling to the section may need
        // another turn of the event loop.
        QTRY_COMPARE(manual->currentSection(), QStringLiteral("5"));
        // F1 in the guide itself leaves it where it is.
        QVERIFY(pressF1(f, manual));
        QCOMPARE(manual->currentSection(), QStringLiteral("5"));
    }

    void everyWindowFindsItsSection()
    {
        // Service mode is needed because BtnReportEdit and the page TabSheet8, both used below,
        // are hidden without it.
        AppFixture f({std::nullopt, prefs::ServiceModeCode}, false);
        f.form->reportController().setTemplateFolder(QStringLiteral(KSD_REPORTS_DIR));
        const QList<QWidget*> windows = programwindows::all(f);
        // These two clicks come before the table is built because the table copies window pointers
        // at that moment. A window created later would stay null in it and fail the check.
        f.find<QAbstractButton>("BtnDrucken")->click();
        f.find<QAbstractButton>("BtnReportEdit")->click();
        // An empty number stands for no section of its own, as for the About dialog. The entry
        // with windows.last() depends on the order in which programwindows::all() lists the
        // windows.
        const QList<std::pair<QWidget*, QString>> expected{
            {f.form->form2(), "2"},
            {f.form->form3(), "3"},
            {f.form->comparison().dialog(), "5"},
            {f.form->reportController().engine().previewWindow(), "6"},
            {f.form->reportController().engine().designerWindow(), "6"},
            {f.form->trend().trendWindow(), "8"},
            {windows.last(), "9"},
            {f.form->form5(), "11"},
            {f.form->helpMenu().connectionCheckDialog(), "12"},
            {f.form->helpMenu().aboutDialog(), ""},
        };
        for (const auto& [window, number] : expected) {
            QVERIFY(window);
            QCOMPARE(manual::sectionFor(window), number);
        }
        // The main window: the section of the page shown.
        auto* pages = f.find<QTabWidget>("PageControl1");
        // The page shown at the start has no section; the number changes only with the current
        // page, although the window stays the same.
        QCOMPARE(manual::sectionFor(f.form.get()), QString());
        pages->setCurrentWidget(f.find<QWidget>("TabSheet7"));
        QCOMPARE(manual::sectionFor(f.form.get()), QStringLiteral("7"));
        pages->setCurrentWidget(f.find<QWidget>("TabSheet8"));
        QCOMPARE(manual::sectionFor(f.form.get()), QStringLiteral("11"));
    }

    void linksSearchAndEscape()
    {
        GuideScope guide;
        AppFixture f({}, false);
        f.form->helpMenu().showManual();
        ManualWindow* manual = f.form->helpMenu().manualWindow();
        QVERIFY(QTest::qWaitForWindowExposed(manual));
        // An empty section means that the guide stands at its beginning. Going back from the link
        // must lead to this state again.
        QCOMPARE(manual->currentSection(), QString());

        // A link between sections scrolls to its target; Alt+Left goes back.
        emit manual->browser()->anchorClicked(QUrl(QStringLiteral("#12-verbindung-prüfen")));
        QTRY_COMPARE(manual->currentSection(), QStringLiteral("12"));
        QTest::keySequence(manual, QKeySequence::Back);
        QTRY_COMPARE(manual->currentSection(), QString());

        QTest::keySequence(manual, QKeySequence::Find);
        auto* field = manual->findChild<QLineEdit*>(QStringLiteral("manualFindText"));
        QVERIFY(field->isVisible());
        // Opening the search must also move the focus, so that the user can type at once.
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("udev-Regel"));
        QTest::keyClick(field, Qt::Key_Return);
        // The search marks its match as the browser's selection, so the selected text shows what
        // was found.
        QCOMPARE(manual->browser()->textCursor().selectedText(), QStringLiteral("udev-Regel"));
        // The cursor position identifies the match. F3 must lead to a different one, so the guide
        // has to contain the search text at least twice.
        const int first = manual->browser()->textCursor().position();
        QTest::keyClick(field, Qt::Key_F3);
        QVERIFY(manual->browser()->textCursor().position() != first);
        field->setText(QStringLiteral("kommt nirgends vor"));
        QVERIFY(!manual->findNext());

        // Escape closes the search first, then the window.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!field->isVisible());
        QVERIFY(manual->isVisible());
        QTest::keyClick(manual->browser(), Qt::Key_Escape);
        QVERIFY(!manual->isVisible());
    }

    void picturesFitTheWidthAndKeepTheirPixels()
    {
        GuideScope guide;
        AppFixture f({}, false);
        f.form->helpMenu().showManual();
        ManualWindow* manual = f.form->helpMenu().manualWindow();
        QVERIFY(QTest::qWaitForWindowExposed(manual));
        QTextBrowser* text = manual->browser();
        // Gives the largest width at which a picture is drawn, or 0 when there is none. It reads
        // the document anew on each call, so it can be polled after a resize.
        const auto widest = [text] {
            qreal width = 0;
            for (const QTextImageFormat& format : shownPictures(*text->document()))
                width = std::max(width, format.width());
            return width;
        };
        manual->resize(1400, 800);
        QTRY_VERIFY(widest() > 0);
        // More than 500 is needed so that the smaller window below really forces the pictures to
        // shrink; otherwise they might fit already.
        QTRY_VERIFY(widest() > 500);
        const qreal wide = widest();

        manual->resize(500, 600);
        // The new width is applied through the event loop, so wait for it before comparing with
        // the viewport.
        QTRY_VERIFY(widest() < wide);
        QVERIFY(widest() <= text->viewport()->width());
        // Each picture keeps its proportions.
        for (const QTextImageFormat& format : shownPictures(*text->document())) {
            // Fetches the picture under the name stored in its format, which is the one the
            // browser draws.
            const QImage shown =
                text->document()->resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
            QVERIFY(!shown.isNull());
            // The size is compared after dividing by the device pixel ratio: an image of 800 x 600
            // pixels with ratio 2 counts as 400 x 300. Both sides are rounded to whole numbers, so
            // fractions from scaling do not matter.
            QCOMPARE(shown.deviceIndependentSize().toSize(),
                     QSizeF(format.width(), format.height()).toSize());
        }
    }
};

KSD_REGISTER_TEST(TestManual);
#include "tst_manual.moc"
