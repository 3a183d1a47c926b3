#pragma once
// The texts of ksdctl are translatable in one context of their own.
#include <QCoreApplication>

namespace cli {

class Texts {
    Q_DECLARE_TR_FUNCTIONS(ksdctl)
};

// The window's own captions, looked up in the window's context, so that a
// caption reads the same here as on the screen.
inline QString windowCaption(const char* text)
{
    return QCoreApplication::translate("TForm1", text);
}

} // namespace cli
