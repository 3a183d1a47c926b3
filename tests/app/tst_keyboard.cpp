// The windows without a mouse: a mnemonic on every menu, menu item, button and
// tab, none used twice where Alt+letter reaches both, in every language; a
// shortcut on every menu item; F10 for the menu bar; Escape and Ctrl+W for the
// secondary windows.
#include "AboutDialog.h"
#include "AppFixture.h"
#include "CompareController.h"
#include "CompareDialog.h"
#include "ConnectionCheckDialog.h"
#include "HelpMenu.h"
#include "LanguageController.h"
#include "LiveTrend.h"
#include "ManualWindow.h"
#include "Mnemonics.h"
#include "ProgramWindows.h"
#include "ReportController.h"
#include "TestRegistry.h"
#include "TransmitterChoiceDialog.h"
#include "TrendWindow.h"
#include "report/ReportDesignerWindow.h"
#include "report/ReportEngine.h"
#include "report/ReportPreviewWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

struct Marked {
    QString where;
    QString text;
    const QWidget* page; // the tab page it lies on; null outside every page
};

// The tab page `widget` lies on, if any.
const QWidget* pageOf(const QWidget* widget)
{
    // QTabWidget keeps its pages in a QStackedWidget of its own, so a page is the widget whose
    // parent is such a stack and whose grandparent is the tab widget. The climb ends at the first
    // page found or at the window. A tab widget passed in yields the page around it, not one of
    // its own.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (parent && qobject_cast<const QStackedWidget*>(parent) &&
            qobject_cast<const QTabWidget*>(parent->parentWidget()))
            return w;
    }
    return nullptr;
}

struct WindowTexts {
    QList<Marked> reachable;    // by Alt+letter within the window
    QList<QList<Marked>> menus; // each menu's items
    QStringList missing;        // what lacks a mnemonic
};

WindowTexts textsOf(QWidget* window)
{
    WindowTexts texts;
    // Unmarked text counts as missing just where `required` is set, but an optional text that does
    // carry a mnemonic still joins `reachable`, since its letter can clash like any other. Empty
    // text, as on a button with nothing but an icon, is passed over.
    const auto add = [&texts](const QString& where, const QString& text, const QWidget* on, bool required) {
        if (text.isEmpty())
            return;
        if (mnemonics::marked(text).isNull()) {
            if (required)
                texts.missing << where + QStringLiteral(" \"") + text + QLatin1Char('"');
            return;
        }
        texts.reachable.push_back({where, text, on});
    };
    // Child windows (the dialogs of the main window) are checked on their own.
    const auto own = [window](const QWidget* w) { return w->window() == window; };
    // Push buttons must have a mnemonic, other kinds of button may. isHidden() is true for a
    // button hidden explicitly, not for one whose window has yet to be shown, so unopened windows
    // can be checked too.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (own(button))
            add(button->objectName(), button->text(), pageOf(button),
                qobject_cast<QPushButton*>(button) && !button->isHidden());
    // Alt+letter on a QLabel moves the focus to its buddy; without a buddy the letter does
    // nothing, so such labels are left out.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (own(label) && label->buddy())
            add(label->objectName(), label->text(), pageOf(label), false);
    for (QGroupBox* group : window->findChildren<QGroupBox*>())
        if (own(group))
            add(group->objectName(), group->title(), pageOf(group), false);
    // A tab title gets the page that surrounds the whole tab widget, null at the outermost level,
    // because the titles stay in view whichever page is current. An outermost title is thus
    // compared with the letters of every page.
    for (QTabWidget* pages : window->findChildren<QTabWidget*>())
        if (own(pages))
            for (int i = 0; i < pages->count(); ++i)
                add(pages->widget(i)->objectName(), pages->tabText(i), pageOf(pages), true);
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        if (own(bar))
            for (QAction* action : bar->actions())
                add(action->menu()->objectName(), action->text(), nullptr, true);
    // A QMenu is a window itself, so window() on it returns the menu and own() would reject it.
    // The parent's window tells where it belongs.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        if (!menu->parentWidget() || menu->parentWidget()->window() != window)
            continue;
        QList<Marked> items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            if (mnemonics::marked(action->text()).isNull())
                texts.missing << action->objectName() + QStringLiteral(" \"") + action->text() +
                                     QLatin1Char('"');
            else
                items.push_back({action->objectName(), action->text(), nullptr});
        }
        texts.menus.push_back(items);
    }
    return texts;
}

// Pairs that share a letter: among `items`, of which those on different pages
// never show at once.
QStringList clashes(const QList<Marked>& items)
{
    QStringList found;
    for (qsizetype i = 0; i < items.size(); ++i)
        for (qsizetype j = i + 1; j < items.size(); ++j) {
            const Marked& a = items.at(i);
            const Marked& b = items.at(j);
            // Two buttons marked with the same letter on pages A and B pass, two on page A clash,
            // and so does one on page A with a menu title, whose page is null.
            const bool together = !a.page || !b.page || a.page == b.page;
            if (together && mnemonics::marked(a.text) == mnemonics::marked(b.text))
                found << a.where + QLatin1Char('/') + b.where + QStringLiteral(" (") +
                             mnemonics::marked(a.text) + QLatin1Char(')');
        }
    return found;
}

