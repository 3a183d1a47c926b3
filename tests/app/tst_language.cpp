/*
 * Switches the program's language through the Sprachwahl list and checks that fixed texts follow
 * while texts that show state keep it, also when a catalogue is damaged, gone or not chosen. Each
 * test sets the languages folder through LanguagesFolder before it builds AppFixture, since the
 * form fills its list as it starts. With the shipped catalogues row 0 is German and row 1 English;
 * choose() picks a row, and the result is read back from the widgets, the log or the stored
 * preferences.
 */
#include "AppFixture.h"
#include "LanguageController.h"
#include "LogView.h"
#include "Mnemonics.h"
#include "TestRegistry.h"
#include "common/ResourceStrings.h"
#include "i18n/PoCatalogue.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using config::SettingId;

namespace {

const QString shippedLanguages = QStringLiteral(KSD_LANGUAGES_DIR);

// Points the program at a languages folder for as long as it lives.
struct LanguagesFolder {
    // The folder is a static setting, so the destructor resets it even when a failed check leaves
    // the test early. Declared ahead of the fixture, the object is destroyed after it. Instances
    // must not nest: the inner one resets the folder and does not bring back the outer one's.
    explicit LanguagesFolder(const QString& folder) { LanguageController::setLanguagesFolder(folder); }
    ~LanguagesFolder() { LanguageController::setLanguagesFolder({}); }
};

void pick(AppFixture& f, const char* list, int index);

void choose(AppFixture& f, int index)
{
    pick(f, "Sprachwahl", index);
}

void pick(AppFixture& f, const char* list, int index)
{
    auto* box = f.find<QComboBox>(list);
    // The row is set first so that a slot on activated() finds it already current. Qt emits
    // activated() for choices by the user, not for this call, so without the second line no
    // handler of a user's choice would run.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QStringList logLines(AppFixture& f)
{
    return f.find<LogView>("Memo_Log")->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The text a row of the switch table looks at.
QString shownText(AppFixture& f, const QString& where)
{
    // The form is kind:name:extra, where the extra names a window or, for "item", a row of the
    // list. "text:Button1:Form2" is the text of Button1 in Form2; "item:CB_relias_quelle:1" is the
    // second entry of that list in the main form. split() keeps empty parts, so "caption::Form2"
    // has three parts and still reaches Form2 with an empty name.
    const QStringList parts = where.split(QLatin1Char(':'));
    const QString& kind = parts.at(0);
    QWidget* window = f.form.get();
    if (parts.size() > 2 && kind != QLatin1String("item"))
        window = parts.at(2) == QLatin1String("Form2")   ? static_cast<QWidget*>(f.form->form2())
                 : parts.at(2) == QLatin1String("Form3") ? static_cast<QWidget*>(f.form->form3())
                                                         : static_cast<QWidget*>(f.form->form5());
    const QString name = parts.value(1);
    if (kind == QLatin1String("simulated"))
        return sim::SimHidBackend::product();
    if (kind == QLatin1String("caption"))
        return window->windowTitle();
    if (kind == QLatin1String("panel"))
        return f.form->statusPanel(name.toInt())->text();
    // Searched as QObject because menu commands are actions, not widgets. A name that is not found
    // comes back as text, so the comparison fails and prints the name.
    QObject* object = window->findChild<QObject*>(name);
    if (!object)
        return QStringLiteral("<no %1>").arg(name);
    // Mnemonic markers are stripped so that the table can hold plain words; a group title is
    // returned as it stands. An object of no listed type falls through to the empty result at the
    // end.
    if (kind == QLatin1String("text")) {
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            return mnemonics::stripped(button->text());
        if (auto* label = qobject_cast<QLabel*>(object))
            return mnemonics::stripped(label->text());
        if (auto* action = qobject_cast<QAction*>(object))
            return mnemonics::stripped(action->text());
        if (auto* menu = qobject_cast<QMenu*>(object))
            return mnemonics::stripped(menu->title());
        if (auto* group = qobject_cast<QGroupBox*>(object))
            return group->title();
    }
    if (kind == QLatin1String("tab")) {
        auto* page = qobject_cast<QWidget*>(object);
        auto* pages = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
        return mnemonics::stripped(pages->tabText(pages->indexOf(page)));
    }
    if (kind == QLatin1String("tip"))
        return qobject_cast<QWidget*>(object)->toolTip();
    if (kind == QLatin1String("item"))
        return qobject_cast<QComboBox*>(object)->itemText(parts.at(2).toInt());
    return {};
}

// Every text a user can see in the windows, hidden ones included.
QStringList visibleTexts(const QList<QWidget*>& windows)
{
    QStringList texts;
    for (QWidget* window : windows) {
        // findChildren() leaves out the window itself, yet its tool tip and actions count too.
        // Texts keep their mnemonic markers, because they are compared with catalogue sources,
        // which carry them as well, as in "&Lesen".
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        texts << window->windowTitle();
        for (QWidget* w : widgets) {
            texts << w->toolTip() << w->accessibleName() << w->accessibleDescription();
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                texts << button->text();
            else if (auto* label = qobject_cast<QLabel*>(w))
                texts << label->text();
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                texts << group->title();
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < combo->count(); ++i)
                    texts << combo->itemText(i);
            else if (auto* pages = qobject_cast<QTabWidget*>(w))
                for (int i = 0; i < pages->count(); ++i)
                    texts << pages->tabText(i);
            else if (auto* menu = qobject_cast<QMenu*>(w))
                texts << menu->title();
            // Outside the else-if chain, so it runs for every widget whatever its type; for a menu
            // this gives the texts of its items.
            for (QAction* action : w->actions())
                texts << action->text() << action->toolTip();
        }
    }
    texts.removeAll(QString());
    return texts;
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void listsTheShippedLanguagesWithFlags()
    {
        const LanguagesFolder folder(shippedLanguages);
        AppFixture f;
        auto* box = f.find<QComboBox>("Sprachwahl");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("de - German"));
        QCOMPARE(box->itemText(1), QStringLiteral("en - English"));
        QVERIFY(!box->itemIcon(0).isNull());
        QVERIFY(!box->itemIcon(1).isNull());
        const QList<QImage>& flags = f.form->language().imageList1();
        QCOMPARE(flags.size(), 2);
        QCOMPARE(flags[0].size(), QSize(16, 16));
        QVERIFY(flags[0] != flags[1]); // English has a flag of its own
        // First start: the first language is applied.
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(f.form->languageIndex(), 0);
    }

    void switchChangesFixedTexts_data()
    {
        // `where` is taken apart by shownText(); the other two columns are the texts before and
        // after the switch, without mnemonic markers. Rows with the same text twice, such as the
        // caption, check that the switch leaves it whole.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        QTest::newRow("caption") << "caption"
                                 << "KSD-2x OK 1.0.0.1"
                                 << "KSD-2x OK 1.0.0.1";
        QTest::newRow("version label") << "text:VersionLabel"
                                       << "Version: 1.0.0.1"
                                       << "Version: 1.0.0.1";
        QTest::newRow("button") << "text:BtnLesen"
                                << "Lesen"
                                << "Read";
        QTest::newRow("menu") << "text:Datei1"
                              << "Datei"
                              << "File";
        QTest::newRow("menu command") << "text:Beenden1"
                                      << "Beenden"
                                      << "Exit";
        QTest::newRow("page") << "tab:TabSheet1"
                              << "Einstellungen"
                              << "Settings";
        QTest::newRow("group") << "text:GroupBoxTK"
                               << "Temperaturkompensation"
                               << "Temperature compensation";
        QTest::newRow("label") << "text:Label14" << QString::fromUtf8("Einschaltverzögerung:")
                               << "Switch-on delay:";
        QTest::newRow("radio button")
            << "text:RB_LF" << QString::fromUtf8("Leitfähigkeit (Siemens)") << "Conductivity (siemens)";
        QTest::newRow("tool tip") << "tip:Panel5"
                                  << "Optokoppler 1"
                                  << "Opto-coupler 1";
        QTest::newRow("output list") << "item:CB_relias_quelle:1"
                                     << "Temperatur"
                                     << "Temperature";
        QTest::newRow("function list") << "item:CB_relais_funktion2:1"
                                       << "Impulse prop Messwert"
                                       << "Pulses prop. to measured value";
        QTest::newRow("scale text") << "text:LabelKanal2Scale"
                                    << QString::fromUtf8("0 bis 100°C entsprechen 0 bis 100Hz")
                                    << QString::fromUtf8("0 to 100°C corresponds to 0 to 100Hz");
        QTest::newRow("range panel page") << "tab:TabSheet9"
                                          << "Leitwert"
                                          << "Conductivity";
        // The fixture built with false reads as disconnected here; switchKeepsWhatShowsState()
        // covers the connected state. The panel must thus be translated according to its state,
        // not reset to one fixed text.
        QTest::newRow("USB status keeps its state") << "panel:2"
                                                    << "USB Getrennt"
                                                    << "USB disconnected";
        QTest::newRow("transfer dialog") << "caption::Form2"
                                         << "Kommunikation"
                                         << "Communication";
        QTest::newRow("transfer dialog button")
            << "text:Button1:Form2" << QString::fromUtf8("Schließen") << "Close";
        QTest::newRow("mismatch warning") << "text:Button2:Form3"
                                          << "Konfig Lesen"
                                          << "Read configuration";
        QTest::newRow("mismatch warning title") << "caption::Form3"
                                                << "Konfiguration stimmt nicht überein"
                                                << "Configuration mismatch";
        QTest::newRow("name of the virtual transmitter") << "simulated"
                                                         << "KSD-2x-Devo (virtuell)"
                                                         << "KSD-2x-Devo (virtual)";
        QTest::newRow("log window") << "text:Button1:Form5"
                                    << "Clear"
                                    << "Clear";
    }
    void switchChangesFixedTexts()
    {
        QFETCH(QString, where);
        QFETCH(QString, german);
        QFETCH(QString, english);
        const LanguagesFolder folder(shippedLanguages);
        AppFixture f({}, false);
        // The check before the switch makes sure that a later match is the work of the switch.
        // Going back to row 0 must restore the German, which would fail if the second switch
        // looked up the English text instead of the source.
        QCOMPARE(shownText(f, where), german);
        choose(f, 1);
        QCOMPARE(shownText(f, where), english);
        choose(f, 0);
        QCOMPARE(shownText(f, where), german);
    }

    // A list shows its longest entry whole in either language, also when its
    // page was shown in the other language first.
    void listsFitTheirEntries()
    {
        const LanguagesFolder folder(shippedLanguages);
        AppFixture f({}, false);
        f.form->show();
        auto* pages = f.find<QTabWidget>("PageControl1");
        const auto showEveryPage = [pages] {
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                QCoreApplication::processEvents();
            }
        };
        // German first, then English: a QComboBox by default settles its width hint at first show,
        // so a list laid out for "Impulse prop Messwert" would be too narrow for "Pulses prop. to
        // measured value" unless the switch renews it.
        showEveryPage();
        choose(f, 1);
        showEveryPage();
        for (const char* name :
             {"CB_relias_quelle", "CB_relais_funktion", "CB_relias_quelle2", "CB_relais_funktion2"}) {
            auto* combo = f.find<QComboBox>(name);
            // What a list shown for the first time with these entries asks for.
            QComboBox fresh;
            fresh.setFont(combo->font());
            for (int i = 0; i < combo->count(); ++i)
                fresh.addItem(combo->itemText(i));
            const QSize needed = fresh.sizeHint();
            QVERIFY2(
                combo->width() >= needed.width(),
                qPrintable(QStringLiteral("%1: %2 < %3").arg(name).arg(combo->width()).arg(needed.width())));
        }
    }

