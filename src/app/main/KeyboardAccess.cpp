/*
 * Adds shortcuts and screen reader names to windows that are already built. The shortcuts belong
 * to the window they act on, and each name filter belongs to its spin box, so callers have nothing
 * to release.
 */
#include "KeyboardAccess.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>

namespace keyboard {

void openMenuBarWithF10(QMainWindow& window)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    shortcut->setObjectName(QStringLiteral("menuBarShortcut"));
    QObject::connect(shortcut, &QShortcut::activated, &window, [&window] {
        QMenuBar* bar = window.menuBar();
        // Skips hidden and disabled menus; if none is left, F10 does nothing.
        for (QAction* action : bar->actions()) {
            if (action->isVisible() && action->isEnabled()) {
                bar->setActiveAction(action);
                return;
            }
        }
    });
}

void closeWithKeys(QWidget& window)
{
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape)};
    keys += QKeySequence::keyBindings(QKeySequence::Close);
    // The platform's own list may already hold Ctrl+W, and it must not be registered twice.
    if (!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
        keys += QKeySequence(Qt::CTRL | Qt::Key_W);
    auto* shortcut = new QShortcut(&window);
    shortcut->setObjectName(QStringLiteral("closeShortcut"));
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, &QWidget::close);
}

namespace {

void copyName(QLineEdit& editor, QAbstractSpinBox& spinBox)
{
    // The accessibility interface also finds a name that comes from a buddy label, which
    // accessibleName() alone would miss.
    if (QAccessibleInterface* named = QAccessible::queryAccessibleInterface(&spinBox))
        editor.setAccessibleName(named->text(QAccessible::Name));
}

// A language switch reaches the field after its spin box and the window,
// whose texts are then already in the new language.
class InnerEditorName : public QObject {
public:
    // As a child of the spin box, the filter goes with it, so the reference stays valid.
    explicit InnerEditorName(QAbstractSpinBox& spinBox) : QObject(&spinBox), m_spinBox(spinBox) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds because the filter is installed on QLineEdit objects only.
        if (event->type() == QEvent::LanguageChange)
            copyName(*static_cast<QLineEdit*>(watched), m_spinBox);
        return false;
    }

private:
    QAbstractSpinBox& m_spinBox;
};

} // namespace

// Covers the spin boxes that exist at the time of the call; ones added later need another call.
void nameInnerEditors(QWidget& window)
{
    for (QAbstractSpinBox* spinBox : window.findChildren<QAbstractSpinBox*>()) {
        auto* editor = spinBox->findChild<QLineEdit*>(QStringLiteral("qt_spinbox_lineedit"));
        if (!editor)
            continue;
        copyName(*editor, *spinBox);
        editor->installEventFilter(new InnerEditorName(*spinBox));
    }
}

} // namespace keyboard