bool activate(QWidget* window)
{
    // Shortcuts and mnemonics are delivered to the active window, so a test must stop if this
    // returns false. Activation may be granted late, hence the wait.
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void mnemonicsEverywhereWithoutClashes_data()
    {
        QTest::addColumn<int>("language"); // position in the language list; -1 built-in German
        QTest::newRow("German") << -1;
        QTest::newRow("English") << 1;
    }
    void mnemonicsEverywhereWithoutClashes()
    {
        QFETCH(int, language);
        LanguageController::setLanguagesFolder(QStringLiteral(KSD_LANGUAGES_DIR));
        // The folder is a static setting that outlives the test, and a failed QVERIFY returns
        // early, so a guard resets it. It is declared before the fixture and thus runs after the
        // windows are gone.
        const auto restore = qScopeGuard([] { LanguageController::setLanguagesFolder({}); });
        // The service view, where every button that ever shows is shown.
        AppFixture f({std::nullopt, prefs::ServiceModeCode}, false);
        if (language >= 0) {
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the
            // user, so the signal is emitted by hand to start the switch.
            auto* list = f.find<QComboBox>("Sprachwahl");
            list->setCurrentIndex(language);
            emit list->activated(language);
            // Proves that the switch took effect; otherwise the English row would check the German
            // texts a second time and pass.
            QCOMPARE(f.find<QAbstractButton>("BtnLesen")->text().remove(QLatin1Char('&')),
                     QStringLiteral("Read"));
        }
        for (QWidget* window : programwindows::all(f)) {
            QVERIFY(window);
            const WindowTexts texts = textsOf(window);
            QVERIFY2(texts.missing.isEmpty(),
                     qPrintable(window->objectName() + QStringLiteral(": ") + texts.missing.join(", ")));
            const QStringList inWindow = clashes(texts.reachable);
            QVERIFY2(inWindow.isEmpty(),
                     qPrintable(window->objectName() + QStringLiteral(": ") + inWindow.join(", ")));
            for (const QList<Marked>& menu : texts.menus) {
                const QStringList inMenu = clashes(menu);
                QVERIFY2(inMenu.isEmpty(),
                         qPrintable(window->objectName() + QStringLiteral(" menu: ") + inMenu.join(", ")));
            }
        }
    }

    void everyMenuItemHasItsOwnShortcut()
    {
        AppFixture f({}, false);
        // One list for all menus, so a shortcut used in two different menus fails as well as one
        // used twice in the same menu.
        QList<QKeySequence> seen;
        for (QMenu* menu : f.form->menuBar()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                // "Über ksd-devo" only shows the version; F1 belongs to the guide.
                if (action->isSeparator() || action->menuRole() == QAction::AboutRole)
                    continue;
                const QKeySequence key = action->shortcut();
                QVERIFY2(!key.isEmpty(), qPrintable(action->objectName()));
                QVERIFY2(!seen.contains(key), qPrintable(action->objectName()));
                seen << key;
            }
        }
        // Without menu items the loops would check nothing and pass; this makes that a failure.
        QVERIFY(!seen.isEmpty());
    }

    void f10OpensTheMenuBar()
    {
        AppFixture f({}, false);
        QVERIFY(activate(f.form.get()));
        QTest::keyClick(f.form.get(), Qt::Key_F10);
        QMenuBar* bar = f.form->menuBar();
        QTRY_VERIFY(bar->activeAction() != nullptr);
        QCOMPARE(bar->activeAction(), bar->actions().constFirst());
        // While a menu is open the keyboard belongs to the popup, so Escape goes there and not to
        // the form. It closes the menu before the fixture is torn down.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }

    void secondaryWindowsCloseWithTheKeyboard_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QKeySequence>("key");
        // Four windows times two keys give eight rows, named like "trend, Escape". A further
        // window needs a branch of its own in the test below, where an unknown name is taken for
        // the designer.
        for (const char* window : {"trend", "preview", "designer", "guide"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, Escape").arg(QLatin1String(window))))
                << QString::fromLatin1(window) << QKeySequence(Qt::Key_Escape);
            QTest::newRow(qPrintable(QStringLiteral("%1, Ctrl+W").arg(QLatin1String(window))))
                << QString::fromLatin1(window) << QKeySequence(Qt::CTRL | Qt::Key_W);
        }
    }
    void secondaryWindowsCloseWithTheKeyboard()
    {
        QFETCH(QString, window);
        QFETCH(QKeySequence, key);
        AppFixture f({std::nullopt, prefs::ReportSetupCode}, false);
        ReportController& report = f.form->reportController();
        report.setTemplateFolder(QStringLiteral(KSD_REPORTS_DIR));
        // A window may delete itself on closing; QPointer then turns null where a plain pointer
        // would dangle. The last check takes either as closed: gone, or still there but not
        // visible.
        QPointer<QWidget> shown;
        if (window == QLatin1String("trend")) {
            f.find<QAbstractButton>("BtnVerlauf")->click();
            shown = f.form->trend().trendWindow();
        } else if (window == QLatin1String("guide")) {
            f.form->helpMenu().showManual();
            shown = f.form->helpMenu().manualWindow();
        } else if (window == QLatin1String("preview")) {
            f.find<QAbstractButton>("BtnDrucken")->click();
            shown = report.engine().previewWindow();
        } else {
            f.find<QAbstractButton>("BtnReportEdit")->click();
            shown = report.engine().designerWindow();
        }
        QVERIFY(shown);
        QVERIFY(activate(shown));
        QTest::keySequence(shown.data(), key);
        QTRY_VERIFY(!shown || !shown->isVisible());
    }
};

KSD_REGISTER_TEST(TestKeyboard);
#include "tst_keyboard.moc"
