// The windows as a screen reader sees them: every control a user can reach has
// a name, the "Messen" switch says its state, the range panels say what they
// draw, and hidden controls are not offered.
#include "AboutDialog.h"
#include "AppFixture.h"
#include "CompareController.h"
#include "CompareDialog.h"
#include "ConnectionCheckDialog.h"
#include "HelpMenu.h"
#include "LiveTrend.h"
#include "ProgramWindows.h"
#include "RangePanels.h"
#include "TestRegistry.h"
#include "TransmitterChoiceDialog.h"
#include "TrendWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QTabWidget>
#include <QTest>

namespace {

// Builds the text a failure message shows for one item. Both the item's object and its parent can
// be missing, for instance for items that are no widgets of their own, so "?" or an empty class
// name stands in for them.
QString describe(QAccessibleInterface* item)
{
    const QObject* object = item->object();
    const QAccessibleInterface* parent = item->parent();
    return QStringLiteral("%1 (%2, role 0x%3, in %4)")
        .arg(object ? object->objectName() : QStringLiteral("?"),
             object ? QString::fromLatin1(object->metaObject()->className()) : QString(),
             QString::number(item->role(), 16),
             parent && parent->object() ? parent->object()->objectName() : QStringLiteral("?"));
}

// Walks what is shown, as a screen reader does; hidden subtrees are skipped.
void walk(QAccessibleInterface* item, const std::function<void(QAccessibleInterface*)>& visit, int depth = 0)
{
    // An invisible item ends the walk before its children are looked at, which is what drops the
    // whole subtree. The depth bound keeps a tree that leads back into itself from recursing
    // without end.
    if (!item || depth > 60 || item->state().invisible)
        return;
    visit(item);
    for (int i = 0; i < item->childCount(); ++i)
        walk(item->child(i), visit, depth + 1);
}

// Collects focusable items without a name in two passes, first through the accessibility tree,
// then along the focus chain. An item found by both is listed twice; unnamedOnEveryPage() removes
// the repeats.
QStringList unnamedControls(QWidget* window)
{
    QStringList unnamed;
    walk(QAccessible::queryAccessibleInterface(window), [&unnamed](QAccessibleInterface* item) {
        if (item->state().focusable && item->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describe(item);
    });
    // What Tab reaches, as the reader announces it on focus. The tree above
    // leaves some of it out, such as the text field inside a spin box, which is
    // what takes the focus.
    QWidget* widget = window;
    // The focus chain is a ring, so stepping until the window comes round again visits each widget
    // once, the window last. A `continue` here jumps to the loop condition, so a skipped window
    // still ends the loop.
    do {
        widget = widget->nextInFocusChain();
        if (widget->window() != window || !widget->isVisible() || !widget->isEnabled() ||
            !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(widget);
        if (item && item->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describe(item);
    } while (widget != window);
    return unnamed;
}

// Each page of every tab widget in turn, so that the whole window is walked.
QStringList unnamedOnEveryPage(QWidget* window)
{
    QStringList unnamed = unnamedControls(window);
    for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
        for (int i = 0; i < pages->count(); ++i) {
            if (!pages->isTabVisible(i))
                continue;
            // Both passes skip what is not visible, so a page has to be the current one before its
            // controls can be checked.
            pages->setCurrentIndex(i);
            unnamed += unnamedControls(window);
        }
        pages->setCurrentIndex(0);
    }
    // Controls outside the tab pages turn up again in the pass for each page.
    unnamed.removeDuplicates();
    return unnamed;
}

QAccessibleInterface* accessible(AppFixture& f, const char* name)
{
    return QAccessible::queryAccessibleInterface(f.form->findChild<QWidget*>(QString::fromLatin1(name)));
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void everyReachableControlHasAName_data()
    {
        QTest::addColumn<int>("intern");
        QTest::newRow("normal view") << 0;
        QTest::newRow("service view") << prefs::ServiceModeCode;
    }
    void everyReachableControlHasAName()
    {
        QFETCH(int, intern);
        // The code has to be in the stored preferences before the window is built, which is why it
        // goes through the fixture's constructor and is not set afterwards.
        AppFixture f({std::nullopt, intern}, false);
        const QList<QWidget*> windows = programwindows::all(f);
        for (QWidget* window : windows) {
            QVERIFY(window);
            // programwindows::all() opens some of the windows and merely returns others, such as
            // form2() and form3(). An unshown window would be skipped as invisible and pass
            // without any check.
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QStringList unnamed = unnamedOnEveryPage(window);
            QVERIFY2(unnamed.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") +
                                                   unnamed.join(QStringLiteral(", "))));
        }
    }

    void hiddenControlsAreNotOffered()
    {
        AppFixture f({}, false);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QStringList offered;
        // Gathers spoken names and object names alike, because the names checked below are object
        // names, which the accessible name need not contain.
        walk(QAccessible::queryAccessibleInterface(f.form.get()), [&offered](QAccessibleInterface* item) {
            offered << item->text(QAccessible::Name);
            if (item->object())
                offered << item->object()->objectName();
        });
        for (const QString& hidden : {QStringLiteral("TabSheet11"), QStringLiteral("Button13"),
                                      QStringLiteral("BtnLog"), QStringLiteral("Memo3")})
            QVERIFY2(!offered.contains(hidden), qPrintable(hidden));
    }

    void messenSwitchSaysItsState()
    {
        AppFixture f({}, false);
        f.form->show();
        QAccessibleInterface* item = accessible(f, "SB_Autoget");
        QVERIFY(item);
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Messen"));
        QVERIFY(item->state().checkable);
        QVERIFY(item->state().checked);
        // Kept from before the click, so that the check below proves that the description changes
        // with the state and not just the checked flag.
        const QString on = item->text(QAccessible::Description);
        f.find<QAbstractButton>("SB_Autoget")->click();
        QVERIFY(!item->state().checked);
        QVERIFY(item->text(QAccessible::Description) != on);
        QCOMPARE(f.find<QAbstractButton>("SB_Autoget")->text(), QStringLiteral("Aus"));
    }

    void rangePanelsFollowTheNeedle()
    {
        AppFixture f({}, false);
        QAccessibleInterface* panel = accessible(f, "Panel_LF");
        QVERIFY(panel);
        QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Skala Leitwert"));
        QVERIFY2(
            panel->text(QAccessible::Description).contains(QStringLiteral("Optokoppler 1: Schaltpunkte")),
            qPrintable(panel->text(QAccessible::Description)));
        QVERIFY(panel->text(QAccessible::Description).endsWith(QStringLiteral("Kein Messwert.")));
        // One call feeds both panels. The conductivity goes in as 1234000 and is announced as 1234
        // µS, so a thousand units make one µS; the temperature 21.5 is announced with a decimal
        // comma.
        f.form->rangePanels().drawLiveNeedles(21.5, 1234000);
        QVERIFY2(panel->text(QAccessible::Description).endsWith(QStringLiteral("Messwert: 1234 µS.")),
                 qPrintable(panel->text(QAccessible::Description)));
        QVERIFY(accessible(f, "Panel_Temperatur")
                    ->text(QAccessible::Description)
                    .endsWith(QStringLiteral("Messwert: 21,5 °C.")));
    }
};

// Stores a factory while the program's statics are initialised; the test object itself is created
// when that factory is called.
KSD_REGISTER_TEST(TestAccessibility);
#include "tst_accessibility.moc"
