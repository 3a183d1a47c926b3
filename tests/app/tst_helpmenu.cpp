// The menu "Hilfe": the connection check against the virtual transmitter, its
// copy for a support request, the "about" window, and both in another language.
#include "AboutDialog.h"
#include "AppFixture.h"
#include "ConnectionCheckDialog.h"
#include "HelpMenu.h"
#include "LanguageController.h"
#include "Mnemonics.h"
#include "TestRegistry.h"
#include "hid/HidapiBackend.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Looks an action up by its object name, which stays the same when the language changes the
// visible text. The result is null if there is no such action.
QAction* action(AppFixture& f, const char* name)
{
    return f.form->findChild<QAction*>(QString::fromLatin1(name));
}

// Opens the check the way the menu does and hands back its window. trigger() must return with the
// window still open, since the tests go on to read it and press its buttons.
ConnectionCheckDialog* openConnectionCheck(AppFixture& f)
{
    action(f, "connectionCheckAction")->trigger();
    return f.form->helpMenu().connectionCheckDialog();
}

} // namespace

// The tests reach the menu's entries by object name, trigger them and read the windows through
// helpMenu(). Those that need a transmitter wait for the connection first, because the report
// describes the state at the time of the check. The others start the fixture with false, which
// means nothing is plugged in.
class TestHelpMenu : public QObject {
    Q_OBJECT
private slots:
    void menuHasTheGuideTheCheckAndAbout()
    {
        AppFixture f({}, false);
        auto* menu = f.form->findChild<QMenu*>(QStringLiteral("helpMenu"));
        QVERIFY(menu);
        // stripped() takes out the mnemonic marker, so the comparison does not depend on which
        // letter is the shortcut.
        QCOMPARE(mnemonics::stripped(menu->title()), QStringLiteral("Hilfe"));
        // Comparing the whole list checks order and number at once. The separator has no name to
        // look it up by, so the third entry is taken from the menu itself and its kind is checked
        // on the next line.
        QCOMPARE(menu->actions(),
                 (QList<QAction*>{action(f, "manualAction"), action(f, "connectionCheckAction"),
                                  menu->actions().at(2), action(f, "aboutAction")}));
        QVERIFY(menu->actions().at(2)->isSeparator());
        QCOMPARE(mnemonics::stripped(action(f, "manualAction")->text()), QStringLiteral("Handbuch"));
        QCOMPARE(mnemonics::stripped(action(f, "connectionCheckAction")->text()),
                 QStringLiteral("Verbindung prüfen…"));
        QCOMPARE(mnemonics::stripped(action(f, "aboutAction")->text()), QStringLiteral("Über ksd-devo"));
    }

    void checkDescribesTheVirtualTransmitterAndCopiesTheReport()
    {
        AppFixture f;
        QVERIFY(f.waitConnected());
        ConnectionCheckDialog* dialog = openConnectionCheck(f);
        QVERIFY(dialog && dialog->isVisible());
        // The text is kept from before the click on the copy button, so the clipboard must hold
        // exactly the report the user saw.
        const QString report = dialog->report();
        // On failure the message gives the missing text followed by the whole report, which shows
        // what the check found instead.
        for (const QString& text : {QStringLiteral("Der Messumformer ist mit diesem Programm verbunden."),
                                    QStringLiteral("Simulation:"), sim::SimHidBackend::devicePath(),
                                    sim::SimHidBackend::product(), QStringLiteral("ksd-devo 1.0.0.1")})
            QVERIFY2(report.contains(text), qPrintable(text + QStringLiteral("\n---\n") + report));
        // Rights and rules of the machine play no part with a virtual device.
        QVERIFY2(!report.contains(QStringLiteral("udev-Regel für")), qPrintable(report));

        dialog->findChild<QPushButton*>(QStringLiteral("copyButton"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), report);
    }

