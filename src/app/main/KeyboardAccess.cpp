#include "KeyboardAccess.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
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
    if (!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
        keys += QKeySequence(Qt::CTRL | Qt::Key_W);
    auto* shortcut = new QShortcut(&window);
    shortcut->setObjectName(QStringLiteral("closeShortcut"));
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, &QWidget::close);
}

void nameInnerEditors(QWidget& window)
{
    for (QAbstractSpinBox* spinBox : window.findChildren<QAbstractSpinBox*>()) {
        auto* editor = spinBox->findChild<QLineEdit*>(QStringLiteral("qt_spinbox_lineedit"));
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(spinBox);
        if (editor && named)
            editor->setAccessibleName(named->text(QAccessible::Name));
    }
}

} // namespace keyboard