    // After the switch to English no German text of the catalogue is left on
    // any window, hidden parts included.
    void nothingLeftInGerman()
    {
        const LanguagesFolder folder(shippedLanguages);
        AppFixture f({}, false);
        choose(f, 1);
        QFile file(QDir(shippedLanguages).filePath(QStringLiteral("ksd-devo.en.po")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const i18n::PoFile english = i18n::parsePo(file.readAll());
        QHash<QString, QString> germanToEnglish;
        // Words that are the same in both languages are left out, since they rightly remain after
        // the switch. An entry without a translation gives an empty string here, differs from its
        // source and so stays in: its German text on a window counts as left over.
        for (const i18n::PoEntry& entry : english.entries)
            if (entry.translations.value(0) != entry.source)
                germanToEnglish.insert(entry.source, entry.translations.value(0));

        QStringList german;
        for (const QString& text :
             visibleTexts({f.form.get(), f.form->form2(), f.form->form3(), f.form->form5()}))
            if (germanToEnglish.contains(text))
                german << text;
        QVERIFY2(german.isEmpty(), qPrintable(german.join(QLatin1String(" / "))));
    }

    void switchKeepsWhatShowsState()
    {
        const LanguagesFolder folder(shippedLanguages);
        AppFixture f;
        QTRY_COMPARE(f.form->statusPanel(2)->text(), QStringLiteral("USB Verbunden"));
        const QString product = f.form->statusPanel(3)->text();
        QVERIFY(!product.isEmpty());
        // Chosen as a user would, so that the editing rules write scale and unit texts.
        pick(f, "CB_Messbereich", 3); // 20mS
        // The first output gets row 1 in both lists and the second row 0, so that a switch which
        // resets a list to its first row or mixes up the two outputs is noticed.
        pick(f, "CB_relias_quelle", 1);
        pick(f, "CB_relais_funktion", 1);
        pick(f, "CB_relias_quelle2", 0);
        pick(f, "CB_relais_funktion2", 0);
        f.form->statusPanel(1)->setText(QStringLiteral("anlage.vek"));
        // Written straight into the label, as a measured value would stand there. The decimal
        // comma has to remain in English as well, for the switch must not touch values.
        f.find<QLabel>("TempLabel")->setText(QString::fromUtf8("23,5 °C"));
        f.find<QLabel>("LFLabelKomp")->setText(QString::fromUtf8("1.234,5 µS"));
        // Puts a running message into the transfer window. Label1 must still read "Lese
        // Konfiguration" after the switch, as its text belongs to the transfer begun before it.
        f.form->form2()->BeginTransfer(rs::rsleseconfig());
        QCOMPARE(f.find<QLabel>("eLabel9")->text(), QStringLiteral("mS"));
        const QStringList logBefore = logLines(f);

        // Everything that shows state, as it must stand after the switch.
        const auto stateKept = [&] {
            QCOMPARE(f.find<QComboBox>("CB_Messbereich")->currentIndex(), 3);
            QCOMPARE(f.find<QLabel>("eLabel9")->text(), QStringLiteral("mS"));
            QCOMPARE(f.find<QComboBox>("CB_relias_quelle")->currentText(), QStringLiteral("Temperature"));
            QCOMPARE(f.find<QComboBox>("CB_relais_funktion")->currentIndex(), 1);
            QCOMPARE(f.find<QComboBox>("CB_relias_quelle2")->currentIndex(), 0);
            QCOMPARE(f.find<QComboBox>("CB_relais_funktion2")->currentText(), QStringLiteral("Switch point"));
            QCOMPARE(f.form->settings().index(SettingId::CB_relais_funktion), 1);
            QCOMPARE(f.form->statusPanel(1)->text(), QStringLiteral("anlage.vek"));
            QCOMPARE(f.form->statusPanel(2)->text(), QStringLiteral("USB connected"));
            QCOMPARE(f.form->statusPanel(3)->text(), product);
            QCOMPARE(f.find<QLabel>("TempLabel")->text(), QString::fromUtf8("23,5 °C"));
            QCOMPARE(f.find<QLabel>("LFLabelKomp")->text(), QString::fromUtf8("1.234,5 µS"));
            QCOMPARE(f.find<QLabel>("OhmLabel")->text(), QStringLiteral("n/a"));
            QCOMPARE(f.form->form2()->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                     QStringLiteral("Lese Konfiguration"));
        };
        choose(f, 1);
        stateKept();
        // A failed QCOMPARE inside the lambda returns from the lambda, not from the test, so the
        // failure has to be asked for here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.form->languageIndex(), 1);

        const QStringList logAfter = logLines(f);
        // What was logged before must stand unchanged at the head of the log; the lines after it
        // come from the switch. Exactly one of them may hold "Function: ", so a language applied
        // twice would fail.
        QCOMPARE(logAfter.mid(0, logBefore.size()), logBefore);
        const QStringList added = logAfter.mid(logBefore.size());
        QCOMPARE(added.filter(QStringLiteral("Function: ")), QStringList{QStringLiteral("Function: 1")});
        QVERIFY(added.contains(QStringLiteral("UpdatePanel von: SprachwahlChange  1")));

        // Any other translator change re-translates the windows the same way,
        // without the refresh that follows a switch.
        for (QWidget* window : std::initializer_list<QWidget*>{f.form.get(), f.form->form2()}) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(window, &change);
        }
        stateKept();
        QCOMPARE(f.form->windowTitle(), QStringLiteral("KSD-2x OK 1.0.0.1"));
    }

    void withoutALanguage_data()
    {
        QTest::addColumn<bool>("catalogues");
        QTest::addColumn<int>("stored");
        // With two shipped languages the valid rows are 0 and 1, so 5 selects none. In the other
        // case the folder does not exist, and even the stored 0 has nothing to point to.
        QTest::newRow("lang beyond the list") << true << 5;
        QTest::newRow("no languages folder") << false << 0;
    }
    void withoutALanguage()
    {
        QFETCH(bool, catalogues);
        QFETCH(int, stored);
        QTemporaryDir empty;
        const LanguagesFolder folder(catalogues ? shippedLanguages : empty.filePath(QStringLiteral("none")));
        {
            AppFixture f(StoredPreferences{QVariant(stored), std::nullopt});
            QCOMPARE(f.find<QComboBox>("Sprachwahl")->currentIndex(), -1);
            QCOMPARE(mnemonics::stripped(f.find<QAbstractButton>("BtnLesen")->text()),
                     QStringLiteral("Lesen"));
            QCOMPARE(f.form->windowTitle(), QStringLiteral("KSD-2x OK 1.0.0.1"));
            QCOMPARE(f.find<QLabel>("VersionLabel")->text(), QStringLiteral("Version: 1.0.0.1"));
            // No language is applied, so no "Function: " line may appear, but the refresh of the
            // panels runs all the same and leaves its own line.
            QVERIFY(logLines(f).filter(QStringLiteral("Function: ")).isEmpty());
            QVERIFY(logLines(f).contains(QStringLiteral("UpdatePanel von: SprachwahlChange  0")));
            f.form->close();
        }
        // Read after the form is closed and destroyed, so that whatever closing writes is
        // included. A stored 5 has to come back as 5: starting without a language must not
        // overwrite the choice.
        QCOMPARE(preferenceStore().value(QStringLiteral("lang")).toInt(), stored);
    }

    void choiceSurvivesARestart()
    {
        const LanguagesFolder folder(shippedLanguages);
        {
            AppFixture f({}, false);
            choose(f, 1);
            f.form->close();
        }
        // Closing the form saves the choice; the value goes into a second fixture, which stands
        // for the next start. No row is picked there, so the English texts come from the stored 1
        // alone.
        const QVariant stored = preferenceStore().value(QStringLiteral("lang"));
        QCOMPARE(stored.toInt(), 1);
        AppFixture f(StoredPreferences{stored, std::nullopt}, false);
        QCOMPARE(f.find<QComboBox>("Sprachwahl")->currentIndex(), 1);
        QCOMPARE(mnemonics::stripped(f.find<QAbstractButton>("BtnLesen")->text()), QStringLiteral("Read"));
        QCOMPARE(f.form->statusPanel(2)->text(), QStringLiteral("USB disconnected"));
    }

    void malformedItemIsReported()
    {
        const LanguagesFolder folder(shippedLanguages);
        AppFixture f({}, false);
        choose(f, 1);
        QStringList reported;
        f.form->language().setErrorReporter([&reported](const QString& text) { reported << text; });
        auto* box = f.find<QComboBox>("Sprachwahl");
        // The entry lacks the spaces around the dash that "de - German" has, and it lands at row
        // 2, behind the two shipped languages. Picking it must leave English in force, so
        // languageIndex() remains 1.
        box->addItem(QStringLiteral("de-German"));
        choose(f, 2);
        QCOMPARE(reported, QStringList{QStringLiteral("Language items are not properly formatted")});
        QCOMPARE(f.form->languageIndex(), 1);
        QCOMPARE(mnemonics::stripped(f.find<QAbstractButton>("BtnLesen")->text()), QStringLiteral("Read"));
        const QStringList lines = logLines(f); // caption and refresh still follow
        // lastIndexOf() gives -1 for a line that is missing, so without the refresh line the
        // comparison fails; with both there, the refresh must come after the report.
        QVERIFY(lines.lastIndexOf(QStringLiteral("UpdatePanel von: SprachwahlChange  0")) >
                lines.lastIndexOf(QStringLiteral("Language items are not properly formatted")));
    }

    // A damaged catalogue still applies what it can read; one that vanished
    // after start is reported and changes nothing.
    void damagedOrVanishedCatalogue()
    {
        QTemporaryDir dir;
        QFile damaged(dir.filePath(QStringLiteral("ksd-devo.en.po")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The first entry is whole, the second has no closing quote after "Wri", and the rest is
        // not catalogue text. The first must still be applied, the second dropped, and the bad
        // lines mentioned in the log.
        damaged.write("msgctxt \"TForm1\"\nmsgid \"&Lesen\"\nmsgstr \"&Read\"\n\n"
                      "msgctxt \"TForm1\"\nmsgid \"&Schreiben\"\nmsgstr \"Wri\n\n"
                      "\x01\x02\xff garbage \"\\\n");
        damaged.close();
        QFile vanishing(dir.filePath(QStringLiteral("ksd-devo.fr.po")));
        // Left empty: its presence alone is to give the list a second row, after English, which is
        // picked further down.
        QVERIFY(vanishing.open(QIODevice::WriteOnly));
        vanishing.close();

        const LanguagesFolder folder(dir.path());
        AppFixture f({}, false);
        QStringList reported;
        f.form->language().setErrorReporter([&reported](const QString& text) { reported << text; });
        QCOMPARE(f.find<QComboBox>("Sprachwahl")->itemText(0), QStringLiteral("en - English"));
        // Row 0 is applied at start, so the damaged catalogue is already in use without a call to
        // choose(). The button whose translation broke off keeps its German text.
        QCOMPARE(mnemonics::stripped(f.find<QAbstractButton>("BtnLesen")->text()), QStringLiteral("Read"));
        QCOMPARE(mnemonics::stripped(f.find<QAbstractButton>("BtnSchreiben")->text()),
                 QStringLiteral("Schreiben"));
        QVERIFY(!logLines(f).filter(QStringLiteral("fehlerhafte Zeilen")).isEmpty());

        // Removed after the form has built its list, so row 1 is still there to pick. One report
        // that names the file is due, and the English texts stay.
        QVERIFY(QFile::remove(vanishing.fileName()));
        choose(f, 1);
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().contains(QStringLiteral("ksd-devo.fr.po")));
        QCOMPARE(mnemonics::stripped(f.find<QAbstractButton>("BtnLesen")->text()), QStringLiteral("Read"));
    }

    void qtOwnTextsFollow()
    {
        // Qt's own catalogue belongs to the Qt installation, not to the languages folder, so a
        // machine without it skips the test instead of failing.
        if (i18n::TranslationSwitch::findQtCatalogue(QStringLiteral("de")).isEmpty())
            QSKIP("Qt's German catalogue is not installed (qt6-translations-l10n)");
        const LanguagesFolder folder(shippedLanguages);
        AppFixture f({}, false);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
        choose(f, 1);
        // translate() returns the source text when no translator knows it, and Qt's sources are
        // English, so "Cancel" is expected once the German catalogue is no longer in use.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

KSD_REGISTER_TEST(TestLanguage);
#include "tst_language.moc"