    void checkAgainAfterPluggingIn()
    {
        AppFixture f({}, false);
        ConnectionCheckDialog* dialog = openConnectionCheck(f);
        QVERIFY2(
            dialog->report().contains(QStringLiteral("Kein HID-Gerät mit den Kennungen 04d8:003f gefunden")),
            qPrintable(dialog->report()));

        // The connection must stand before the button is pressed. A check made earlier could still
        // find no device.
        f.backend->setPlugged(true);
        QVERIFY(f.waitConnected());
        dialog->findChild<QPushButton*>(QStringLiteral("recheckButton"))->click();
        QVERIFY2(dialog->report().contains(QStringLiteral("mit diesem Programm verbunden")),
                 qPrintable(dialog->report()));
        // Looking did not disturb the connection.
        QVERIFY(f.form->easyHid().IsConnected());
    }

    void aboutNamesVersionsAndLicences()
    {
        AppFixture f({}, false);
        action(f, "aboutAction")->trigger();
        AboutDialog* about = f.form->helpMenu().aboutDialog();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("Über ksd-devo"));
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
                 QStringLiteral("ksd-devo 1.0.0.1"));
        const QString libraries = about->findChild<QLabel*>(QStringLiteral("librariesLabel"))->text();
        // qVersion() gives the version of the Qt library loaded at run time, and the backend is
        // asked for that of hidapi. The test thus needs no change when either library is updated.
        for (const QString& text :
             {QStringLiteral("Qt ") + QString::fromLatin1(qVersion()), QStringLiteral("LGPL-3.0"),
              QStringLiteral("hidapi ") + hid::HidapiBackend::libraryVersion(), QStringLiteral("BSD")})
            QVERIFY2(libraries.contains(text), qPrintable(text + QStringLiteral("\n---\n") + libraries));

        // Copyright holder, licence and contact come from the build, one a line.
        const QStringList legal =
            about->findChild<QLabel*>(QStringLiteral("legalLabel"))->text().split(u'\n');
        // The label must have exactly three lines; the indexes below rely on it.
        QCOMPARE(legal.size(), 3);
        // The sizes are the lengths of the prefixes: "© " has 2 characters, "Lizenz: " 8 and
        // "Unterstützung: " 15. Anything longer shows that the build has filled in a text after
        // the prefix.
        QVERIFY(legal.at(0).startsWith(QStringLiteral("© ")) && legal.at(0).size() > 2);
        QVERIFY(legal.at(1).startsWith(QStringLiteral("Lizenz: ")) && legal.at(1).size() > 8);
        QVERIFY(legal.at(2).startsWith(QStringLiteral("Unterstützung: ")) && legal.at(2).size() > 15);
    }

    void followsTheLanguageSwitch()
    {
        // The folder is shared by the whole program and must be set before the window is built. It
        // is reset straight afterwards so that later tests do not inherit it; the switch below
        // still works, as the window has what it needs by then.
        LanguageController::setLanguagesFolder(QStringLiteral(KSD_LANGUAGES_DIR));
        AppFixture f({}, false);
        LanguageController::setLanguagesFolder({});
        // Both windows are opened before the language changes, because the test is about windows
        // that are already open.
        ConnectionCheckDialog* dialog = openConnectionCheck(f);
        action(f, "aboutAction")->trigger();

        auto* box = f.find<QComboBox>("Sprachwahl");
        box->setCurrentIndex(1);
        // setCurrentIndex() alone does not emit activated(), so the signal is sent by hand to
        // stand for the user's choice.
        emit box->activated(1);

        QCOMPARE(mnemonics::stripped(f.form->findChild<QMenu*>(QStringLiteral("helpMenu"))->title()),
                 QStringLiteral("Help"));
        QCOMPARE(mnemonics::stripped(action(f, "connectionCheckAction")->text()),
                 QStringLiteral("Check connection…"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Check connection"));
        // The recheck button is not pressed here, so the report itself must follow the language,
        // not just the title and the menu.
        QVERIFY2(
            dialog->report().contains(QStringLiteral("No HID device with the identifiers 04d8:003f found")),
            qPrintable(dialog->report()));
        QCOMPARE(f.form->helpMenu().aboutDialog()->windowTitle(), QStringLiteral("About ksd-devo"));
    }
};

KSD_REGISTER_TEST(TestHelpMenu);
#include "tst_helpmenu.moc"
