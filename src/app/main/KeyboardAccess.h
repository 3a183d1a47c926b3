#pragma once
// Keys that reach a window without the mouse, beyond the mnemonics of its texts.
class QMainWindow;
class QWidget;

namespace keyboard {

// F10 opens the first menu of the window's menu bar, as on other desktops.
void openMenuBarWithF10(QMainWindow& window);

// Escape and the platform's close key (Ctrl+W) close the top-level `window`
// through its close event, so a window that asks before closing still asks.
void closeWithKeys(QWidget& window);

// The text field inside each spin box of `window` takes the name a screen
// reader gives the spin box: the field is what takes the focus and what the
// reader announces; also after a language switch.
void nameInnerEditors(QWidget& window);

} // namespace keyboard
