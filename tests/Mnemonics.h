#pragma once
// Reading the mnemonic of a control's text: "&Lesen" shows "Lesen" and is
// reached with Alt+L; "&&" stands for one "&".
#include <QChar>
#include <QString>

namespace mnemonics {

inline QString stripped(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

// The marked letter in upper case; a null character when there is none.
inline QChar marked(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toUpper();
        ++i;
    }
    return {};
}

} // namespace mnemonics
